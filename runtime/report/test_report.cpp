// The reporters, seen from a parent: each case runs this program as
// "test_report child CASE", and the parent compares standard error, standard
// output and the exit code.  A small catalogue (rep.cat) gives translated and
// empty texts.
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <errno.h>
#include <stdio.h>
#include <rt/message.h>
#include <rt/report.h>
#include <rt/startup.h>
#include <locale.h>
#include <assert.h>

static void put32(unsigned char *p, unsigned v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (unsigned char)(v >> (8 * i));
}

// One set of messages in the catalogue layout: magic, texts, message
// index, set index, trailer.
static void write_catalogue(const char *path)
{
    static const struct { unsigned number; const char *text; } messages[] = {
        { 641, "" },                  // strerror(-1) becomes empty
        { 700, "traduit %s" },
        { 701, "%s %s %s" },          // would read arguments that are not there
    };
    unsigned char buf[256];
    memcpy(buf, "<gencat>", 9);
    unsigned at = 9, offsets[3];
    for (int i = 0; i < 3; i++) {
        offsets[i] = at;
        size_t n = strlen(messages[i].text) + 1;
        memcpy(buf + at, messages[i].text, n);
        at += (unsigned)n;
    }
    unsigned index = at;
    for (int i = 0; i < 3; i++, at += 8) {
        put32(buf + at, messages[i].number);
        put32(buf + at + 4, offsets[i]);
    }
    unsigned sets = at;
    put32(buf + at, 1);
    put32(buf + at + 4, index);
    put32(buf + at + 8, 0);
    put32(buf + at + 12, sets);
    CHECK(test_write_file(path, buf, at + 16));
}

static void use_catalogue(void)
{
    static char entry[] = "NLSPATH=rep.cat";
    size_t n = 0;
    while (environ && environ[n])
        n++;
    char **v = (char **)malloc((n + 2) * sizeof *v);
    memcpy(v, environ, n * sizeof *v);
    v[n] = entry;
    v[n + 1] = nullptr;
    environ = v;
    setlocale(LC_MESSAGES, "fr");
}

static int report_with(ErrorHook hook, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = hook(format, ap);
    va_end(ap);
    return r;
}

static void say_number(const char *label, long v)
{
    test_say(label);
    test_say_int(v);
    test_say("\n");
}

static void atexit_note(void) { test_say("atexit ran\n"); }

// The line of the failing assertion, for the expected message.
static const int failing_line = __LINE__ + 1;
static void failing_assert(int two) { assert(two == 3); }
static int checked_assert(int two);   // compiled with NDEBUG, at the end

static int child(const char *which)
{
    use_catalogue();
    if (strcmp(which, "prefix") == 0) {
        program_name = "acctshow";
        errno = 8;
        int r = error_report("3581##!memory allocation failure");
        say_number("errno ", errno);
        say_number("result ", r);
    } else if (strcmp(which, "noprefix") == 0) {
        error_report("0##file %s missing at %d", "x", 3);
    } else if (strcmp(which, "empty") == 0) {
        program_name = "prog";
        errno = -1;
        error_report("0##!oops");
        say_number("errno ", errno);
    } else if (strcmp(which, "translated") == 0) {
        program_name = "prog";
        error_report("700##translated %s", "a");
        error_report("701##number %d", 42);   // the catalogue's conversions differ
    } else if (strcmp(which, "warn_errno") == 0) {
        program_name = "prog";
        errno = -2;
        int r = warn_errno("cannot open %s", "x");
        say_number("errno ", errno);
        say_number("count ", r);
        errno = -1;
        warn_errno("no text");
        errno = -2;
        warn_errno("700##untranslated %s!", "y");
    } else if (strcmp(which, "fatal") == 0) {
        program_name = "prog";
        atexit(atexit_note);
        errno = -8;
        report_with(fatal_message, "0##!fatal %d", 7);
        test_say("not reached\n");
    } else if (strcmp(which, "assert") == 0) {
        program_name = "prog";
        atexit(atexit_note);
        assert(1 + 1 == 2);
        test_say("held\n");
        failing_assert(2);
        test_say("not reached\n");
    } else if (strcmp(which, "assert-hook") == 0) {
        // The program's reporter neither sees the failure nor ends it.
        error_hook = fatal_message;
        failing_assert(2);
    } else if (strcmp(which, "ndebug") == 0) {
        say_number("ndebug ", checked_assert(2));
    } else if (strcmp(which, "hook") == 0) {
        program_name = "prog";
        error_hook = fatal_message;
        error_report("0##through the hook");
        test_say("not reached\n");
    }
    return 0;
}

