// Test helper: prints uname's sysname, release and version and sysconf(4),
// separated by blanks, on one line.
#include <string.h>
#include <sys/utsname.h>
#include <unistd.h>

static void put(const char *s) { write(1, s, strlen(s)); }

int main(int, char **, char **)
{
    struct utsname u;
    uname(&u);
    put(u.sysname);
    put(" ");
    put(u.release);
    put(" ");
    put(u.version);
    put(sysconf(4) == 100 ? " 100\n" : sysconf(4) == 0 ? " 0\n" : " ?\n");
    return 0;
}
