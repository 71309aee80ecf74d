// rawloop: the bare Win32 baseline of the spawn benchmark.
//   rawloop N program [options]
//       starts program N times with CreateProcessA, waiting for each; exits 0
//       when every start succeeded.  Options, letters in one word, add what
//       the runtime's spawn does, to see what each costs (the loop's time in
//       ms is then printed on standard error): s created suspended and
//       resumed, h inheritable duplicates as standard handles, e an explicit
//       environment block; t only prints the time.
#include <windows.h>

extern "C" void *memset(void *d, int c, unsigned n)
{
    char *p = (char *)d;
    while (n--)
        *p++ = (char)c;
    return d;
}

static char *next_word(char *p, char **word)
{
    while (*p == ' ' || *p == '\t')
        p++;
    *word = p;
    while (*p && *p != ' ' && *p != '\t')
        p++;
    if (*p)
        *p++ = 0;
    return p;
}

extern "C" void rawloop_entry(void)
{
    char *line = GetCommandLineA(), *word;
    line = next_word(line, &word);   // our own name
    line = next_word(line, &word);
    int n = 0;
    for (; *word >= '0' && *word <= '9'; word++)
        n = n * 10 + (*word - '0');
    char *program, *options;
    line = next_word(line, &program);
    next_word(line, &options);
    bool suspended = false, handles = false, environment = false;
    for (char *o = options; *o; o++) {
        suspended |= *o == 's';
        handles |= *o == 'h';
        environment |= *o == 'e';
    }
    char *env = environment ? GetEnvironmentStringsA() : nullptr;
    LARGE_INTEGER t0, t1, f;
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < n; i++) {
        STARTUPINFOA si;
        memset(&si, 0, sizeof si);
        si.cb = sizeof si;
        HANDLE self = GetCurrentProcess(), std[3] = {};
        if (handles) {
            static const DWORD which[3] = { STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE };
            for (int k = 0; k < 3; k++)
                DuplicateHandle(self, GetStdHandle(which[k]), self, &std[k], 0, TRUE,
                                DUPLICATE_SAME_ACCESS);
            si.dwFlags = STARTF_USESTDHANDLES;
            si.hStdInput = std[0];
            si.hStdOutput = std[1];
            si.hStdError = std[2];
        }
        PROCESS_INFORMATION pi;
        char cmd[MAX_PATH + 8];
        lstrcpynA(cmd, program, MAX_PATH);
        if (!CreateProcessA(program, cmd, nullptr, nullptr, TRUE, suspended ? CREATE_SUSPENDED : 0,
                            env, nullptr, &si, &pi))
            ExitProcess(1);
        if (suspended)
            ResumeThread(pi.hThread);
        for (int k = 0; k < 3; k++)
            if (std[k])
                CloseHandle(std[k]);
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    QueryPerformanceCounter(&t1);
    QueryPerformanceFrequency(&f);
    if (*options) {
        char num[16];
        int ms = (int)((t1.QuadPart - t0.QuadPart) * 1000 / f.QuadPart), k = sizeof num - 1;
        num[k] = 0;
        do
            num[--k] = (char)('0' + ms % 10);
        while ((ms /= 10));
        DWORD w;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), num + k, lstrlenA(num + k), &w, nullptr);
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), " ms\r\n", 5, &w, nullptr);
    }
    ExitProcess(0);
}
