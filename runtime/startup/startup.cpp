// _main: builds the descriptors, the argument vector and environ, then runs main.
#include <stdlib.h>
#include <string.h>
#include <rt/startup.h>
#include <rt/fd.h>
#include <rt/argblock.h>
#include <rt/message.h>
#include <rt/path.h>
#include <windows.h>

char **environ;
char **drive_entries;

static const char STARTUP_FAILED[] = "_main: memory allocation error during startup.\r\n";

void startup_fatal(const char *message)
{
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, (DWORD)strlen(message), &written, nullptr);
    _exit(127);
}

static char *copy_or_die(const char *s, size_t n)
{
    char *p = (char *)malloc(n + 1);
    if (!p)
        startup_fatal(STARTUP_FAILED);
    memcpy(p, s, n);
    p[n] = 0;
    return p;
}

int argv_append(ArgList *list, char *word)
{
    if (list->count == list->capacity) {
        int cap = list->capacity ? list->capacity * 2 : 8;
        char **v = (char **)realloc(list->vector, cap * sizeof(char *));
        if (!v)
            return -1;
        list->vector = v;
        list->capacity = cap;
    }
    list->vector[list->count++] = word;
    return 0;
}

// An unquoted wildcard word is expanded by startup_glob_word (runtime/dir:
// glob in append mode, keeping the word when nothing matches).  No weak
// fallback here: the linker would never pull the real one in beside it.

static bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Splits the command line into words: single and double quotes, \" inside
// double quotes; every other backslash is ordinary.
static void split_command_line(char *line, ArgList *list)
{
    char *p = line;
    for (;;) {
        while (is_blank(*p))
            p++;
        if (!*p)
            break;
        char *out = p, *word = p;
        bool wild = false;
        char quote = 0;
        while (*p && (quote || !is_blank(*p))) {
            char c = *p++;
            if (quote) {
                if (c == quote)
                    quote = 0;
                else if (quote == '"' && c == '\\' && *p == '"')
                    *out++ = *p++;
                else
                    *out++ = c;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else {
                if (c == '*' || c == '?' || c == '[')
                    wild = true;
                *out++ = c;
            }
        }
        bool more = *p != 0;
        if (more)
            p++;
        *out = 0;
        int rc = wild ? startup_glob_word(word, list)
                      : argv_append(list, copy_or_die(word, (size_t)(out - word)));
        if (rc != 0)
            startup_fatal(STARTUP_FAILED);
        if (!more)
            break;
    }
    if (argv_append(list, nullptr) != 0)
        startup_fatal(STARTUP_FAILED);
}

// The command line comes in the ANSI code page, but the file functions take
// OEM names from the start-up on: each argument is turned into OEM so that
// it names the file the user typed.  The line is taken in UTF-16 where the
// system has it, so that a character outside the ANSI code page is seen as
// itself, not as the "?" that the ANSI line holds for it (which glob would
// then expand).  A character that the OEM code page cannot represent
// refuses the whole command line: no name would reach the intended file.
static const char UNREPRESENTABLE[] =
    "0##the command line holds the character U+%s, which the OEM code page cannot represent";

static wchar_t *wide_command_line(bool *own)
{
    wchar_t *wide = GetCommandLineW();
    *own = false;
    if (wide && *wide)
        return wide;
    // Windows 95 has no wide command line.
    const char *line = GetCommandLineA();
    int n = MultiByteToWideChar(CP_ACP, 0, line, -1, nullptr, 0);
    wide = n > 0 ? (wchar_t *)malloc((size_t)n * sizeof *wide) : nullptr;
    if (!wide || MultiByteToWideChar(CP_ACP, 0, line, -1, wide, n) != n)
        startup_fatal(STARTUP_FAILED);
    *own = true;
    return wide;
}

// Windows before 2000 does not know WC_NO_BEST_FIT_CHARS and fails the call;
// without it a character may get a look-alike instead of being flagged.
static int to_oem(const wchar_t *wide, int units, char *out, int size, BOOL *used)
{
    *used = FALSE;
    int n = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide, units, out, size, nullptr, used);
    if (n == 0 && GetLastError() == ERROR_INVALID_FLAGS)
        n = WideCharToMultiByte(CP_OEMCP, 0, wide, units, out, size, nullptr, used);
    return n;
}

