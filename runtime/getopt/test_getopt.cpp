// The option parser: a table of option strings and argument vectors traced
// call by call, two independent states, getopt's globals, and the messages
// (through a child, which runs this program as "test_getopt child ...").
#include "check.h"
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <rt/getopt.h>

// Splits words on blanks into argv, with "prog" as argv[0].
static int make_argv(const char *words, char *storage, char **argv)
{
    int argc = 0;
    argv[argc++] = (char *)"prog";
    strcpy(storage, words);
    for (char *s = storage; *s;) {
        while (*s == ' ')
            *s++ = 0;
        if (!*s)
            break;
        argv[argc++] = s;
        while (*s && *s != ' ')
            s++;
    }
    argv[argc] = nullptr;
    return argc;
}

// One call's result: "c", "c=arg", a "+" mark for the plus flag, "?c" or
// ":c" with optopt; the end as "@optind".
static void trace_step(char *out, int r, const GetoptState &s)
{
    char *p = out + strlen(out);
    if (r == -1) {
        *p++ = '@';
        int v = s.optind;
        if (v >= 10)
            *p++ = (char)('0' + v / 10);
        *p++ = (char)('0' + v % 10);
        *p = 0;
        return;
    }
    *p++ = (char)r;
    if (r == '?' || r == ':')
        *p++ = (char)s.optopt;
    if (s.plus)
        *p++ = '+';
    *p = 0;
    if (s.optarg && r != '?' && r != ':') {
        strcat(out, "=");
        strcat(out, s.optarg);
    }
    strcat(out, " ");
}

static void trace(const char *options, int argc, char **argv, GetoptState &s, char *out)
{
    out[0] = 0;
    for (int guard = 0; guard < 20; guard++) {
        int r = getopt_r(argc, argv, options, &s);
        trace_step(out, r, s);
        if (r == -1)
            return;
    }
    strcat(out, "LOOP");
}

struct GetoptCase {
    const char *options;
    const char *args;
    const char *want;
};

static const GetoptCase getopt_cases[] = {
    { "ab:", "-ab x y", "a b=x @3" },
    { "ab:", "-bx", "b=x @2" },
    { "ab:", "-b", "?b @2" },
    { "ab", "-ba -a", "b a a @3" },
    { "a:b", "-a -b", "a=-b @3" },
    { "a;", "-a x", "a @2" },
    { "a;", "-ax", "a=x @2" },
    { "a;b", "-ab", "a=b @2" },
    { "+ab", "+a -b", "a+ b @3" },
    { "+ab", "+ab x", "a+ b+ @2" },
    { "+ab", "+x", "?x+ @2" },
    { "+ab", "+", "@1" },
    { "ab", "+a", "@1" },
    { "ab+", "+word", "+=word @2" },
    { "ab+", "+ word", "+=word @3" },
    { "ab+", "+", "?+ @2" },
    { ":ab+", "+", ":+ @2" },
    { "a", "-x", "?x @2" },
    { "a", "-xa", "?x a @2" },
    { ":a", "-x", "?x @2" },
    { ":b:", "-b", ":b @2" },
    { "a", "-- -a", "@2" },
    { "a", "- x", "@1" },
    { "-a", "- x", "- @2" },
    { "a", "x -a", "@1" },
    { "a", "", "@1" },
    { "a:", "-a:", "a=: @2" },
    { "a:", "-:", "?: @2" },
    { "a;", "-;", "?; @2" },
};

static void test_table(void)
{
    for (const GetoptCase &c : getopt_cases) {
        char label[64];
        strcpy(label, c.options);
        strcat(label, " | ");
        strcat(label, c.args);
        test_case(label);
        char storage[128], *argv[16], out[256];
        int argc = make_argv(c.args, storage, argv);
        GetoptState s = GETOPT_STATE_INIT;
        s.opterr = 0;
        trace(c.options, argc, argv, s, out);
        CHECK_STR(out, c.want);
    }
    test_case(nullptr);
}

