// halt's options and failures with the system calls replaced: the flags
// each command line asks for, and the texts of its message boxes, which
// a test bench cannot show without shutting itself down.
#include "check.h"
#include "halt.h"
#include <errno.h>
#include <string.h>
#include <unistd.h>

static struct {
    int privilege_result;
    int exit_result;
    unsigned long version;
    unsigned long exits, flags, boxes;
    char text[256], caption[64];
    bool caption_null;
} fake;

static int fake_privilege(const char *name, int enable)
{
    if (!fake.privilege_result)
        errno = 1300;   // ERROR_NOT_ALL_ASSIGNED
    return fake.privilege_result && strcmp(name, "SeShutdownPrivilege") == 0 && enable;
}

static int __stdcall fake_exit(unsigned flags, unsigned long)
{
    fake.exits++;
    fake.flags = flags;
    return fake.exit_result;
}

static int __stdcall fake_box(void *, const char *text, const char *caption, unsigned)
{
    fake.boxes++;
    strncpy(fake.text, text, sizeof fake.text - 1);
    fake.caption_null = caption == nullptr;
    strncpy(fake.caption, caption ? caption : "", sizeof fake.caption - 1);
    return 1;
}

static unsigned long __stdcall fake_version(void) { return fake.version; }
static unsigned long __stdcall fake_last_error(void) { return 5; }

// Runs halt with the words of `line` (at most 7).
static int run(const char *line)
{
    static char copy[128];
    strcpy(copy, line);
    char *argv[8] = { (char *)"halt" };
    int argc = 1;
    for (char *w = strtok(copy, " "); w && argc < 7; w = strtok(nullptr, " "))
        argv[argc++] = w;
    argv[argc] = nullptr;
    memset(fake.text, 0, sizeof fake.text);
    fake.exits = fake.boxes = 0;
    fake.flags = 99;
    optind = 0;
    return halt_run(argc, argv);
}

struct FlagCase {
    const char *line;
    unsigned long flags;
};

// EWX_LOGOFF 0, EWX_SHUTDOWN 1, EWX_REBOOT 2, EWX_FORCE 4; -r wins over -l.
static const FlagCase flag_cases[] = {
    { "", 1 }, { "-r", 2 }, { "-l", 0 }, { "-q", 5 }, { "-q -r", 6 },
    { "-qr", 6 }, { "-l -r", 2 }, { "-rl", 2 }, { "-ql", 4 },
};

int main()
{
    halt_calls = { fake_privilege, fake_exit, fake_box, fake_version, fake_last_error };
    fake.privilege_result = fake.exit_result = 1;
    for (const FlagCase &c : flag_cases) {
        test_case(c.line[0] ? c.line : "(no options)");
        CHECK_EQ(run(c.line), 0);
        CHECK_EQ(fake.exits, 1);
        CHECK_EQ(fake.flags, c.flags);
        CHECK_EQ(fake.boxes, 0);
    }

    static const char *const usage_lines[] = { "extra", "-x", "-q now" };
    for (const char *line : usage_lines) {
        test_case(line);
        CHECK_EQ(run(line), 2);
        CHECK_EQ(fake.exits, 0);
        CHECK_STR(fake.text, "Usage: halt [-qrl]\n");
        CHECK_STR(fake.caption, "Invalid Option");
    }

    test_case("the privilege refused");
    fake.privilege_result = 0;
    CHECK_EQ(run("-r"), 1);
    CHECK_EQ(fake.exits, 0);
    CHECK(strncmp(fake.text, "halt: Enabling Shutdown Privilege: ", 35) == 0 && fake.text[35]);
    CHECK(fake.caption_null);

    test_case("Windows 95 needs no privilege");
    fake.version = 0x80000000ul;
    CHECK_EQ(run("-r"), 0);
    CHECK_EQ(fake.flags, 2);
    fake.version = 0;
    fake.privilege_result = 1;

    test_case("ExitWindowsEx fails");
    fake.exit_result = 0;
    CHECK_EQ(run(""), 1);
    CHECK(strncmp(fake.text, "halt: ExitWindowsEx failed: ", 28) == 0 && fake.text[28]);
    CHECK(fake.caption_null);
    return check_summary();
}
