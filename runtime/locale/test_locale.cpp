// Character classes and the case table over all 257 entries, the class
// names, collation helpers and character forms, and setlocale with the
// environment's precedence (in child processes given their own
// environment blocks).
#include "check.h"
#include <ctype.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <rt/locale.h>

// The expected classes by range: l lower, u upper, d digit, x hexadecimal,
// s space, c control, p punctuation, b blank, g graphic, r printable,
// a alphabetic.
struct ClassRow {
    int from, to;
    const char *classes;
};

static const ClassRow class_rows[] = {
    { 0x00, 0x08, "c" }, { 0x09, 0x09, "csb" }, { 0x0A, 0x0D, "cs" }, { 0x0E, 0x1F, "c" },
    { 0x20, 0x20, "rbs" }, { 0x21, 0x2F, "pgr" }, { 0x30, 0x39, "dxgr" }, { 0x3A, 0x40, "pgr" },
    { 0x41, 0x46, "uxagr" }, { 0x47, 0x5A, "uagr" }, { 0x5B, 0x60, "pgr" }, { 0x61, 0x66, "lxagr" },
    { 0x67, 0x7A, "lagr" }, { 0x7B, 0x7E, "pgr" }, { 0x7F, 0x7F, "c" }, { 0x80, 0x80, "uagr" },
    { 0x81, 0x8D, "lagr" }, { 0x8E, 0x90, "uagr" }, { 0x91, 0x91, "lagr" }, { 0x92, 0x92, "uagr" },
    { 0x93, 0x98, "lagr" }, { 0x99, 0x9A, "uagr" }, { 0x9B, 0x9F, "pgr" }, { 0xA0, 0xA4, "lagr" },
    { 0xA5, 0xA5, "uagr" }, { 0xA6, 0xA7, "lagr" }, { 0xA8, 0xAF, "pgr" }, { 0xB0, 0xFF, "r" },
};

static void classes_of(int c, char *out)
{
    // xdigit: digits and a-f/A-F are both hexadecimal; report x only for
    // those, d separately.
    struct { int (*fn)(int); char letter; } tests[] = {
        { islower, 'l' }, { isupper, 'u' }, { isdigit, 'd' }, { isxdigit, 'x' }, { isspace, 's' },
        { iscntrl, 'c' }, { ispunct, 'p' }, { isblank, 'b' }, { isgraph, 'g' }, { isprint, 'r' },
        { isalpha, 'a' },
    };
    for (auto &t : tests)
        if (t.fn(c))
            *out++ = t.letter;
    *out = 0;
}

static bool same_letters(const char *a, const char *b)
{
    if (strlen(a) != strlen(b))
        return false;
    for (; *a; a++)
        if (!strchr(b, *a))
            return false;
    return true;
}

static void test_class_table(void)
{
    test_case("class table");
    for (const ClassRow &r : class_rows)
        for (int c = r.from; c <= r.to; c++) {
            char got[16];
            classes_of(c, got);
            if (!same_letters(got, r.classes)) {
                test_case("class of byte");
                test_say_int(c);
                CHECK_STR(got, r.classes);
            }
        }
    char got[16];
    classes_of(EOF, got);
    CHECK_STR(got, "");
    CHECK_EQ(ctype_table[0], 0);
    CHECK(ctype_table[' ' + 1] & CT_SP);
    CHECK(!(ctype_table['\t' + 1] & CT_SP));
    CHECK_EQ(isalnum('7') != 0, 1);
    CHECK_EQ(isalnum(0x99) != 0, 1);
    CHECK_EQ(isalnum('_'), 0);
    CHECK_EQ(isalpha(300), 0);   // outside the table: no class, no fault
    CHECK_EQ(isalpha(-2), 0);
}

static void test_case_table(void)
{
    test_case("case pairs");
    static const int pairs[][2] = { { 0x87, 0x80 }, { 0x81, 0x9A }, { 0x82, 0x90 }, { 0x84, 0x8E },
                                    { 0x86, 0x8F }, { 0x91, 0x92 }, { 0x94, 0x99 }, { 0xA4, 0xA5 },
                                    { 'a', 'A' }, { 'z', 'Z' } };
    for (auto &p : pairs) {
        CHECK_EQ(toupper(p[0]), p[1]);
        CHECK_EQ(tolower(p[1]), p[0]);
        CHECK_EQ(toupper(p[1]), p[1]);
        CHECK_EQ(tolower(p[0]), p[0]);
    }
    // Letters without a partner, and non-letters, stay.
    static const int same[] = { 0x83, 0x85, 0xA0, 0xA6, 0xE9, '5', '@', '[', EOF };
    for (int c : same) {
        CHECK_EQ(toupper(c), c);
        CHECK_EQ(tolower(c), c);
    }
    // Every byte: upper-casing gives an upper-case byte or the byte itself.
    bool consistent = true;
    for (int c = 0; c < 256; c++) {
        int u = toupper(c), l = tolower(c);
        if (islower(c) && u != c && (!isupper(u) || tolower(u) != c))
            consistent = false;
        if (isupper(c) && l != c && (!islower(l) || toupper(l) != c))
            consistent = false;
    }
    CHECK(consistent);
}

