// Test helper: prints environ as [entry] lines, then drive_entries as {entry},
// then <nogpfault 0|1>: whether the error mode hides the fault dialog.
#include <string.h>
#include <unistd.h>
#include <rt/startup.h>
#include <windows.h>

static void put(const char *s) { write(1, s, strlen(s)); }

int main(int, char **, char **envp)
{
    for (char **e = envp; *e; e++) {
        put("[");
        put(*e);
        put("]\n");
    }
    for (char **d = drive_entries; d && *d; d++) {
        put("{");
        put(*d);
        put("}\n");
    }
    UINT mode = SetErrorMode(0);
    SetErrorMode(mode);
    put(mode & SEM_NOGPFAULTERRORBOX ? "<nogpfault 1>\n" : "<nogpfault 0>\n");
    return 0;
}
