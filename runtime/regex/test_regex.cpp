// Regular expressions: compile errors, matching (leftmost-longest and
// first-success), substitution, error texts and the yes/no test.
#include "check.h"
#include "rx_impl.h"
#include <stdlib.h>
#include <string.h>
#include <sys/times.h>

struct CompileCase {
    const char *pattern;
    int cflags;
    int code;
};

static const CompileCase compile_cases[] = {
    {"a{2,1}", REG_EXTENDED, REG_BADBR},
    {"a{256}", REG_EXTENDED, REG_BADBR},
    {"a{,3}", REG_EXTENDED, REG_BADBR},
    {"a{2", REG_EXTENDED, REG_EBRACE},
    {"a{2x}", REG_EXTENDED, REG_BADBR},
    {"a{255}", REG_EXTENDED, 0},
    {"()", REG_EXTENDED, REG_BADPAT},
    {"(a", REG_EXTENDED, REG_EPAREN},
    {"a)", REG_EXTENDED, 0},
    {"[z-a]", REG_EXTENDED, REG_ERANGE},
    {"[[:nosuch:]]", REG_EXTENDED, REG_ECTYPE},
    {"[[:alpha:]", REG_EXTENDED, REG_EBRACK},
    {"[[:alpha", REG_EXTENDED, REG_EBRACK},
    {"[[.ab.]]", REG_EXTENDED, REG_ECOLLATE},
    {"[abc", REG_EXTENDED, REG_EBRACK},
    {"ab\\", REG_EXTENDED, REG_EESCAPE},
    {"*a", REG_EXTENDED, REG_BADRPT},
    {"a**", REG_EXTENDED, REG_BADRPT},
    {"^*", REG_EXTENDED, REG_BADRPT},
    {"a|+", REG_EXTENDED, REG_BADRPT},
    {"(a)\\2", REG_EXTENDED, REG_ESUBREG},
    {"(a\\1)", REG_EXTENDED, REG_ESUBREG},
    {"\\(a\\)\\2", 0, REG_ESUBREG},
    {"\\(a", 0, REG_EPAREN},
    {"a\\)", 0, REG_EPAREN},
    {"\\(\\)", 0, REG_BADPAT},
    {"a\\{2", 0, REG_EBRACE},
    {"a\\{2,1\\}", 0, REG_BADBR},
    {"\\{2\\}", 0, REG_BADRPT},
    {"a**", 0, REG_BADRPT},
    {"*a", 0, 0},
    {"^*a", 0, 0},
    {"", 0, 0},
    {"", REG_EXTENDED, 0},
};

static void test_compile_errors(void)
{
    for (const CompileCase &c : compile_cases) {
        test_case(c.pattern);
        regex_t re;
        int rc = regcomp(&re, c.pattern, c.cflags);
        CHECK_EQ(rc, c.code);
        if (rc == 0)
            regfree(&re);
        else
            CHECK(re.re_blocks == nullptr);
    }
    test_case("null pattern");
    regex_t re;
    CHECK_EQ(regcomp(&re, nullptr, 0), REG_EINTERNAL);
}

struct MatchCase {
    const char *pattern;
    int cflags;
    const char *subject;
    int eflags;
    int nmatch;
    const char *want;   // "(so,eo)" per entry, or "nomatch"
};

