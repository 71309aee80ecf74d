// shareform's forms on drives and connections the test makes up: a local
// drive, a mapped network drive and the failures of its lookup, which a
// test bench without network drives cannot show.
#include "check.h"
#include "share_forms.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>

static const char *fake_full_path;
static unsigned fake_type;
static unsigned long fake_error;
static unsigned long fake_needed;

static unsigned long SHARE_CALL fake_full(const char *, unsigned long size, char *buffer, char **file_part)
{
    size_t n = strlen(fake_full_path);
    if (n + 1 > size)
        return (unsigned long)n + 1;
    memcpy(buffer, fake_full_path, n + 1);
    *file_part = buffer;
    return (unsigned long)n;
}

static unsigned SHARE_CALL fake_drive(const char *root)
{
    return strcmp(root, "N:\\") == 0 ? fake_type : 3;
}

// N:\docs\a.txt on \\files\team.
static unsigned long SHARE_CALL fake_universal(const char *path, unsigned long level, void *buffer,
                                              unsigned long *size)
{
    if (fake_error)
        return fake_error;
    static const char universal[] = "\\\\files\\team\\docs\\a.txt", connection[] = "\\\\files\\team",
                      rest[] = "\\docs\\a.txt";
    unsigned long need = sizeof(RemoteNameInfo) + sizeof universal + sizeof connection + sizeof rest;
    if (fake_needed > need)
        need = fake_needed;
    if (level != REMOTE_NAME_LEVEL || strcmp(path, "N:\\docs\\a.txt") != 0)
        return 87;
    if (*size < need) {
        *size = need;
        return 234;
    }
    RemoteNameInfo *info = (RemoteNameInfo *)buffer;
    char *p = (char *)(info + 1);
    info->universal_name = strcpy(p, universal);
    info->connection_name = strcpy(p += sizeof universal, connection);
    info->remaining_path = strcpy(p + sizeof connection, rest);
    return 0;
}

ShareCalls share_calls = { fake_full, fake_drive, fake_universal };

struct FormCase {
    const char *name;
    const char *full_path;
    unsigned drive_type;
    ShareForm form;
    const char *want;   // NULL: fails
};

static const FormCase form_cases[] = {
    { "UNC path as it stands", "\\\\srv\\share\\dir\\f", 3, FORM_WHOLE, "\\\\srv\\share\\dir\\f" },
    { "UNC path: server", "\\\\srv\\share\\dir\\f", 3, FORM_SERVER, "srv" },
    { "UNC path: server and share", "\\\\srv\\share\\dir\\f", 3, FORM_SHARE, "\\\\srv\\share" },
    { "UNC path of a server alone: share form", "\\\\srv", 3, FORM_SHARE, "\\\\srv" },
    { "local drive: device form", "C:\\dir", 3, FORM_WHOLE, "\\\\.\\C:\\dir" },
    { "local drive: this computer", "C:\\dir", 3, FORM_SERVER, "." },
    { "local drive: the drive", "C:\\dir", 3, FORM_SHARE, "C:" },
    { "network drive: universal name", "N:\\docs\\a.txt", DRIVE_IS_REMOTE, FORM_WHOLE,
      "\\\\files\\team\\docs\\a.txt" },
    { "network drive: server", "N:\\docs\\a.txt", DRIVE_IS_REMOTE, FORM_SERVER, "files" },
    { "network drive: connection", "N:\\docs\\a.txt", DRIVE_IS_REMOTE, FORM_SHARE, "\\\\files\\team" },
    { "a drive letter of another kind is local", "N:\\docs\\a.txt", 2, FORM_WHOLE, "\\\\.\\N:\\docs\\a.txt" },
};

static void test_forms(void)
{
    for (const FormCase &c : form_cases) {
        test_case(c.name);
        fake_full_path = c.full_path;
        fake_type = c.drive_type;
        fake_error = 0;
        fake_needed = 0;
        char *got = share_form_alloc("operand", c.form);
        CHECK_STR(got ? got : "(failed)", c.want);
        free(got);
    }
}

static void test_failures(void)
{
    test_case("the lookup fails: its code is errno");
    fake_full_path = "N:\\docs\\a.txt";
    fake_type = DRIVE_IS_REMOTE;
    fake_error = 1222;   // ERROR_NO_NETWORK
    errno = 0;
    CHECK(share_form_alloc("x", FORM_WHOLE) == nullptr);
    CHECK_EQ(errno, 1222);

    test_case("a record larger than 272 bytes is asked for again in the size given");
    fake_error = 0;
    fake_needed = 2000;
    char *got = share_form_alloc("x", FORM_WHOLE);
    CHECK_STR(got ? got : "(failed)", "\\\\files\\team\\docs\\a.txt");
    free(got);

    test_case("a full path longer than 260 characters");
    static char deep[400];
    memset(deep, 'd', sizeof deep - 1);
    memcpy(deep, "C:\\", 3);
    fake_full_path = deep;
    errno = 0;
    CHECK(share_form_alloc("x", FORM_WHOLE) == nullptr);
    CHECK_EQ(errno, ENAMETOOLONG);
}

int main()
{
    test_forms();
    test_failures();
    return check_summary();
}
