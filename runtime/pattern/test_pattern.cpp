// The pattern matcher: a table of pattern, text, flags and verdict, the
// captures and back-references, and pattern_substitute per operation.
#include "check.h"
#include <rt/pattern.h>
#include <rt/startup.h>
#include <stdlib.h>
#include <string.h>
#include <sys/times.h>

// Matching folds case unless DUALCASE is in the environment; the test sets
// and clears it by swapping environ.
static char *env_plain[] = { (char *)"X=1", nullptr };
static char *env_dual[] = { (char *)"DUALCASE=1", nullptr };

static void dualcase(bool on) { environ = on ? env_dual : env_plain; }

struct MatchCase {
    const char *pattern;
    const char *text;
    int flags;
    bool dual;     // DUALCASE set
    int want;      // 0 match, 1 no match
};

static const int P = FNM_PERIOD, PN = FNM_PATHNAME, NE = FNM_NOESCAPE;

static const MatchCase match_cases[] = {
    // plain characters, ? and *
    { "abc", "abc", 0, true, 0 },
    { "abc", "abd", 0, true, 1 },
    { "abc", "ab", 0, true, 1 },
    { "", "", 0, true, 0 },
    { "", "a", 0, true, 1 },
    { "a?c", "abc", 0, true, 0 },
    { "?", "", 0, true, 1 },
    { "*", "", 0, true, 0 },
    { "a*", "abc", 0, true, 0 },
    { "*c", "abc", 0, true, 0 },
    { "a*b*c", "axxbyyc", 0, true, 0 },
    { "a*b*c", "axxbyy", 0, true, 1 },
    { "**a", "xa", 0, true, 0 },
    // case folding and DUALCASE
    { "*.C", "file.c", 0, false, 0 },
    { "*.C", "file.c", 0, true, 1 },
    { "ABC", "abc", 0, false, 0 },
    { "[A-Z]", "Q", 0, false, 0 },
    { "[A-Z]", "q", 0, false, 0 },
    { "[a-z]", "Q", 0, false, 0 },
    { "[A-Z]", "q", 0, true, 1 },
    { "[A-Z]*", "readme", 0, false, 0 },
    { "[[:upper:]]", "q", 0, false, 0 },
    { "[[:upper:]]", "q", 0, true, 1 },
    { "[[:upper:]]", "Q", 0, true, 0 },
    { "[[:lower:]]", "Q", 0, false, 0 },
    { "[[:lower:]]", "Q", 0, true, 1 },
    { "[X]", "x", 0, false, 0 },
    // leading period and path names
    { "*", ".profile", P, true, 1 },
    { ".*", ".profile", P, true, 0 },
    { "?profile", ".profile", P, true, 1 },
    { "[.]profile", ".profile", P, true, 1 },
    { "*", ".profile", 0, true, 0 },
    { "a/*", "a/.x", PN | P, true, 1 },
    { "a/.*", "a/.x", PN | P, true, 0 },
    { "a/*", "a/.x", P, true, 0 },
    { "a*/b", "a/b", PN, true, 0 },
    { "a*/b", "ax/b", PN, true, 0 },
    { "a*/b", "ax/y/b", PN, true, 1 },
    { "a*/b", "ax/y/b", 0, true, 0 },
    { "a?b", "a/b", PN, true, 1 },
    { "a[/]b", "a/b", PN, true, 1 },
    { "a*", "a/b", PN, true, 1 },
    { "*x", "a.x", P, true, 0 },
    // bracket expressions
    { "[!a-c]", "d", 0, true, 0 },
    { "[!a-c]", "b", 0, true, 1 },
    { "[]x]", "]", 0, true, 0 },
    { "[]x]", "x", 0, true, 0 },
    { "[!]x]", "]", 0, true, 1 },
    { "[!]x]", "y", 0, true, 0 },
    { "[a-]", "-", 0, true, 0 },
    { "[-a]", "-", 0, true, 0 },
    { "[z-a]", "m", 0, true, 1 },
    { "[z-a]", "z", 0, true, 1 },
    { "[abc", "[abc", 0, true, 1 },
    { "[abc", "a", 0, true, 1 },
    { "[[:digit:]]x", "7x", 0, true, 0 },
    { "[[:alpha:][:digit:]]", "_", 0, true, 1 },
    { "[[:space:]]", " ", 0, true, 0 },
    { "[[:print:]]", " ", 0, true, 0 },
    { "[[:graph:]]", " ", 0, true, 1 },
    { "[[:xdigit:]]", "f", 0, true, 0 },
    { "[[:nosuch:]]", "a", 0, true, 1 },
    { "[[:alpha:]-z]", "-", 0, true, 1 },
    { "[[=a=]]", "a", 0, true, 0 },
    { "[[=a=]]", "b", 0, true, 1 },
    { "[[.a.]-c]", "b", 0, true, 0 },
    { "[a-[.c.]]", "b", 0, true, 0 },
    { "[[.ab.]]", "a", 0, true, 1 },
    { "[", "[", 0, true, 1 },
    // escapes
    { "\\*", "*", 0, true, 0 },
    { "\\*", "a", 0, true, 1 },
    { "a\\", "a", 0, true, 1 },
    { "a\\b", "a\\b", NE, true, 0 },
    { "\\(x\\)", "(x)", 0, true, 0 },
    // pattern groups
    { "@(foo|bar).c", "bar.c", 0, true, 0 },
    { "@(foo|bar).c", ".c", 0, true, 1 },
    { "@(foo|bar).c", "foobar.c", 0, true, 1 },
    { "*(ab)", "", 0, true, 0 },
    { "*(ab)", "abab", 0, true, 0 },
    { "*(ab)", "aba", 0, true, 1 },
    { "+(ab)", "", 0, true, 1 },
    { "+(ab)", "ab", 0, true, 0 },
    { "+(ab)", "ababab", 0, true, 0 },
    { "?(ab)c", "c", 0, true, 0 },
    { "?(ab)c", "abc", 0, true, 0 },
    { "?(ab)c", "ababc", 0, true, 1 },
    { "!(*.o)", "x.c", 0, true, 0 },
    { "!(*.o)", "x.o", 0, true, 1 },
    { "!(*)", "", 0, true, 1 },
    { "!(x)", "", 0, true, 0 },
    { "a!(b)c", "ac", 0, true, 0 },
    { "a!(b)c", "abc", 0, true, 1 },
    { "a!(b)c", "axc", 0, true, 0 },
    { "@(*a*&*b*)", "cab", 0, true, 0 },
    { "@(*a*&*b*)", "ca", 0, true, 1 },
    { "@(x|*a*&*b*)", "x", 0, true, 0 },
    { "*.@(c|h)", "a.b.c", 0, true, 0 },
    { "*.@(c|h)", "ab.c", 0, true, 0 },
    { "*.@(c|h)", "a.b.o", 0, true, 1 },
    { "*@(.c)", "a.c.c", 0, true, 0 },
    { "@(a|)b", "b", 0, true, 0 },
    { "+(a|b)c", "abbac", 0, true, 0 },
    { "*(|a)", "aa", 0, true, 0 },
    { "@(@(a|b)|c)x", "bx", 0, true, 0 },
    { "*(a*(b))", "abbab", 0, true, 0 },
    { "@(ab", "ab", 0, true, 1 },
    { "*(a)b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", 0, true, 1 },
    { "@(A)", "a", 0, false, 0 },
    // capture markers and back-references
    { "(a*)-\\1", "abc-abc", 0, true, 0 },
    { "(a*)-\\1", "abc-ab", 0, true, 1 },
    { "(a*)-\\1", "abc-abcd", 0, true, 1 },
    { "(ab)", "ab", 0, true, 0 },
    { "@(a|b)\\1", "aa", 0, true, 0 },
    { "@(a|b)\\1", "ab", 0, true, 1 },
    { "(*)x\\1", "yxy", 0, true, 0 },
    { "(*)x\\1", "yxz", 0, true, 1 },
    { "(A)\\1", "aA", 0, false, 0 },
    { "\\1", "1", 0, true, 0 },
    { "(x)\\1", "x\\1", NE, true, 0 },
    { "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\9", "abcdefghiji", 0, true, 0 },
    { "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\9", "abcdefghijj", 0, true, 1 },
    { "((((((((((x))))))))))-\\1", "x-x", 0, true, 0 },
};