#define E REG_EXTENDED
static const MatchCase match_cases[] = {
    {"a|ab", E, "abc", 0, 1, "(0,2)"},
    {"a|ab", E, "abc", 0, 0, "match"},
    {"^a", E, "abc", REG_NOTBOL, 1, "nomatch"},
    {"^a", E, "abc", 0, 1, "(0,1)"},
    {"c$", E, "abc", REG_NOTEOL, 1, "nomatch"},
    {"(a*)*", E, "b", 0, 2, "(0,0)(0,0)"},
    {"(a*)+", E, "aab", 0, 2, "(0,2)(0,2)"},
    {"(a|b)*c", E, "xabac", 0, 2, "(1,5)(3,4)"},
    {"(ab|a)(bc|c)", E, "abc", 0, 3, "(0,3)(0,2)(2,3)"},
    {"x(a|(b))*y", E, "xbay", 0, 3, "(0,4)(2,3)(-1,-1)"},
    {"(wee|week)(knights|night)", E, "weeknights", 0, 3, "(0,10)(0,3)(3,10)"},
    {"a+", E, "baaac", 0, 1, "(1,4)"},
    {"a{2,3}", E, "aaaa", 0, 1, "(0,3)"},
    {"a{2}", E, "a", 0, 1, "nomatch"},
    {"(ab){2}", E, "xababab", 0, 2, "(1,5)(3,5)"},
    {"(a|ab){0,255}c", E, "ababac", 0, 1, "(0,6)"},
    {"x{0,3}", E, "xxxxx", 0, 1, "(0,3)"},
    {"(.)\\1", E, "abccd", 0, 2, "(2,4)(2,3)"},
    {"\\(a*\\)b\\1", 0, "aabaa", 0, 2, "(0,5)(0,2)"},
    {"\\(a*\\)b\\1", 0, "aaba", 0, 2, "(1,4)(1,2)"},
    {"a{2}", 0, "xa{2}", 0, 1, "(1,5)"},
    {"a\\{2\\}", 0, "aaa", 0, 1, "(0,2)"},
    {"*a", 0, "b*a", 0, 1, "(1,3)"},
    {"a|b", 0, "a|b", 0, 1, "(0,3)"},
    {"a\\+", 0, "baa", 0, 1, "(1,3)"},
    {"^*", 0, "*x", 0, 1, "(0,1)"},
    {"a$b", 0, "a$b", 0, 1, "(0,3)"},
    {"a^b", 0, "a^b", 0, 1, "(0,3)"},
    {"a)", E, "xa)", 0, 1, "(1,3)"},
    {"[]a]+", E, "x]a]y", 0, 1, "(1,4)"},
    {"[a-]+", E, "x-a-y", 0, 1, "(1,4)"},
    {"[^]a]+", E, "]]bcd", 0, 1, "(2,5)"},
    {"[[:digit:][:upper:]]+", E, "abC12d", 0, 1, "(2,5)"},
    {"[[:space:]]", E, "a\tb", 0, 1, "(1,2)"},
    {"[[.-.]a]+", E, "b-a-", 0, 1, "(1,4)"},
    {"[[=e=]]", E, "abe", 0, 1, "(2,3)"},
    {"[a\\]+", E, "x\\a", 0, 1, "(1,3)"},
    {"[^a]", E, "a\n", 0, 1, "(1,2)"},
    {"[^a]", E | REG_NEWLINE, "a\n", 0, 1, "nomatch"},
    {"abc", E | REG_ICASE, "xABC", 0, 1, "(1,4)"},
    {"[a-c]+", E | REG_ICASE, "xBaC", 0, 1, "(1,4)"},
    {"(a)\\1", E | REG_ICASE, "aA", 0, 2, "(0,2)(0,1)"},
    {"a.c", E, "a\nc", 0, 1, "(0,3)"},
    {"a.c", E | REG_NEWLINE, "a\nc", 0, 1, "nomatch"},
    {"^b", E | REG_NEWLINE, "a\nb", 0, 1, "(2,3)"},
    {"^b", E, "a\nb", 0, 1, "nomatch"},
    {"a$", E | REG_NEWLINE, "a\nb", 0, 1, "(0,1)"},
    {"a$", E, "a\nb", 0, 1, "nomatch"},
    {"\\<b", E, "ab b", 0, 1, "(3,4)"},
    {"a\\>", E, "ab a", 0, 1, "(3,4)"},
    {"\\<a", E, "a", REG_NOTBOL, 1, "nomatch"},
    {"", E, "abc", 0, 1, "(0,0)"},
    {"", 0, "", 0, 1, "(0,0)"},
    {"x*", E, "abc", 0, 1, "(0,0)"},
    {"b", E, "abc", 0, 3, "(1,2)(-1,-1)(-1,-1)"},
    {"z", E, "abc", 0, 2, "nomatch"},
    {"(a)|b", E, "b", 0, 2, "(0,1)(-1,-1)"},
    {"a.*b", E, "xaybzb", 0, 1, "(1,6)"},
    {"a[^b]*b", E, "xaybzb", 0, 1, "(1,4)"},
    {"(a|b|c)+d", E, "abcabd", 0, 2, "(0,6)(4,5)"},
    {"hello|help", E, "xhelp", 0, 1, "(1,5)"},
    {"(foo)?bar", E, "foobar", 0, 2, "(0,6)(0,3)"},
    {"(foo)?bar", E, "bar", 0, 2, "(0,3)(-1,-1)"},
    {"(x?)b", E, "ab", 0, 2, "(1,2)(1,1)"},
    {"a*b|c", E, "xxc", 0, 1, "(2,3)"},
    {"(a|b?)c", E, "xc", 0, 2, "(1,2)(1,1)"},
    {"x{0}y", E, "zy", 0, 1, "(1,2)"},
    {"[0-9]{3}-[0-9]{4}", E, "call 12-3 555-1234", 0, 1, "(10,18)"},
    {"(ab|cd)+e$", E, "abe cdabe", 0, 2, "(4,9)(6,8)"},
    {"q$", E | REG_NEWLINE, "aq\nq", 0, 1, "(1,2)"},
    {"ab", E | REG_WHOLE, "abc", 0, 1, "nomatch"},
    {"ab", E | REG_WHOLE, "xab", 0, 1, "nomatch"},
    {"a|ab", E | REG_WHOLE, "ab", 0, 1, "(0,2)"},
};
#undef E