// The character of the wide line that has no OEM form, as hexadecimal.
static void unrepresentable_code(const wchar_t *wide, char *hex)
{
    unsigned long code = '?';
    for (const wchar_t *p = wide; *p;) {
        int units = p[0] >= 0xD800 && p[0] < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000 ? 2 : 1;
        char out[8];
        BOOL used;
        int n = to_oem(p, units, out, sizeof out, &used);
        if (n <= 0 || used) {
            code = units == 2 ? 0x10000 + (((unsigned long)p[0] - 0xD800) << 10) + (p[1] - 0xDC00)
                              : (unsigned long)p[0];
            break;
        }
        p += units;
    }
    static const char digits[] = "0123456789ABCDEF";
    int len = code > 0xFFFF ? 5 + (code > 0xFFFFF) : 4;
    for (int i = len - 1; i >= 0; i--, code >>= 4)
        hex[i] = digits[code & 15];
    hex[len] = 0;
}

// "name: text" on the standard error handle (no descriptors or streams
// exist yet), name being the executable's own, as programs name themselves
// in messages, then the start-up's failure status.
static void refuse_command_line(const char *hex)
{
    char name[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, name, sizeof name);
    if (n == 0 || n >= sizeof name)
        n = 0;
    name[n] = 0;
    const char *base = command_name(name);
    const char *form = message_text(UNREPRESENTABLE);
    const char *at = strstr(form, "%s");
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written;
    auto put = [&](const char *text, size_t len) { WriteFile(err, text, (DWORD)len, &written, nullptr); };
    put(base, strlen(base));
    put(": ", 2);
    if (at) {
        put(form, (size_t)(at - form));
        put(hex, strlen(hex));
        put(at + 2, strlen(at + 2));
    } else {
        put(form, strlen(form));
    }
    put("\r\n", 2);
    _exit(127);
}

static char *oem_command_line(void)
{
    bool own;
    wchar_t *wide = wide_command_line(&own);
    BOOL used;
    int n = to_oem(wide, -1, nullptr, 0, &used);
    char *line = n > 0 ? (char *)malloc((size_t)n) : nullptr;
    if (!line || to_oem(wide, -1, line, n, &used) != n)
        startup_fatal(STARTUP_FAILED);
    if (used) {
        char hex[8];
        unrepresentable_code(wide, hex);
        refuse_command_line(hex);
    }
    if (own)
        free(wide);
    return line;
}