static void test_states(void)
{
    char st1[64], st2[64], *v1[8], *v2[8];
    int c1 = make_argv("-ab -c x", st1, v1);
    int c2 = make_argv("-c y -b", st2, v2);
    GetoptState a = GETOPT_STATE_INIT, b = GETOPT_STATE_INIT;
    a.opterr = b.opterr = 0;
    char out[128] = "";
    // Interleaved calls: each state keeps its own place inside its elements.
    trace_step(out, getopt_r(c1, v1, "abc:", &a), a);
    trace_step(out, getopt_r(c2, v2, "abc:", &b), b);
    trace_step(out, getopt_r(c1, v1, "abc:", &a), a);
    trace_step(out, getopt_r(c2, v2, "abc:", &b), b);
    trace_step(out, getopt_r(c1, v1, "abc:", &a), a);
    trace_step(out, getopt_r(c2, v2, "abc:", &b), b);
    trace_step(out, getopt_r(c1, v1, "abc:", &a), a);
    CHECK_STR(out, "a c=y b b c=x @4@4");

    test_case("restart with optind 0");
    char st3[64], *v3[8];
    int c3 = make_argv("-ab", st3, v3);
    GetoptState r = GETOPT_STATE_INIT;
    CHECK_EQ(getopt_r(c3, v3, "ab", &r), 'a');
    r.optind = 0;   // in the middle of "-ab"
    trace("ab", c3, v3, r, out);
    CHECK_STR(out, "a b @2");
    test_case(nullptr);
}

static void test_globals(void)
{
    char st[64], *v[8];
    int c = make_argv("+a -b", st, v);
    CHECK_EQ(getopt(c, v, "+ab"), 'a');
    CHECK_EQ(optplus, 1);
    CHECK_EQ(optind, 2);
    CHECK_EQ(getopt(c, v, "+ab"), 'b');
    CHECK_EQ(optplus, 0);
    CHECK_EQ(getopt(c, v, "+ab"), -1);
    CHECK_EQ(optind, 3);
    // optind 0 starts again.
    optind = 0;
    int d = make_argv("-x", st, v);
    opterr = 0;
    CHECK_EQ(getopt(d, v, "b:"), '?');
    CHECK_EQ(optopt, 'x');
    CHECK_EQ(optind, 2);
    opterr = 1;
}

struct MessageCase {
    const char *opterr;
    const char *options;
    const char *args;
    const char *want;
};

static const MessageCase message_cases[] = {
    { "1", "a", "-x", "prog: Unknown option -x\r\n" },
    { "1", "+a", "+x", "prog: Unknown option +x\r\n" },
    { "1", ":a", "-x", "" },
    { "0", "a", "-x", "" },
    { "1", "b:", "-b", "prog: Option -b argument missing\r\n" },
    { "1", "+b:", "+b", "prog: Option +b argument missing\r\n" },
    { "1", "ab+", "+", "prog: Option + argument missing\r\n" },
    { "1", ":ab+", "+", "" },
};

static void test_messages(void)
{
    for (const MessageCase &c : message_cases) {
        char label[128];
        snprintf(label, sizeof label, "%s %s", c.options, c.args);
        test_case(label);
        ChildResult r;
        CHECK(run_child(test_command("test_getopt", "child", c.opterr, c.options, c.args), nullptr, nullptr, 0, &r));
        CHECK_STR(r.err ? r.err : "", c.want);
        CHECK_EQ(r.exit_code, 0);
        child_result_free(&r);
    }
    test_case(nullptr);
}

int main(int argc, char **argv, char **)
{
    if (argc > 3 && strcmp(argv[1], "child") == 0) {
        GetoptState s = GETOPT_STATE_INIT;
        s.opterr = argv[2][0] == '1';
        const char *options = argv[3];
        argv[3] = (char *)"prog";
        while (getopt_r(argc - 3, argv + 3, options, &s) != -1)
            ;
        return 0;
    }
    test_table();
    test_states();
    test_globals();
    test_messages();
    return check_summary();
}