static void format_match(char *out, int rc, int nmatch, const regmatch_t *m)
{
    if (rc == REG_NOMATCH) {
        strcpy(out, "nomatch");
        return;
    }
    if (rc != 0) {
        strcpy(out, "error");
        return;
    }
    if (nmatch == 0) {
        strcpy(out, "match");
        return;
    }
    out[0] = 0;
    for (int i = 0; i < nmatch; i++) {
        char *p = out + strlen(out);
        *p++ = '(';
        int pair[2] = {m[i].rm_so, m[i].rm_eo};
        for (int v : pair) {
            if (v < 0) {
                *p++ = '-';
                v = -v;
            }
            char d[12];
            int n = 0;
            do
                d[n++] = (char)('0' + v % 10);
            while ((v /= 10));
            while (n)
                *p++ = d[--n];
            *p++ = ',';
        }
        p[-1] = ')';
        *p = 0;
    }
}

enum MatchCheck { CHECK_POINTERS = 1, CHECK_WITHOUT_ENTRIES = 2 };

// Compiles and runs one case and compares the match entries; with the extra
// checks, also the entries' pointer form, or that a run asking for no
// entries gives the same verdict.
static void run_match_case(const MatchCase &c, int extra)
{
    test_case(c.pattern);
    regex_t re;
    int rc = regcomp(&re, c.pattern, c.cflags);
    CHECK_EQ(rc, 0);
    if (rc)
        return;
    regmatch_t m[10];
    rc = regexec(&re, c.subject, (size_t)c.nmatch, m, c.eflags);
    char got[200];
    format_match(got, rc, c.nmatch, m);
    CHECK_STR(got, c.want);
    if ((extra & CHECK_POINTERS) && rc == 0 && c.nmatch > 0)
        CHECK(m[0].rm_sp == c.subject + m[0].rm_so && m[0].rm_ep == c.subject + m[0].rm_eo);
    if (extra & CHECK_WITHOUT_ENTRIES)
        CHECK_EQ(regexec(&re, c.subject, 0, nullptr, c.eflags), rc);
    regfree(&re);
}

static void test_match_table(void)
{
    for (const MatchCase &c : match_cases)
        run_match_case(c, CHECK_POINTERS);
}

// The code page's letters, by the runtime's class and case tables: 0x80
// is an upper-case letter paired with 0x87, 0x81 with 0x9A and 0x82 with
// 0x90; 0x83 is a lower-case letter without a partner; 0x9B is punctuation
// and 0xB0 printable only.
#define E REG_EXTENDED
#define I REG_ICASE
static const MatchCase code_page_cases[] = {
    {"[[:alpha:]]+", E, "1\x80\x87" "b2", 0, 1, "(1,4)"},
    {"[[:alpha:]]", E, "\xb0\x9b" "a", 0, 1, "(2,3)"},
    {"[[:upper:]]", E, "a\x87\x80", 0, 1, "(2,3)"},
    {"[[:lower:]]", E, "A\x80\x87", 0, 1, "(2,3)"},
    {"[[:alnum:]]+", E, "-\x83" "9\x9a-", 0, 1, "(1,4)"},
    {"[[:print:]]+", E, "\x01\x80\xb0 x\x7f", 0, 1, "(1,5)"},
    {"[[:graph:]]+", E, "\xb0\x80\x9b" "a\xb0", 0, 1, "(1,4)"},
    {"[[:punct:]]", E, "a\x80\x9b", 0, 1, "(2,3)"},
    {"[^[:alpha:]]", E, "\x80\x87\xb0", 0, 1, "(2,3)"},
    {"\x80", E | I, "a\x87", 0, 1, "(1,2)"},
    {"\x87+", E | I, "x\x80\x87\x80", 0, 1, "(1,4)"},
    {"x\x80y", E | I, "X\x87Y", 0, 1, "(0,3)"},
    {"x\x80y", E, "x\x87y", 0, 1, "nomatch"},
    {"[\x80]", E | I, "\x87", 0, 1, "(0,1)"},
    {"[\x81-\x82]+", E | I, "x\x9a\x90", 0, 1, "(1,3)"},
    {"[[:upper:]]+", E | I, "1\x87\x80", 0, 1, "(1,3)"},
    {"\x83", E | I, "\x83", 0, 1, "(0,1)"},
    {"(\x80)\\1", E | I, "\x80\x87", 0, 2, "(0,2)(0,1)"},
    {"\\<x", E, "\x80x x", 0, 1, "(3,4)"},
    {"\x80\\>", E, "\x80\x87 \x80", 0, 1, "(3,4)"},
    {"\\<\x9b", E, "a\x9b", 0, 1, "nomatch"},
};
#undef I
#undef E

static void test_code_page_classes(void)
{
    for (const MatchCase &c : code_page_cases)
        run_match_case(c, CHECK_POINTERS | CHECK_WITHOUT_ENTRIES);
}

