// shareform's UNC forms of paths the fuzzer makes up: the full path the
// system would give, the drive's type, and a network drive's connection
// record (or a failure and a size to ask for).  Every form is a copy of a
// piece of those texts: a server form holds no backslash, a share form
// begins the whole UNC path, and nothing is read past the texts.
#include "fuzz.h"
#include "share_forms.h"
#include <errno.h>

int errno;   // zqv_errno: see CMakeLists.txt

static char *full_path, *universal, *connection;
static unsigned drive_kind;
static unsigned long lookup_error, lookup_size;

static unsigned long SHARE_CALL fake_full(const char *, unsigned long size, char *buffer, char **file_part)
{
    size_t n = strlen(full_path);
    if (n == 0)
        return 0;
    if (n + 1 > size)
        return (unsigned long)n + 1;
    memcpy(buffer, full_path, n + 1);
    *file_part = buffer;
    return (unsigned long)n;
}

static unsigned SHARE_CALL fake_drive(const char *) { return drive_kind; }

static unsigned long SHARE_CALL fake_universal(const char *, unsigned long, void *buffer, unsigned long *size)
{
    if (lookup_error)
        return lookup_error;
    size_t u = strlen(universal) + 1, c = strlen(connection) + 1;
    unsigned long need = (unsigned long)(sizeof(RemoteNameInfo) + u + c);
    if (lookup_size > need)
        need = lookup_size;
    if (*size < need) {
        *size = need;
        return 234;
    }
    RemoteNameInfo *info = (RemoteNameInfo *)buffer;
    char *p = (char *)(info + 1);
    info->universal_name = (char *)memcpy(p, universal, u);
    info->connection_name = (char *)memcpy(p + u, connection, c);
    info->remaining_path = nullptr;
    return 0;
}

ShareCalls share_calls = { fake_full, fake_drive, fake_universal };

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in = { data, size };
    unsigned flags = in.byte();
    drive_kind = flags & 7;
    lookup_error = (flags & 8) ? 1222 : 0;
    lookup_size = (flags & 16) ? in.byte() * 16 : 0;
    size_t n;
    full_path = in.string(400, &n);
    universal = in.string(300, &n);
    connection = in.string(300, &n);
    static const ShareForm forms[] = { FORM_WHOLE, FORM_SERVER, FORM_SHARE };
    for (ShareForm form : forms) {
        char *got = share_form_alloc("x", form);
        if (got && form == FORM_SERVER)
            FUZZ_CHECK(!strchr(got, '\\') || drive_kind == DRIVE_IS_REMOTE, "a server with a backslash");
        bool unc = (full_path[0] == '\\' || full_path[0] == '/') && (full_path[1] == '\\' || full_path[1] == '/');
        if (got && unc && form == FORM_SHARE)
            FUZZ_CHECK(strncmp(got, full_path, strlen(got)) == 0, "a share form not at the path's start");
        if (got && unc && form == FORM_WHOLE)
            FUZZ_CHECK(strcmp(got, full_path) == 0, "a UNC path changed");
        free(got);
    }
    free(full_path);
    free(universal);
    free(connection);
    return 0;
}