static void test_match_table(void)
{
    char name[160];
    for (const MatchCase &c : match_cases) {
        strcpy(name, c.pattern);
        strcat(name, " / ");
        strcat(name, c.text);
        strcat(name, c.dual ? " (DUALCASE)" : "");
        test_case(name);
        dualcase(c.dual);
        CHECK_EQ(fnmatch(c.pattern, c.text, c.flags), c.want);
    }
    dualcase(true);
    test_case("null pattern");
    CHECK_EQ(fnmatch(nullptr, "a", 0), 2);
}

// Patterns from variables and files may nest without limit: past the bound
// they fail to match instead of running out of stack.
static void test_depth_bound(void)
{
    test_case("deep nesting");
    const int levels = 20000;
    char *pat = (char *)malloc(levels * 3 + 8);
    char *p = pat;
    for (int i = 0; i < levels; i++) {
        *p++ = '@';
        *p++ = '(';
    }
    *p++ = 'a';
    for (int i = 0; i < levels; i++)
        *p++ = ')';
    *p = 0;
    CHECK_EQ(fnmatch(pat, "a", 0), 1);
    free(pat);

    test_case("long repetition");
    char *text = (char *)malloc(100001);
    memset(text, 'a', 100000);
    text[100000] = 0;
    CHECK_EQ(fnmatch("*(a)", text, 0), 1);   // deeper than the bound
    CHECK_EQ(fnmatch("*a", text, 0), 0);
    text[300] = 0;
    CHECK_EQ(fnmatch("*(a)", text, 0), 0);   // well within it
    free(text);

    test_case("shallow nesting still matches");
    CHECK_EQ(fnmatch("@(@(@(@(@(a)))))", "a", 0), 0);
}