// Where the search skips start positions: by the required literal and its
// offset from the match start, by the line a match must lie on, by line
// starts and by the characters a match can start with.
#define E REG_EXTENDED
#define NL REG_NEWLINE
static const MatchCase skip_cases[] = {
    {"[0-9]{3}-[0-9]{4}", E, "12-3456 555-1234", 0, 1, "(8,16)"},
    {"[0-9]{3}-[0-9]{4}", E, "1234-56789", 0, 1, "(1,9)"},
    {"[0-9]{3}-[0-9]{4}", E, "12-34 1-2345 999-12", 0, 1, "nomatch"},
    {"a.{2,4}-b", E, "a-b axx-b", 0, 1, "(4,9)"},
    {"(beta|gamma)+ delta", E | NL, "beta x\ngamma delta", 0, 2, "(7,18)(7,12)"},
    {"(beta|gamma)+ delta", E | NL, "beta\n delta", 0, 1, "nomatch"},
    {"(beta|gamma)+ delta", E, "betagammabeta delta", 0, 2, "(0,19)(9,13)"},
    {"a.*b", E | NL, "a\nxb\nab", 0, 1, "(5,7)"},
    {"a.*b", E, "a\nxb", 0, 1, "(0,4)"},
    {"a[^x]*b", E | NL, "a\nb", 0, 1, "nomatch"},
    {"a[^x]*b", E, "a\nb", 0, 1, "(0,3)"},
    {"a[\n]b", E | NL, "xa\nb", 0, 1, "(1,4)"},
    {"x\ny", E | NL, "ax\ny", 0, 1, "(1,4)"},
    {"[a\n]+xy", E | NL, "a\nxy", 0, 1, "(0,4)"},
    {"(a|\n)+xy", E | NL, "a\nxy", 0, 2, "(0,4)(1,2)"},
    {"^From: ab", E | NL, "xFrom: ab\nFrom: ab", 0, 1, "(10,18)"},
    {"^From: ab", E | NL, "From: ab", REG_NOTBOL, 1, "nomatch"},
    {"^ab", E | NL, "ab\nab", REG_NOTBOL, 1, "(3,5)"},
    {"^ab", E | NL, "xab\n\nab", 0, 1, "(5,7)"},
    {"^[a-z]+$", E | NL, "A1\nabc\nx", 0, 1, "(3,6)"},
    {"x*ab", E, "xxaxab", 0, 1, "(3,6)"},
    {"error", E | REG_ICASE, "An ERROR here", 0, 1, "(3,8)"},
    {"x-ray", E | REG_ICASE, "an X-RAY", 0, 1, "(3,8)"},
    {"error", E | REG_ICASE, "eRr ERRor", 0, 1, "(4,9)"},
    {"ab|cd", E | REG_ICASE, "aC cD", 0, 1, "(3,5)"},
    {"x(y)", E, "xx xy", 0, 2, "(3,5)(4,5)"},
    {"alpha|omega", E, "the Omega omega", 0, 1, "(10,15)"},
    {"alpha|omega", E, "al om alomegalpha", 0, 1, "(8,13)"},
    {"(ab|ca)+x", E, "ab cx caabx", 0, 2, "(6,11)(8,10)"},
    {"(ab|ca)*x", E, "ab cx", 0, 2, "(4,5)(-1,-1)"},
    {"(a|b)c$", E, "ac bc", 0, 2, "(3,5)(3,4)"},
    {"$", E, "abc", 0, 1, "(3,3)"},
    {"b$", E | NL, "ab\ncb", 0, 1, "(1,2)"},
    {"\\<dog\\>", E, "dogs hotdog dog", 0, 1, "(12,15)"},
    {"aaab", E, "aaaaaaab", 0, 1, "(4,8)"},
    {"ab(c|d)*ab", E, "ab ab abcab", 0, 2, "(6,11)(8,9)"},
    {"(x)(y)?z12", E, "xz1 xz12", 0, 3, "(4,8)(4,5)(-1,-1)"},
    {"q\\.b", 0, "qab q.b", 0, 1, "(4,7)"},
};
#undef NL
#undef E

static void test_skip_table(void)
{
    for (const MatchCase &c : skip_cases)
        run_match_case(c, CHECK_WITHOUT_ENTRIES);
}

