// The creation mask and the mode parser: octal, symbolic clauses, "X", copies
// and the attribute letters.
#include "check.h"
#include <string.h>
#include <sys/stat.h>
#include <rt/mode.h>
#include <fcntl.h>
#include <unistd.h>
#include <windows.h>

struct ModeCase {
    const char *text;
    mode_t mask;    // creation mask while parsing
    mode_t from;
    mode_t want;
};

static const ModeCase mode_cases[] = {
    { "755", 0, 0, 0755 },
    { "0", 0, 0777, 0 },
    { "4644", 0, 0, 04644 },
    { "u+x,go-w", 0, 0666, 0744 },
    { "u=rw", 0, 0777, 0677 },
    { "u=rw", 0, 04777, 0677 },                // "=" clears u's attribute bits too
    { "a+X", 0, S_IFDIR | 0644, S_IFDIR | 0755 },
    { "a+X", 0, 0744, 0755 },
    { "a+X", 0, 0644, 0644 },
    { "a=rX", 0, S_IFDIR | 0700, S_IFDIR | 0555 },
    { "a=rX", 0, 0600, 0444 },
    { "u=rwX,go=rX", 0, 0100, 0755 },
    { "+r", 027, 0, 0440 },
    { "+w", 022, 0, 0200 },
    { "g=u", 0, 0750, 0770 },
    { "o=g", 0, 0750, 0755 },
    { "go-rwx", 0, 0777, 0700 },
    { "u+h", 0, 0644, 04644 },
    { "u-h", 0, 04644, 0644 },
    { "a+a", 0, 0644, 01644 },
    { "o+a", 0, 0644, 01644 },
    { "a+t", 0, 0644, 0x40000 | 0644 },
    { "a+c", 0, 0644, 0x80000 | 0644 },
    { "g+s", 0, 0644, 02644 },
    { "u+s", 0, 0644, 04644 },                 // "s" with u is 06000 within u's bits
    { "+s", 0, 0644, 02644 },
    { "u+r+w-x", 0, 0100, 0600 },
    { "u=rwX", 0, 0100, 0700 },                // "X" looks at the mode before "=" cleared it
    { "a-w,u+w", 0, 0666, 0644 },
};

static void test_modes(void)
{
    for (const ModeCase &c : mode_cases) {
        test_case(c.text);
        umask(c.mask);
        CHECK(parse_mode(c.text) == nullptr);
        CHECK_EQ(apply_mode(c.from), c.want);
    }
    umask(0);
    test_case(nullptr);
}

static void test_errors(void)
{
    static const char *const octal[] = { "75a", "0x1", "7 ", "08" };
    for (const char *t : octal) {
        test_case(t);
        const char *m = parse_mode(t);
        CHECK_STR(m, "Octal mode may contain only digits [0-7] in %s\n");
        // A failed parse leaves no operation behind.
        CHECK_EQ(apply_mode(0640), 0640);
    }
    static const char *const symbolic[] = { "u*r", "", "u", "u+r,", "u+z", "ug", ",u+r", "9", "8" };
    for (const char *t : symbolic) {
        test_case(t);
        const char *m = parse_mode(t);
        CHECK_STR(m, "Unknown or missing operator in symbolic mode \"%s\"\n");
        CHECK_EQ(apply_mode(0640), 0640);
    }
    test_case(nullptr);
}

static void test_umask(void)
{
    CHECK_EQ(umask(022), 0);
    CHECK_EQ(current_umask(), 022);
    CHECK_EQ(umask(01777), 022);
    CHECK_EQ(umask(0), 0777);
}

// The descriptor layer takes the mask away from the mode of a new file: a
// file created without write permission gets the read-only attribute.
static void test_creation(void)
{
    static const struct { mode_t mask; bool read_only; } cases[] = {
        { 0222, true }, { 0022, false }, { 0, false },
    };
    for (const auto &c : cases) {
        test_case(c.read_only ? "read-only" : "writable");
        SetFileAttributesA("made.txt", FILE_ATTRIBUTE_NORMAL);
        DeleteFileA("made.txt");
        umask(c.mask);
        int fd = creat("made.txt", 0666);
        CHECK(fd >= 0);
        close(fd);
        DWORD a = GetFileAttributesA("made.txt");
        CHECK(a != INVALID_FILE_ATTRIBUTES);
        CHECK_EQ((a & FILE_ATTRIBUTE_READONLY) != 0, c.read_only);
        SetFileAttributesA("made.txt", FILE_ATTRIBUTE_NORMAL);
        DeleteFileA("made.txt");
    }
    umask(0);
    test_case(nullptr);
}

int main(int, char **, char **)
{
    test_umask();
    test_creation();
    test_modes();
    test_errors();
    return check_summary();
}