struct ReportCase {
    const char *name;
    unsigned long code;
    const char *err;
    const char *out;
};

static void test_reporters(void)
{
    char memory_text[512];
    strcpy(memory_text, "acctshow: memory allocation failure: ");
    strcat(memory_text, strerror(8));
    strcat(memory_text, "\r\n");
    char assert_text[512], assert_bare[512];
    strcpy(assert_text, "prog: Assertion failed: two == 3, file " __FILE__ ", line ");
    size_t n = strlen(assert_text);
    long line = failing_line;
    char digits[12];
    int d = 0;
    do
        digits[d++] = (char)('0' + line % 10);
    while ((line /= 10));
    while (d)
        assert_text[n++] = digits[--d];
    strcpy(assert_text + n, "\r\nABORT\r\n");
    strcpy(assert_bare, assert_text + strlen("prog: "));
    const ReportCase cases[] = {
        { "assert", 0xFFFFFFFFul, assert_text, "held\n" },
        { "assert-hook", 0xFFFFFFFFul, assert_bare, "" },
        { "ndebug", 0, "", "ndebug 2\n" },
        { "prefix", 0, memory_text, "errno 8\nresult 10\n" },
        { "noprefix", 0, "file x missing at 3\r\n", "" },
        { "empty", 0, "prog: oops: errno = -1\r\n", "errno -1\n" },
        { "translated", 0, "prog: traduit a\r\nprog: number 42\r\n", "" },
        { "warn_errno", 0,
          "prog: cannot open x: name too long\r\nprog: no text: error -1\r\n"
          "prog: 700##untranslated y!: name too long\r\n",
          "errno -2\ncount 35\n" },
        { "fatal", 1, "prog: fatal 7: directory not empty\r\n", "atexit ran\n" },
        { "hook", 1, "prog: through the hook\r\n", "" },
    };
    for (const ReportCase &c : cases) {
        test_case(c.name);
        ChildResult r;
        CHECK(run_child(test_command("test_report", "child", c.name), nullptr, nullptr, 0, &r));
        CHECK_EQ(r.exit_code, c.code);
        CHECK_STR(r.err ? r.err : "", c.err);
        CHECK_STR(r.out ? r.out : "", c.out);
        child_result_free(&r);
    }
    test_case(nullptr);
}

// A program that defines its hook at link time: reports of runtime
// functions end it through exit(1), so its own code after the call never
// runs; a good number returns.
static void test_linked_hook(void)
{
    const ReportCase cases[] = {
        { "12x", 1, "fatalhook: Badly formed number in \"12x\"\r\n", "atexit ran\n" },
        { "99999999999", 1, "fatalhook: Number \"99999999999\" not in range -2147483648..2147483647\r\n",
          "atexit ran\n" },
        { "-42", 0, "", "returned 1 with -42\r\natexit ran\n" },
    };
    for (const ReportCase &c : cases) {
        test_case(c.name);
        ChildResult r;
        CHECK(run_child(test_command("fatalhook", c.name), nullptr, nullptr, 0, &r));
        CHECK_EQ(r.exit_code, c.code);
        CHECK_STR(r.err ? r.err : "", c.err);
        CHECK_STR(r.out ? r.out : "", c.out);
        child_result_free(&r);
    }
    test_case(nullptr);
}

int main(int argc, char **argv, char **)
{
    if (argc > 2 && strcmp(argv[1], "child") == 0)
        return child(argv[2]);
    write_catalogue("rep.cat");
    test_reporters();
    test_linked_hook();
    return check_summary();
}

// assert.h again, with NDEBUG: the assertion is not even evaluated.
#define NDEBUG
#include <assert.h>
static int checked_assert(int two)
{
    assert(++two == 4);
    return two;
}