// A literal at every offset and alignment of a subject longer than the
// scans' blocks, among near misses, ending right at the terminator or cut
// off by it.
static void test_literal_positions(void)
{
    const char *lits[] = {"quick brown fox", "ab", "zz", "x-y"};
    static char buf[200];
    for (const char *lit : lits) {
        test_case(lit);
        regex_t re;
        CHECK_EQ(regcomp(&re, lit, REG_EXTENDED), 0);
        size_t len = strlen(lit);
        int bad = 0;
        for (int align = 0; align < 16; align++) {
            for (int at = 0; at < 60; at++) {
                char *s = buf + align;
                // Filler made of the literal's own bytes, never the literal.
                for (int i = 0; i < at + 10; i++)
                    s[i] = lit[(i * 7) % len] == lit[0] ? lit[len - 1] : lit[(i * 7) % len];
                if (len == 2 && lit[0] == lit[1])
                    for (int i = 0; i < at + 10; i++)
                        s[i] = i & 1 ? 'z' : 'y';
                memcpy(s + at, lit, len);
                int end = at + (int)len + (at & 1 ? 0 : 3);
                s[end] = 0;
                regmatch_t m[1];
                int rc = regexec(&re, s, 1, m, 0);
                // The filler may contain the literal earlier only by accident.
                const char *want = strstr(s, lit);
                if (rc != 0 || m[0].rm_so != want - s || m[0].rm_eo != want - s + (int)len)
                    bad++;
                s[at + len - 1] = 0;
                if (regexec(&re, s, 0, nullptr, 0) != (strstr(s, lit) ? 0 : REG_NOMATCH))
                    bad++;
            }
        }
        CHECK_EQ(bad, 0);
        regfree(&re);
    }
    // Old bytes after the terminator, in the same aligned block, are no match.
    test_case("bytes past the terminator");
    static char block[48] __attribute__((aligned(16)));
    regex_t re;
    CHECK_EQ(regcomp(&re, "ab", REG_EXTENDED), 0);
    int bad = 0;
    for (int k = 0; k < 44; k++) {
        memset(block, 'x', sizeof block);
        block[k] = 0;
        memcpy(block + k + 1, "ab", 2);
        if (regexec(&re, block, 0, nullptr, 0) != REG_NOMATCH)
            bad++;
    }
    CHECK_EQ(bad, 0);
    regfree(&re);
}

// Each expression P matched as it is and as ".{0}(P)", which has no
// required literal and no first characters, so the search tries every
// position: results, sub-matches included, must be the same.
static void test_skip_against_full_search(void)
{
    static const char *const patterns[] = {
        "error", "ab", "aab", "abab", "a.b", "a[^x]b", "ba*b", "b+ab", "x?ab", "^ab", "^a*b$",
        "a$", "$", "^", "b(a|ba)ab", "(ab|a)(bc|c)", "[ab]{2,3}c", "(x|y)*ab", "ab|ba",
        "c.*ab", "[0-9]+-a", "ba{0,2}c", "(a)(b)?c", "\\<ab", "ab\\>", "[[:space:]]a", "a\nb",
        "[^a]ab", "(^a|b)c", "b(^|a)c", "c(a$|b)", "..ab", "a.{2,4}c", "[0-9]{3}-[0-9]{2}",
        "(a|ab)(c|bcd)(d*)", "(beta|gamma)+ delta", "x*", "(ab|ca)+x", "abc|bx|ca",
        "(ab|ba)*c", "(ab|b)c", "\\<(ab|ba)", "a(b)", "a(b|c)", "(a)(b)", "a\\>b", "ab?",
    };
    static const int flags[] = {REG_EXTENDED, REG_EXTENDED | REG_NEWLINE,
                                REG_EXTENDED | REG_ICASE, REG_EXTENDED | REG_NEWLINE | REG_ICASE};
    static const char alphabet[] = "abcxyAB \n-0123";
    unsigned seed = 11;
    for (const char *p : patterns) {
        test_case(p);
        int bad = 0;
        for (int fl : flags) {
            regex_t plain, full;
            char wrapped[100];
            strcpy(wrapped, ".{0}(");
            strcat(wrapped, p);
            strcat(wrapped, ")");
            CHECK_EQ(regcomp(&plain, p, fl), 0);
            CHECK_EQ(regcomp(&full, wrapped, fl), 0);
            size_t ng = plain.re_nsub + 1;
            for (int round = 0; round < 150; round++) {
                char s[80];
                seed = seed * 1103515245u + 12345u;
                int n = (int)((seed >> 16) % (round & 7 ? 24 : 70));
                for (int i = 0; i < n; i++) {
                    seed = seed * 1103515245u + 12345u;
                    s[i] = alphabet[(seed >> 16) % (sizeof alphabet - 1)];
                }
                s[n] = 0;
                // Plant the expression's plain characters somewhere half the time.
                if (round & 1 && n > 4) {
                    int at = (int)((seed >> 20) % (unsigned)(n - 3));
                    for (const char *q = p; *q && at < n; q++)
                        if (!strchr("\\[]()|*+?{}.^$", *q))
                            s[at++] = *q;
                }
                int ef = round % 3 == 0 ? REG_NOTBOL : 0;
                regmatch_t a[8], b[9];
                int ra = regexec(&plain, s, ng, a, ef);
                int rb = regexec(&full, s, ng + 1, b, ef);
                bool same = ra == rb && regexec(&plain, s, 0, nullptr, ef) == ra;
                if (same && ra == 0) {
                    same = a[0].rm_so == b[0].rm_so && a[0].rm_eo == b[0].rm_eo;
                    for (size_t g = 1; g < ng; g++)
                        same = same && a[g].rm_so == b[g + 1].rm_so && a[g].rm_eo == b[g + 1].rm_eo;
                }
                if (!same)
                    bad++;
            }
            regfree(&plain);
            regfree(&full);
        }
        CHECK_EQ(bad, 0);
    }
}

