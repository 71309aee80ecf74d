// The logon: the password from getpass, the user split from its domain,
// LogonUser.  The password is cleared on every way out.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/report.h>
#include "su.h"

enum { LOGON_INTERACTIVE = 2, LOGON_DEFAULT_PROVIDER = 0 };

// "domain/name" or "domain\name"; a "/" is looked for first.
static bool split_user(SuRun *run)
{
    const char *cut = strchr(run->user, '/');
    if (!cut)
        cut = strchr(run->user, '\\');
    if (cut) {
        size_t n = cut - run->user;
        if ((run->domain = (char *)malloc(n + 1))) {
            memcpy(run->domain, run->user, n);
            run->domain[n] = 0;
        }
        run->name = strdup(cut + 1);
        return run->domain && run->name;
    }
    run->name = strdup(run->user);
    return run->name != nullptr;
}

void privilege_missing(const char *privilege)
{
    char display[256];
    DWORD size = sizeof display, language;
    if (LookupPrivilegeDisplayNameA(nullptr, privilege, display, &size, &language))
        error_report("0##A required privilege %s (%s) is missing", privilege, display);
    else
        error_report("0##A required privilege %s is missing", privilege);
}

static void report_logon_failure(SuRun *run, DWORD error)
{
    if (error == ERROR_PRIVILEGE_NOT_HELD) {
        privilege_missing("SeTcbPrivilege");
        return;
    }
    errno = (int)error;
    error_report("0##!User \"%s\"", run->name);
}

int su_logon(SuRun *run)
{
    char *password = getpass("Password: ");
    if (!password) {
        error_report("0##!Cannot execute");
        return 0;
    }
    HANDLE token = nullptr;
    BOOL ok = FALSE;
    DWORD error = ERROR_NOT_ENOUGH_MEMORY;
    if (split_user(run)) {
        ok = su_calls.logon_user(run->name, run->domain, password, LOGON_INTERACTIVE, LOGON_DEFAULT_PROVIDER,
                                 &token);
        error = ok ? 0 : GetLastError();
    }
    explicit_bzero(password, strlen(password));
    if (!run->name || (!run->domain && strpbrk(run->user, "/\\"))) {
        error_report("0##Insufficient memory");
        return 0;
    }
    if (!ok) {
        report_logon_failure(run, error);
        return 0;
    }
    run->token = token;
    return 1;
}
