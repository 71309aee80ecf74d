// rawcmd: a plain Win32 program outside the runtime that prints the command
// line it received (GetCommandLineA) and a newline, the way any program of
// another system would see it.
#include <windows.h>

extern "C" void rawcmd_entry(void)
{
    const char *line = GetCommandLineA();
    DWORD w;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    WriteFile(out, line, lstrlenA(line), &w, nullptr);
    WriteFile(out, "\n", 1, &w, nullptr);
    ExitProcess(0);
}