// A literal run longer than one string node holds.
static void test_long_literal(void)
{
    test_case("300-character literal");
    char pat[301], subj[310];
    for (int i = 0; i < 300; i++)
        pat[i] = (char)('a' + i % 26);
    pat[300] = 0;
    strcpy(subj, "xyz");
    strcat(subj, pat);
    regex_t re;
    CHECK_EQ(regcomp(&re, pat, 0), 0);
    regmatch_t m[1];
    CHECK_EQ(regexec(&re, subj, 1, m, 0), 0);
    CHECK_EQ(m[0].rm_so, 3);
    CHECK_EQ(m[0].rm_eo, 303);
    subj[200] = '!';
    CHECK_EQ(regexec(&re, subj, 1, m, 0), REG_NOMATCH);
    regfree(&re);
}

// Long subjects: the backtracking stack grows as needed, and real
// exhaustion is error 18.
static void test_long_subject(void)
{
    const int n = 100000;
    char *s = (char *)malloc(n + 2);
    for (int i = 0; i < n; i++)
        s[i] = (char)('a' + i % 3);
    s[n] = 'z';
    s[n + 1] = 0;
    struct { const char *pattern; int so, eo; } cases[] = {
        {".*", 0, n + 1},
        {"(.)*z", 0, n + 1},
        {"(a|b|c)*z", 0, n + 1},
        {"(abc)*", 0, n - n % 3},
        {".*z$", 0, n + 1},
        {"[^z]*", 0, n},
    };
    for (auto &c : cases) {
        test_case(c.pattern);
        regex_t re;
        CHECK_EQ(regcomp(&re, c.pattern, REG_EXTENDED), 0);
        regmatch_t m[2];
        CHECK_EQ(regexec(&re, s, 2, m, 0), 0);
        CHECK_EQ(m[0].rm_so, c.so);
        CHECK_EQ(m[0].rm_eo, c.eo);
        CHECK_EQ(regexec(&re, s, 0, nullptr, 0), 0);
        regfree(&re);
    }
    free(s);

    test_case("exhaustion");
    const int big = 1000000;
    s = (char *)malloc(big + 1);
    memset(s, 'a', big);
    s[big] = 0;
    regex_t re;
    CHECK_EQ(regcomp(&re, "((a|b)(a|b))*(y|z)", REG_EXTENDED), 0);
    regmatch_t m[1];
    CHECK_EQ(regexec(&re, s, 1, m, 0), REG_ESTACK);
    char buf[100];
    regerror(REG_ESTACK, &re, buf, sizeof buf);
    CHECK_STR(buf, "backtrack stack overflow: expression generates too many alternatives");
    regfree(&re);
    free(s);
}

// Nested repetitions over long subjects: a state of the loops (or of a
// join of alternatives) met again is not walked again, so what took time
// exponential in the subject's length, or in the pattern's, answers at
// once, with the same match.  The elapsed-time bound only guards against a
// hang.
struct NestedCase {
    const char *pattern;
    const char *fill;    // repeated count times, then tail
    int count;
    const char *tail;
    const char *want;    // entries 0 and 1
};

// Groups of alternatives that all match empty, one after another: every
// way through them meets at the same state.
#define EMPTY4 "(|||)"
#define EMPTY4_13 EMPTY4 EMPTY4 EMPTY4 EMPTY4 EMPTY4 EMPTY4 EMPTY4 EMPTY4 EMPTY4 EMPTY4 EMPTY4 EMPTY4 EMPTY4
#define EMPTY_A "(|a|)"
#define EMPTY_A_16 EMPTY_A EMPTY_A EMPTY_A EMPTY_A EMPTY_A EMPTY_A EMPTY_A EMPTY_A \
                   EMPTY_A EMPTY_A EMPTY_A EMPTY_A EMPTY_A EMPTY_A EMPTY_A EMPTY_A

