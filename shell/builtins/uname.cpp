// uname: the fields of the runtime's system identification, always in the
// same order whatever the order of the options.
#include "../shell.h"
#include <sys/utsname.h>
#include <rt/getopt.h>
#include <rt/message.h>
#include <rt/report.h>

namespace {

enum : unsigned {
    FIELD_SYSNAME = 0x01, FIELD_NODENAME = 0x02, FIELD_RELEASE = 0x04, FIELD_VERSION = 0x08,
    FIELD_MACHINE = 0x10, FIELD_ALL = 0x1F
};

const char usage_text[] = "1873##Usage: uname [-snrvma]\n";

int usage(void)
{
    stderr_text(message_text(usage_text));
    return 2;
}

} // namespace

int uname_builtin(int argc, char **argv)
{
    unsigned mask = 0;
    GetoptState options = GETOPT_STATE_INIT;
    for (int c; (c = getopt_r(argc, argv, "amnrsv", &options)) != -1;) {
        switch (c) {
        case 'a': mask = FIELD_ALL; break;
        case 'm': mask |= FIELD_MACHINE; break;
        case 'n': mask |= FIELD_NODENAME; break;
        case 'r': mask |= FIELD_RELEASE; break;
        case 's': mask |= FIELD_SYSNAME; break;
        case 'v': mask |= FIELD_VERSION; break;
        default: return usage();
        }
    }
    if (options.optind < argc)
        return usage();
    if (mask == 0)
        mask = FIELD_SYSNAME;
    struct utsname u;
    if (uname(&u) != 0) {
        warn_errno("uname");
        return 1;
    }
    const char *fields[] = { u.sysname, u.nodename, u.release, u.version, u.machine };
    const char *separator = "";
    for (unsigned i = 0; i < 5; i++) {
        if (mask & (1u << i)) {
            printf("%s%s", separator, fields[i]);
            separator = " ";
        }
    }
    putchar('\n');
    return builtin_output_status(0);
}
