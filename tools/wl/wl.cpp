// wl: the test launcher.  A plain Win32 program (it links no part of the
// runtime under test) that starts one program with a literal command line and
// reports the child's full 32-bit exit code, which a process started from
// Linux cannot see (Linux gets only its low 8 bits).
//
//   wl [-s statusfile] [-e envfile] [-f cmdfile] [-w show] [-n] [--] command line...
//
//   -s FILE  write the exit code to FILE as "0x%08x" and a newline
//   -e FILE  the child's environment: one NAME=value per line (LF or CR LF)
//   -E       add the entries of -e to wl's own environment instead of replacing it
//            (an entry of -e replaces wl's own of the same name)
//   -f FILE  the command line, taken literally from FILE (a final newline is dropped)
//   -w N     the child's show-window value (STARTF_USESHOWWINDOW)
//   -n       do not pass the standard handles explicitly
// Without -f the command line is the rest of wl's own command line, verbatim.
// wl exits with the child's exit code.
#include <windows.h>

extern "C" void *memset(void *d, int c, unsigned n)
{
    char *p = (char *)d;
    while (n--)
        *p++ = (char)c;
    return d;
}

static void say(HANDLE h, const char *s)
{
    DWORD w;
    WriteFile(h, s, lstrlenA(s), &w, nullptr);
}

static void fail(const char *what)
{
    HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
    say(h, "wl: ");
    say(h, what);
    say(h, "\r\n");
    ExitProcess(255);
}

static char *skip_blanks(char *p)
{
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}

// Cuts the next word (no quoting: option arguments are plain) and returns
// the rest.  The word is NUL-terminated in place.
static char *next_word(char *p, char **word)
{
    p = skip_blanks(p);
    *word = p;
    while (*p && *p != ' ' && *p != '\t')
        p++;
    if (*p)
        *p++ = 0;
    return p;
}

// Skips wl's own name, which may be quoted.
static char *skip_program_name(char *p)
{
    p = skip_blanks(p);
    if (*p == '"') {
        for (p++; *p && *p != '"'; p++)
            ;
        if (*p)
            p++;
    }
    while (*p && *p != ' ' && *p != '\t')
        p++;
    return p;
}

static char *read_whole(const char *path, DWORD *len)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        fail("cannot open a file named by an option");
    DWORD size = GetFileSize(h, nullptr), got = 0;
    char *buf = (char *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size + 2);
    ReadFile(h, buf, size, &got, nullptr);
    CloseHandle(h);
    *len = got;
    return buf;
}

// The length of an entry's name: up to its "=", not counting a leading
// "=" (the drive directories "=C:=C:\\").
static DWORD name_length(const char *entry, const char *end)
{
    const char *p = entry + (entry < end && *entry == '=');
    while (p < end && *p != '=' && *p != '\n' && *p != '\r')
        p++;
    return (DWORD)(p - entry);
}

// True when a line of text sets the variable entry names (case ignored, as
// Windows ignores it): the line then replaces wl's own entry.
static bool set_by_lines(const char *entry, const char *text, DWORD len)
{
    DWORD n = name_length(entry, entry + lstrlenA(entry));
    for (DWORD i = 0; i < len;) {
        DWORD m = name_length(text + i, text + len);
        if (m == n && i + m < len && text[i + m] == '=' &&
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, entry, n, text + i, m) == CSTR_EQUAL)
            return true;
        while (i < len && text[i] != '\n')
            i++;
        i++;
    }
    return false;
}

// Turns lines into an environment block (NUL after each entry, NUL at the end).
static char *env_from_lines(char *text, DWORD len, bool add_own)
{
    char *own = add_own ? GetEnvironmentStringsA() : nullptr;
    DWORD own_len = 0;
    if (own)
        while (own[own_len] || own[own_len + 1])
            own_len++;
    char *block = (char *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, len + own_len + 4);
    DWORD k = 0;
    if (own && own_len) {
        for (DWORD i = 0; i < own_len;) {
            DWORD n = (DWORD)lstrlenA(own + i) + 1;
            if (!set_by_lines(own + i, text, len))
                for (DWORD j = 0; j < n; j++)
                    block[k++] = own[i + j];
            i += n;
        }
    }
    DWORD start = k;
    for (DWORD i = 0; i < len; i++) {
        char c = text[i];
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (k > start && block[k - 1] != 0)
                block[k++] = 0;
            continue;
        }
        block[k++] = c;
    }
    if (k > 0 && block[k - 1] != 0)
        block[k++] = 0;
    block[k++] = 0;
    return block;
}

extern "C" void wl_entry(void)
{
    char *p = skip_program_name(GetCommandLineA());
    const char *status_file = nullptr;
    char *env = nullptr, *cmd = nullptr;
    const char *env_file = nullptr;
    bool add_env = false, std_handles = true;
    int show = -1;
    for (;;) {
        p = skip_blanks(p);
        if (p[0] != '-' || p[1] == 0 || p[1] == ' ' || p[1] == '\t')
            break;
        char *word;
        p = next_word(p, &word);
        if (lstrcmpA(word, "--") == 0)
            break;
        char *arg = nullptr;
        if (word[1] == 's' || word[1] == 'e' || word[1] == 'f' || word[1] == 'w')
            p = next_word(p, &arg);
        switch (word[1]) {
        case 's': status_file = arg; break;
        case 'e': env_file = arg; break;
        case 'E': add_env = true; break;
        case 'f': {
            DWORD n;
            cmd = read_whole(arg, &n);
            while (n && (cmd[n - 1] == '\n' || cmd[n - 1] == '\r'))
                cmd[--n] = 0;
            break;
        }
        case 'w': show = 0; for (char *d = arg; *d; d++) show = show * 10 + (*d - '0'); break;
        case 'n': std_handles = false; break;
        default: fail("usage: wl [-s statusfile] [-e envfile] [-E] [-f cmdfile] [-w show] [-n] [--] command line");
        }
    }
    if (env_file) {
        DWORD n;
        char *text = read_whole(env_file, &n);
        env = env_from_lines(text, n, add_env);
    }
    if (!cmd)
        cmd = skip_blanks(p);
    if (!*cmd)
        fail("no command line");

    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    HANDLE self = GetCurrentProcess();
    if (std_handles) {
        si.dwFlags |= STARTF_USESTDHANDLES;
        HANDLE *slots[3] = { &si.hStdInput, &si.hStdOutput, &si.hStdError };
        DWORD ids[3] = { STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE };
        for (int i = 0; i < 3; i++) {
            HANDLE h = GetStdHandle(ids[i]);
            if (!h || h == INVALID_HANDLE_VALUE ||
                !DuplicateHandle(self, h, self, slots[i], 0, TRUE, DUPLICATE_SAME_ACCESS))
                *slots[i] = h;
        }
    }
    if (show >= 0) {
        si.dwFlags |= STARTF_USESHOWWINDOW;
        si.wShowWindow = (WORD)show;
    }
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, cmd, nullptr, nullptr, TRUE, 0, env, nullptr, &si, &pi))
        fail("cannot start the command");
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    if (status_file) {
        static const char hex[] = "0123456789abcdef";
        char text[12] = "0x";
        for (int i = 0; i < 8; i++)
            text[2 + i] = hex[(code >> (28 - 4 * i)) & 15];
        text[10] = '\n';
        text[11] = 0;
        HANDLE h = CreateFileA(status_file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            say(h, text);
            CloseHandle(h);
        }
    }
    ExitProcess(code);
}