static const NestedCase nested_cases[] = {
    {"(" EMPTY4_13 ")+x", "a", 4, "cbx", "(6,7)(6,6)"},
    {EMPTY4_13 "x", "a", 4, "cbx", "(6,7)(6,6)"},
    {"(" EMPTY_A_16 ")+b", "a", 4, "cbx", "(5,6)(5,5)"},
    {"(" EMPTY_A_16 ")+b", "a", 300, "b", "(0,301)(299,300)"},
    // With a back reference the captures it reads are part of the state.
    {"(.*)*\\1", "ab", 40, "c", "(0,80)(76,78)"},
    {"(.*)*\\1c", "ab", 40, "c", "(0,81)(76,78)"},
    {"(a*)*b", "a", 26, "cb", "(27,28)(27,27)"},
    {"(a*)*b", "a", 2000, "cb", "(2001,2002)(2001,2001)"},
    {"((.!*)*)*b", "!", 52, "\nb", "(0,54)(0,53)"},
    {"((.!*)*)*b", "a!", 26, "\nc", "nomatch"},
    {"((.!*)*)*b", "a!", 26, "b", "(0,53)(0,52)"},
    {"(a|aa)*b", "a", 3000, "cb", "(3001,3002)(-1,-1)"},
    {"((a+)+)+b", "a", 2000, "cb", "nomatch"},
    {"(x+x+)+y", "x", 2000, "zy", "nomatch"},
    {"(x+x+)+y", "x", 2000, "y", "(0,2001)(0,2000)"},
    {"((a{1,3}){1,3})*b", "a", 300, "cb", "(301,302)(-1,-1)"},
    {"(.*)*=(.*)*;", "a", 500, "=", "nomatch"},
    {"(a|a)*(b|b)*c", "ab", 500, "dc", "(1001,1002)(-1,-1)"},
};

static void test_nested_repetitions(void)
{
    for (const NestedCase &c : nested_cases) {
        test_case(c.pattern);
        size_t fill = strlen(c.fill), tail = strlen(c.tail);
        char *subject = (char *)malloc(fill * (size_t)c.count + tail + 1);
        for (int i = 0; i < c.count; i++)
            memcpy(subject + fill * (size_t)i, c.fill, fill);
        memcpy(subject + fill * (size_t)c.count, c.tail, tail + 1);
        regex_t re;
        CHECK_EQ(regcomp(&re, c.pattern, REG_EXTENDED), 0);
        struct tms tm;
        clock_t start = times(&tm);
        regmatch_t m[2];
        int rc = regexec(&re, subject, 2, m, 0);
        char got[200];
        format_match(got, rc, 2, m);
        CHECK_STR(got, c.want);
        CHECK_EQ(regexec(&re, subject, 0, nullptr, 0), rc);
        // A guard against exponential time, not a measure of speed: these
        // finish in milliseconds, an exponential walk would never finish;
        // the ceiling is high enough for a machine under heavy load.
        CHECK(times(&tm) - start < 3000);   // 1/100 s ticks
        regfree(&re);
        free(subject);
    }
}

// The compiled program is read-only to the matcher.
static void test_program_unchanged(void)
{
    test_case("program unchanged");
    regex_t re;
    CHECK_EQ(regcomp(&re, "(a{1,3}b)+(c|d)*x*", REG_EXTENDED), 0);
    size_t total = 0;
    for (RegexBlock *b = (RegexBlock *)re.re_blocks; b; b = b->next)
        total++;
    RegexBlock *copy = (RegexBlock *)malloc(total * sizeof(RegexBlock));
    size_t i = 0;
    for (RegexBlock *b = (RegexBlock *)re.re_blocks; b; b = b->next)
        copy[i++] = *b;
    regex_t before = re;
    regmatch_t m[3];
    CHECK_EQ(regexec(&re, "zaabaaabcdcxx", 3, m, 0), 0);
    CHECK_EQ(m[0].rm_so, 1);
    CHECK_EQ(m[0].rm_eo, 13);
    CHECK_EQ(regexec(&re, "zzz", 3, m, 0), REG_NOMATCH);
    i = 0;
    bool same = memcmp(&before, &re, sizeof re) == 0;
    for (RegexBlock *b = (RegexBlock *)re.re_blocks; b; b = b->next)
        same = same && memcmp(&copy[i++], b, sizeof *b) == 0;
    CHECK(same);
    free(copy);
    regfree(&re);
    CHECK(re.re_blocks == nullptr);
    regfree(&re);
}

static void test_required_literal(void)
{
    struct { const char *pattern; const char *must; } cases[] = {
        {"ab(cd|e)*fgh", "fgh"},
        {"x[0-9]+y", "x"},
        {"(abc)", "abc"},
        {"(a|b)*", nullptr},
        {"a|bcd", nullptr},
        {".*", nullptr},
    };
    for (auto &c : cases) {
        test_case(c.pattern);
        regex_t re;
        CHECK_EQ(regcomp(&re, c.pattern, REG_EXTENDED), 0);
        if (c.must) {
            CHECK(re.re_must && strcmp(re.re_must, c.must) == 0);
            CHECK(re.re_cflags & REG_MUSTFOUND);
        } else {
            CHECK(re.re_must == nullptr);
        }
        regfree(&re);
    }
}

struct SubCase {
    const char *pattern;
    const char *replacement;
    const char *subject;
    int which;
    int rc;
    int count;
    const char *want;
};