static void test_class_names(void)
{
    test_case("class names");
    static const char *names[] = { "alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                   "lower", "print", "punct", "space", "upper", "xdigit" };
    for (int i = 0; i < 12; i++)
        CHECK_EQ(class_number(names[i]), i + 1);
    CHECK_EQ(class_number("Alpha"), 0);
    CHECK_EQ(class_number("zzz"), 0);
    CHECK_EQ(class_number(""), 0);
    CHECK(class_test('a', class_number("alpha")));
    CHECK(class_test('F', class_number("xdigit")));
    CHECK(!class_test('g', class_number("xdigit")));
    CHECK(class_test(' ', class_number("blank")));
    CHECK(!class_test('a', 0));
    CHECK(!class_test('a', 13));
    CHECK(!class_test(EOF, 2));

    const unsigned char *m = nullptr;
    CHECK_EQ(class_members("digit", &m), 10);
    CHECK(m && m[0] == '0' && m[9] == '9');
    int n = class_members("upper", &m);
    CHECK_EQ(n, 34);
    CHECK(m && memchr(m, 0x80, (size_t)n) && memchr(m, 0x8E, (size_t)n));
    CHECK_EQ(class_members("lower", &m), 53);
    CHECK_EQ(class_members("space", &m), 6);
    CHECK_EQ(class_members("bogus", &m), -1);
}

static void test_collation(void)
{
    test_case("collation");
    CHECK_EQ(collation_count(), 256);
    const unsigned short *all = collation_all();
    CHECK(all[0] == 0 && all[200] == 200 && all[255] == 255);
    const unsigned short *e = nullptr;
    CHECK_EQ(collation_range('a', 'e', &e), 5);
    CHECK(e && e[0] == 'a' && e[4] == 'e');
    CHECK_EQ(collation_range('e', 'a', &e), 0);
    CHECK_EQ(collation_range(0, 256, &e), -1);
    CHECK_EQ(collation_range(0, 255, &e), 256);
    CHECK_EQ(collation_single(65, &e), 1);
    CHECK(e && e[0] == 65);
    CHECK_EQ(collation_single(256, &e), -1);
    const char *s = "\xe9z";
    CHECK_EQ(collation_next(&s), 0xE9u);
    CHECK_EQ(collation_next(&s), (unsigned)'z');
    const char *null_text = nullptr;
    CHECK_EQ(collation_next(&null_text), 0xFFFFu);
    CHECK_EQ(collation_name_char("x"), (unsigned)'x');
    CHECK_EQ(collation_name_char(""), 0xFFFFu);
    CHECK_EQ(collation_name_char("xy"), 0xFFFFu);
    CHECK_EQ(collation_equivalents('a', &e), 0);
}

static void test_char_forms(void)
{
    struct Form {
        int c;
        const char *caret, *escape;
    };
    static const Form forms[] = {
        { 1, "^A", "\\001" },    { 0, "^@", "\\0" },     { 31, "^_", "\\037" },  { 27, "^[", "\\033" },
        { 127, "^?", "\\177" },  { 0xE9, "\xe9", "\xe9" }, { 'a', "a", "a" },     { 9, "^I", "\\t" },
        { 7, "^G", "\\a" },      { 8, "^H", "\\b" },      { 10, "^J", "\\n" },   { 11, "^K", "\\v" },
        { 12, "^L", "\\f" },     { 13, "^M", "\\r" },     { '\\', "\\", "\\\\" }, { ' ', " ", " " },
        { EOF, "\\xffffffff", "\\377" },
    };
    for (const Form &f : forms) {
        test_case(f.caret);
        CHECK_STR(char_caret_form(f.c), f.caret);
        CHECK_STR(char_escape_form(f.c), f.escape);
    }
}

static void test_setlocale_in_process(void)
{
    test_case("setlocale");
    CHECK_STR(setlocale(LC_ALL, nullptr), "POSIX");
    CHECK_STR(setlocale(LC_MESSAGES, nullptr), "POSIX");
    CHECK(setlocale(7, "C") == nullptr);
    CHECK(setlocale(-1, nullptr) == nullptr);
    LocaleCategory *time_cat = &locale_categories[LC_TIME];
    CHECK_STR(setlocale(LC_TIME, "xyz"), "xyz");
    CHECK(time_cat->changed && !time_cat->is_posix);
    CHECK_STR(setlocale(LC_TIME, nullptr), "xyz");
    CHECK_STR(setlocale(LC_CTYPE, nullptr), "POSIX");
    time_cat->changed = 0;
    CHECK_STR(setlocale(LC_TIME, "xyz"), "xyz");
    CHECK(!time_cat->changed);   // the same name changes nothing
    CHECK_STR(setlocale(LC_TIME, "C"), "C");
    CHECK(time_cat->changed && time_cat->is_posix);
    CHECK_STR(setlocale(LC_ALL, "de_DE"), "de_DE");
    for (int i = 0; i < LOCALE_CATEGORIES; i++)
        CHECK_STR(setlocale(i, nullptr), "de_DE");
    CHECK_STR(setlocale(LC_ALL, "POSIX"), "POSIX");
    CHECK(locale_categories[LC_NUMERIC].is_posix);
    CHECK_STR(locale_categories[LC_NUMERIC].variable, "LC_NUMERIC");
    CHECK_EQ(ctype_locale_record()->max_bytes_per_char, 1);
    CHECK(ctype_locale_record() == &locale_categories[LC_CTYPE]);

    test_case("localeconv");
    struct lconv *lc = localeconv();
    CHECK_STR(lc->decimal_point, ".");
    CHECK_STR(lc->thousands_sep, "");
    CHECK_STR(lc->currency_symbol, "");
    CHECK_STR(lc->negative_sign, "");
    CHECK_EQ(lc->frac_digits, 127);
    CHECK_EQ(lc->n_sign_posn, 127);
}

// Child mode: "env CATEGORY" sets the category from the environment and
// prints the seven names.
static int child_main(int category)
{
    const char *r = setlocale(category, "");
    printf("%s:", r ? r : "(fail)");
    for (int i = 0; i < LOCALE_CATEGORIES; i++)
        printf(" %s", setlocale(i, nullptr));
    printf("\n");
    return 0;
}

struct EnvCase {
    const char *env;   // entries separated by '|'
    int category;
    const char *want;
};

static const EnvCase env_cases[] = {
    { "LANG=de", LC_MESSAGES, "de: POSIX POSIX POSIX POSIX POSIX de POSIX" },
    { "LANG=de|LC_ALL=fr", LC_MESSAGES, "fr: POSIX POSIX POSIX POSIX POSIX fr POSIX" },
    { "LANG=de|LC_MESSAGES=sv", LC_MESSAGES, "sv: POSIX POSIX POSIX POSIX POSIX sv POSIX" },
    { "LANG=de|LC_MESSAGES=sv", LC_CTYPE, "de: de POSIX POSIX POSIX POSIX POSIX POSIX" },
    { "LANG=de|LC_TIME=ja", LC_ALL, "de: de de ja de de de de" },
    { "LANG=de|LC_TIME=ja|LC_ALL=fr", LC_ALL, "fr: fr fr fr fr fr fr fr" },
    { "LC_CTYPE=en", LC_ALL, "en: en POSIX POSIX POSIX POSIX POSIX en" },
    { "LANG=|LC_NUMERIC=C", LC_ALL, "POSIX: POSIX POSIX POSIX C POSIX POSIX POSIX" },
    { "", LC_COLLATE, "POSIX: POSIX POSIX POSIX POSIX POSIX POSIX POSIX" },
};

static void test_setlocale_environment(void)
{
    for (const EnvCase &c : env_cases) {
        test_case(c.env);
        char block[256];
        size_t n = 0;
        for (const char *p = c.env; *p; p++)
            block[n++] = *p == '|' ? 0 : *p;
        if (n)
            block[n++] = 0;
        // Windows wants a variable in every block; this one means nothing here.
        const char *filler = "ZQVTEST=1";
        memcpy(block + n, filler, strlen(filler) + 1);
        n += strlen(filler) + 1;
        block[n] = 0;
        char category[12];
        snprintf(category, sizeof category, "%d", c.category);
        ChildResult r;
        CHECK(run_child(test_command("test_locale", "env", category), block, nullptr, 0, &r));
        char want[128];
        snprintf(want, sizeof want, "%s\r\n", c.want);
        CHECK_STR(r.out, want);
        child_result_free(&r);
    }
}

int main(int argc, char **argv)
{
    if (argc > 2 && !strcmp(argv[1], "env"))
        return child_main(atoi(argv[2]));
    test_class_table();
    test_case_table();
    test_class_names();
    test_collation();
    test_char_forms();
    test_setlocale_in_process();
    test_setlocale_environment();
    return check_summary();
}