static void capture_text(const PatternCapture *c, char *out)
{
    out[0] = 0;
    if (!c->start || !c->last)
        strcpy(out, "<unset>");
    else if (c->last >= c->start) {
        memcpy(out, c->start, (size_t)(c->last - c->start) + 1);
        out[c->last - c->start + 1] = 0;
    }
}

struct CaptureCase {
    const char *pattern;
    const char *text;
    const char *want[3];   // captures 1 to 3
};

static const CaptureCase capture_cases[] = {
    { "(a*)-(*)", "abc-xyz", { "abc", "xyz", "<unset>" } },
    { "x@(b|c)y", "xcy", { "c", "<unset>", "<unset>" } },
    { "+(ab)c", "ababc", { "abab", "<unset>", "<unset>" } },
    { "*(x)y", "y", { "<unset>", "<unset>", "<unset>" } },
    { "@(a(b)c)d", "abcd", { "abc", "b", "<unset>" } },
    { "(a)()(c)", "ac", { "a", "", "c" } },
    { "@(x|y)@(1|2)", "y2", { "y", "2", "<unset>" } },
};

static void test_captures(void)
{
    dualcase(true);
    for (const CaptureCase &c : capture_cases) {
        test_case(c.pattern);
        PatternCapture caps[PATTERN_CAPTURES];
        CHECK_EQ(pattern_match(c.pattern, c.text, 0, caps), 0);
        for (int i = 0; i < 3; i++) {
            char got[64];
            capture_text(&caps[i], got);
            CHECK_STR(got, c.want[i]);
        }
    }
    test_case("prefix match");
    PatternCapture caps[PATTERN_CAPTURES];
    CHECK_EQ(pattern_match_prefix("(a*)", "abcdef", 3, caps, 0), 0);
    char got[64];
    capture_text(&caps[0], got);
    CHECK_STR(got, "abc");
    CHECK_EQ(pattern_match_prefix("abc", "abcdef", 2, nullptr, 0), 1);
    CHECK_EQ(pattern_match_captures("a(?)c", "abc", caps, 0), 0);
    capture_text(&caps[0], got);
    CHECK_STR(got, "b");
}

struct SubstCase {
    const char *text, *pattern, *replacement;
    int op;
    const char *want;   // null: no result
};

static const SubstCase subst_cases[] = {
    { "hello", "l", "L", PAT_SUB_FIRST, "heLlo" },
    { "hello", "l", "L", PAT_SUB_ALL, "heLLo" },
    { "a.b.c", "*.", "", PAT_SUB_PREFIX, "c" },
    { "a.b.c", ".*", "", PAT_SUB_SUFFIX, "a" },
    { "abc", "@(b)", "[\\1]", PAT_SUB_FIRST, "a[b]c" },
    { "ab", "?(x)", "-", PAT_SUB_ALL, "-a-b" },
    { "ab", "?(x)", "-", PAT_SUB_FIRST, "-ab" },
    { "abc", "x*", "", PAT_SUB_PREFIX, nullptr },
    { "abc", "x", "y", PAT_SUB_FIRST, nullptr },
    { "abc", "x", "y", PAT_SUB_ALL, nullptr },
    { "abc", "x", "y", 7, nullptr },
    { "abc", "a", "y", 64, nullptr },
    { "aaa", "a", "aa", PAT_SUB_ALL, "aaaaaa" },
    { "abcabc", "b*", "X", PAT_SUB_FIRST, "aX" },
    { "key=value", "(*)=(*)", "\\2=\\1", PAT_SUB_FIRST, "value=key" },
    { "abc", "", "_", PAT_SUB_FIRST, "_bc" },
    { "abc", "*", "", PAT_SUB_PREFIX, "" },
    { "a-b-c", "-", "\\\\", PAT_SUB_ALL, "a\\\\b\\\\c" },
    { "x.tar.gz", ".*", ".zip", PAT_SUB_SUFFIX, "x.zip" },
    { "x.tar.gz", "*.", "", PAT_SUB_PREFIX, "gz" },
    { "ABC", "b", "x", PAT_SUB_FIRST, "AxC" },
};