static const SubCase sub_cases[] = {
    {"x", "[&]", "axbxc", 0, 0, 2, "a[x]b[x]c"},
    {"x", "[&]", "axbxc", 2, 0, 1, "axb[x]c"},
    {"y", "[&]", "axbxc", 0, 1, 0, "axbxc"},
    {"b*", "-", "abc", 0, 0, 3, "-a-c-"},
    {"b*", "-", "ab", 0, 0, 2, "-a-"},
    {"x*", "-", "", 0, 0, 1, "-"},
    {"(a)(b)", "\\2\\1\\3\\&\\", "xaby", 0, 0, 1, "xba&\\y"},
    {"", "-", "ab", 0, 0, 3, "-a-b-"},
    {"(a|ab)(c|bcd)", "[\\2]", "xabcd", 0, 0, 1, "x[bcd]"},
    {"^a", "A", "aaa", 0, 0, 1, "Aaa"},
    // An empty match at the end is the last: the text before it is copied once.
    {"$", "!", "ab", 1, 0, 1, "ab!"},
    {"$", "!", "ab", 0, 0, 1, "ab!"},
    {"b*$", "!", "ab", 1, 0, 1, "a!"},
    {"a", "bb", "aaaaaaaaaaaaaaaaaaaa", 0, 0, 20, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
};

// An expression compiled with REG_NOSUB substitutes as one without: the
// positions it does not report are still needed for the result.
static void test_substitute(void)
{
    static const int cflag_sets[] = {REG_EXTENDED, REG_EXTENDED | REG_NOSUB};
    for (int cflags : cflag_sets) {
        for (const SubCase &c : sub_cases) {
            test_case(c.pattern);
            regex_t re;
            CHECK_EQ(regcomp(&re, c.pattern, cflags), 0);
            char *out = nullptr;
            int count = c.which;
            CHECK_EQ(regex_substitute(&re, c.replacement, c.subject, &out, 4, &count), c.rc);
            CHECK_EQ(count, c.count);
            CHECK_STR(out ? out : "(null)", c.want);
            free(out);
            regfree(&re);
        }
    }
    test_case("bad arguments");
    regex_t re;
    regcomp(&re, "x", 0);
    char *out = nullptr;
    int count = 0;
    CHECK_EQ(regex_substitute(nullptr, "a", "b", &out, 4, &count), REG_EINTERNAL);
    CHECK_EQ(regex_substitute(&re, nullptr, "b", &out, 4, &count), REG_EINTERNAL);
    CHECK_EQ(regex_substitute(&re, "a", nullptr, &out, 4, &count), REG_EINTERNAL);
    CHECK(out == nullptr);
    regfree(&re);
}

static void test_regerror(void)
{
    test_case("regerror");
    char buf[100];
    CHECK_EQ(regerror(1, nullptr, buf, 5), 16);
    CHECK_STR(buf, "fail");
    CHECK_EQ(regerror(REG_BADBR, nullptr, buf, sizeof buf), 33);
    CHECK_STR(buf, "contents of { } or \\{ \\} invalid");
    CHECK_EQ(regerror(99, nullptr, buf, sizeof buf), 20);
    CHECK_STR(buf, "unknown regex error");
    CHECK_EQ(regerror(-1, nullptr, nullptr, 0), 20);
    memset(buf, 'x', sizeof buf);
    CHECK_EQ(regerror(0, nullptr, buf, 1), 8);
    CHECK_EQ(buf[0], 0);
}

static void test_yes_no(void)
{
    struct { const char *answer; int want; } cases[] = {
        {"Yes", 1}, {"y", 1}, {"no", 0}, {"N", 0}, {"maybe", -1}, {"", -1}, {" yes", -1},
    };
    for (auto &c : cases) {
        test_case(c.answer);
        CHECK_EQ(match_yes_no(c.answer), c.want);
    }
}

static void test_bad_calls(void)
{
    test_case("regexec arguments");
    regex_t re;
    regcomp(&re, "a", 0);
    CHECK_EQ(regexec(&re, nullptr, 0, nullptr, 0), REG_EINTERNAL);
    CHECK_EQ(regexec(&re, "a", 1, nullptr, 0), REG_EINTERNAL);
    regfree(&re);
    CHECK_EQ(regcomp(&re, "a", REG_NOSUB), 0);
    CHECK_EQ(regexec(&re, "a", 1, nullptr, 0), 0);
    regfree(&re);
}

int main()
{
    test_compile_errors();
    test_match_table();
    test_code_page_classes();
    test_skip_table();
    test_literal_positions();
    test_skip_against_full_search();
    // Again with the scans a processor without SSE2 runs.
    int sse2 = rx_sse2;
    rx_sse2 = 0;
    test_skip_table();
    test_literal_positions();
    test_skip_against_full_search();
    rx_sse2 = sse2;
    test_long_literal();
    test_long_subject();
    test_nested_repetitions();
    test_program_unchanged();
    test_required_literal();
    test_substitute();
    test_regerror();
    test_yes_no();
    test_bad_calls();
    return check_summary();
}
