// rawloop: the bare Win32 baseline of the spawn benchmark.
//   rawloop N program   starts program N times with CreateProcessA, waiting
//                       for each; exits 0 when every start succeeded.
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
    char *program;
    next_word(line, &program);
    for (int i = 0; i < n; i++) {
        STARTUPINFOA si;
        memset(&si, 0, sizeof si);
        si.cb = sizeof si;
        PROCESS_INFORMATION pi;
        char cmd[MAX_PATH + 8];
        lstrcpynA(cmd, program, MAX_PATH);
        if (!CreateProcessA(program, cmd, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
            ExitProcess(1);
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    ExitProcess(0);
}