static void test_substitute(void)
{
    dualcase(false);
    for (const SubstCase &c : subst_cases) {
        test_case(c.text);
        char *r = pattern_substitute(c.text, c.pattern, c.replacement, c.op);
        if (!c.want)
            CHECK(r == nullptr);
        else
            CHECK_STR(r ? r : "<null>", c.want);
        free(r);
    }
    test_case("null string");
    CHECK(pattern_substitute(nullptr, "a", "b", 0) == nullptr);
    dualcase(true);
}

// Star groups over long texts: the walk remembers what failed, so a text
// that no split can match is rejected in polynomial time instead of trying
// every split (2^n of them for "*(*)x").  The elapsed-time bound only
// guards against a hang; each case answers in milliseconds.
struct LongTextCase {
    const char *pattern;
    int length;          // of a text of 'a's
    const char *tail;    // appended to the 'a's
    int want;
};

static const LongTextCase long_text_cases[] = {
    { "*(*)x", 30, "", 1 },
    { "*(*)x", 1000, "", 1 },
    { "*(*)x", 10000, "", 1 },
    { "*(*)x", 1000, "x", 0 },
    { "+(*)x", 1000, "", 1 },
    { "*(a*)x", 1000, "", 1 },
    { "*(a*)x", 600, "bx", 0 },
    { "*(*(a)*(a))x", 60, "", 1 },
    { "*(a|aa)b", 1000, "", 1 },
    { "!(*(a))x", 1000, "", 1 },
    { "@(*(a|aa)|*(*a))b", 1000, "", 1 },
    // With a back-reference nothing is remembered, and the result stays.
    { "(a)*(a)\\1", 500, "", 0 },
};

static void test_long_texts(void)
{
    dualcase(true);
    for (const LongTextCase &c : long_text_cases) {
        char name[64];
        strcpy(name, c.pattern);
        strcat(name, c.tail[0] ? " on a...tail" : " on a...");
        test_case(name);
        size_t tail = strlen(c.tail);
        char *text = (char *)malloc((size_t)c.length + tail + 1);
        memset(text, 'a', (size_t)c.length);
        memcpy(text + c.length, c.tail, tail + 1);
        struct tms tm;
        clock_t start = times(&tm);
        CHECK_EQ(fnmatch(c.pattern, text, 0), c.want);
        // A guard against exponential time, not a measure of speed: the
        // ceiling is high enough for a machine under heavy load.
        CHECK(times(&tm) - start < 3000);   // 1/100 s ticks
        free(text);
    }

    // A match found after many remembered failures (the first alternative
    // fails for every split) keeps the captures the plain walk gives.
    test_case("captures after remembered failures");
    char text[202];
    memset(text, 'a', 200);
    strcpy(text + 200, "b");
    PatternCapture caps[PATTERN_CAPTURES];
    CHECK_EQ(pattern_match("@(*(*)x|+(a)(b))", text, 0, caps), 0);
    char got[220];
    capture_text(&caps[0], got);
    CHECK_STR(got, text);
    capture_text(&caps[1], got);
    CHECK_STR(got, "<unset>");
    capture_text(&caps[2], got);
    CHECK_EQ(strlen(got), 200);
    capture_text(&caps[3], got);
    CHECK_STR(got, "b");
}

static void test_helpers(void)
{
    test_case("expand_submatches");
    const char *text = "hello world";
    PatternCapture caps[PATTERN_CAPTURES] = {};
    caps[0].start = text;
    caps[0].last = text + 4;
    caps[1].start = text + 6;
    caps[1].last = text + 10;
    caps[2].start = text + 3;
    caps[2].last = text + 2;   // empty
    char *r = expand_submatches("<\\2 \\1>\\3\\4\\x\\", caps);
    CHECK_STR(r, "<world hello>\\x\\");
    free(r);
    r = expand_submatches("\\1\\1", caps);
    CHECK_STR(r, "hellohello");
    free(r);

    test_case("string_splice");
    r = string_splice("abcdef", 2, 3, "XY", 2);
    CHECK_STR(r, "abXYf");
    free(r);
    r = string_splice("abc", 0, 0, "Z", 1);
    CHECK_STR(r, "Zabc");
    free(r);
    r = string_splice("abc", 1, 1, nullptr, 5);
    CHECK_STR(r, "ac");
    free(r);
    r = string_splice("abc", 3, 9, "!!", 1);
    CHECK_STR(r, "abc!");
    free(r);
}

int main(int, char **, char **)
{
    test_match_table();
    test_depth_bound();
    test_captures();
    test_long_texts();
    test_substitute();
    test_helpers();
    return check_summary();
}
