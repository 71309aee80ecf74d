// The shell's own program file, which runs scripts that no program format
// fits.
#include <windows.h>

char *shell_own_path(void)
{
    static char path[MAX_PATH + 1];
    if (!path[0] && !GetModuleFileNameA(nullptr, path, MAX_PATH))
        lstrcpyA(path, "sh.exe");
    return path;
}