static bool has_prefix(const char *s, const char *prefix)
{
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

static bool has_prefix_nocase(const char *s, const char *prefix)
{
    for (; *prefix; s++, prefix++) {
        char a = *s, b = *prefix;
        if (a >= 'A' && a <= 'Z')
            a += 'a' - 'A';
        if (a != b)
            return false;
    }
    return true;
}

void _main(void)
{
    if (fdtable_init() != 0)
        startup_fatal(STARTUP_FAILED);
    SetFileApisToOEM();

    // A TAB ending the program name selects the "~" entries.
    char *line = GetCommandLineA();
    const char *q = line;
    while (*q && *q != ' ' && *q != '\t')
        q++;
    bool tilde_flag = *q == '\t';

    char *block = GetEnvironmentStringsA();
    int tilde_count = 0, drive_count = 0, env_count = 0;
    const char *upper_path = nullptr, *mixed_path = nullptr;
    ArgBlockView accepted = {};
    for (char *e = block; *e; e += strlen(e) + 1) {
        if (*e == '~')
            tilde_count++;
        else if (*e == '=')
            drive_count++;
        else if (has_prefix(e, "ZQVARGS="))
            accepted = argblock_accept(e + 8);
        else {
            env_count++;
            if (!upper_path && has_prefix(e, "PATH="))
                upper_path = e;
            if (!mixed_path && has_prefix(e, "Path="))
                mixed_path = e;
        }
    }

    int mode = accepted.strings ? 2 : (tilde_flag && tilde_count > 0) ? 1 : 0;
    if (mode != 0)
        SetErrorMode(SetErrorMode(0) | SEM_NOGPFAULTERRORBOX);

    int argc = 0;
    char **argv = nullptr;
    if (mode == 2) {
        argc = accepted.argc;
        argv = (char **)malloc((argc + 1) * sizeof(char *));
        if (!argv)
            startup_fatal(STARTUP_FAILED);
        const char *s = accepted.strings;
        for (int i = 0; i < argc; i++) {
            size_t n = strnlen_within(s, accepted.end);
            argv[i] = copy_or_die(s, n);
            s += n + (s + n < accepted.end);
        }
        argv[argc] = nullptr;
    } else if (mode == 1) {
        argv = (char **)malloc((tilde_count + 1) * sizeof(char *));
        if (!argv)
            startup_fatal(STARTUP_FAILED);
    }

    drive_entries = (char **)malloc((drive_count + 1) * sizeof(char *));
    environ = (char **)malloc((env_count + 2) * sizeof(char *));
    if (!drive_entries || !environ)
        startup_fatal(STARTUP_FAILED);
    int nd = 0, ne = 0;
    for (char *e = block; *e; e += strlen(e) + 1) {
        size_t n = strlen(e);
        if (*e == '~') {
            if (mode == 1)
                argv[argc++] = copy_or_die(e + 1, n - 1);
        } else if (*e == '=') {
            drive_entries[nd++] = copy_or_die(e, n);
        } else if (has_prefix(e, "ZQVARGS=") || has_prefix_nocase(e, "path=")) {
            // transport entries and search paths are not copied as they are
        } else {
            environ[ne++] = copy_or_die(e, n);
        }
    }
    const char *path = upper_path ? upper_path : mixed_path;
    if (path) {
        char *copy = copy_or_die(path, strlen(path));
        memcpy(copy, "PATH", 4);
        environ[ne++] = copy;
    }
    environ[ne] = nullptr;
    drive_entries[nd] = nullptr;
    if (mode == 1)
        argv[argc] = nullptr;

    if (mode == 0) {
        ArgList list = {};
        char *copy = oem_command_line();   // split in place, keep the system's line intact
        split_command_line(copy, &list);
        free(copy);
        argc = list.count - 1;
        argv = list.vector;
    }
    FreeEnvironmentStringsA(block);

    if (premain_hook && premain_hook() == 0)
        exit(1);
    exit(main(argc, argv, environ));
}

int set_drive_directory(const char *name, const char *value)
{
    if (!SetEnvironmentVariableA(name, value))
        return 0;
    size_t nl = strlen(name), vl = strlen(value);
    char *entry = (char *)malloc(nl + vl + 2);
    if (!entry)
        return 0;
    memcpy(entry, name, nl);
    entry[nl] = '=';
    memcpy(entry + nl + 1, value, vl + 1);
    // Names compare after the leading "=" up to the next "=".
    const char *key = name + (name[0] == '=');
    size_t kl = strcspn(key, "=");
    int i = 0;
    for (; drive_entries && drive_entries[i]; i++) {
        const char *d = drive_entries[i] + 1;
        if (strcspn(d, "=") == kl && strncmp(d, key, kl) == 0) {
            free(drive_entries[i]);
            drive_entries[i] = entry;
            return 1;
        }
    }
    char **v = (char **)realloc(drive_entries, (i + 2) * sizeof(char *));
    if (!v) {
        free(entry);
        return 0;
    }
    v[i] = entry;
    v[i + 1] = nullptr;
    drive_entries = v;
    return 1;
}

extern "C" char *getenv(const char *name)
{
    if (!environ)
        return nullptr;
    size_t n = strlen(name);
    for (char **e = environ; *e; e++)
        if (strncmp(*e, name, n) == 0 && (*e)[n] == '=')
            return *e + n + 1;
    return nullptr;
}
