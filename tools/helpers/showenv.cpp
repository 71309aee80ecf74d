// Test helper: prints environ as [entry] lines, then drive_entries as {entry}.
#include <string.h>
#include <unistd.h>
#include <rt/startup.h>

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
    return 0;
}
