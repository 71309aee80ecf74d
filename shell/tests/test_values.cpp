// The shell's variables and arithmetic: typeset formatting, integer bases,
// arrays and subscripts, parameters, special variables, local scopes, the
// import of the environment and the environments the shell hands on, and
// the arithmetic evaluator's values and errors.
#include "check.h"
#include "values_support.h"
#include <errno.h>
#include <rt/startup.h>

static Variable *fresh(const char *name, uint16_t flags = 0, uint16_t width = 0, uint8_t base = 0)
{
    Variable *v = var_lookup(name, 0);
    var_unset(v);
    v->flags |= flags;
    v->width = width;
    v->base = base;
    return v;
}

static const char *text_of(const char *name, int32_t index = 0)
{
    return var_text(var_lookup(name, 0), index);
}

// ------------------------------------------------------------ typeset formatting

struct FormatCase {
    const char *name;
    uint16_t flags;
    uint16_t width;
    const char *values[3];
    const char *want;
    uint16_t want_width;
};

static const char *slashes_to_backslashes(const char *s)
{
    static char out[256];
    size_t i = 0;
    for (; s[i] && i < sizeof out - 1; i++)
        out[i] = s[i] == '/' ? '\\' : s[i];
    out[i] = 0;
    return out;
}

static void test_formatting(void)
{
    static const FormatCase cases[] = {
        { "-R4 keeps the rightmost", VF_RIGHT, 4, { "abcdef" }, "cdef", 4 },
        { "-L4 pads on the right", VF_LEFT, 4, { "ab" }, "ab  ", 4 },
        { "-Z4 fills with zeros", VF_ZERO, 4, { "7" }, "0007", 4 },
        { "-Z4 pads a non-digit with blanks", VF_ZERO, 4, { "x" }, "   x", 4 },
        { "-Z4 cuts from the right", VF_ZERO, 4, { "123456" }, "1234", 4 },
        { "-LZ drops leading zeros, first value fixes the width", VF_LEFT | VF_ZERO, 0,
          { "0042" }, "42", 2 },
        { "-LZ later value padded to the fixed width", VF_LEFT | VF_ZERO, 0, { "0042", "7" },
          "7 ", 2 },
        { "-R without width: the first value fixes it", VF_RIGHT, 0, { "abc", "abcdef" }, "def",
          3 },
        { "-L drops leading blanks", VF_LEFT, 3, { "  ab" }, "ab ", 3 },
        { "-u after a blank", VF_UPPER, 0, { " ab" }, "AB", 2 },
        { "-l", VF_LOWER, 0, { "AbC" }, "abc", 3 },
        { "-uR3", VF_UPPER | VF_RIGHT, 3, { "abcd" }, "BCD", 3 },
        { "-H", VF_HOST, 0, { "/a/b" }, "\\a\\b", 4 },
        { "plain: the first value fixes the width", 0, 0, { "hello", "x" }, "x", 5 },
    };
    variable_seams.host_file_name = slashes_to_backslashes;
    for (const FormatCase &c : cases) {
        test_case(c.name);
        Variable *v = fresh("fmt", c.flags, c.width);
        for (const char *value : c.values)
            if (value)
                var_set_text(v, 0, value);
        CHECK_STR(var_text(v, 0), c.want);
        CHECK_EQ(v->width, c.want_width);
    }
    variable_seams.host_file_name = nullptr;
}

// ------------------------------------------------------------ integers

struct IntegerCase {
    const char *name;
    uint8_t base;
    const char *value;
    const char *want;
};

static void test_integers(void)
{
    static const IntegerCase cases[] = {
        { "base 16", 16, "255", "16#ff" },
        { "base 16 negative", 16, "-255", "16#-ff" },
        { "base 2", 2, "5", "2#101" },
        { "base 10", 0, "255", "255" },
        { "base 36", 36, "35", "36#z" },
        { "value is an expression", 0, "3 + 4 * 2", "11" },
        { "value in a base", 0, "16#1F", "31" },
        { "smallest number in base 16", 16, "-2147483647 - 1", "16#-80000000" },
    };
    for (const IntegerCase &c : cases) {
        test_case(c.name);
        Variable *v = fresh("num", VF_INTEGER, 0, c.base);
        var_set_text(v, 0, c.value);
        CHECK_STR(var_text(v, 0), c.want);
    }

    test_case("a number read from text, and text that is no number");
    Variable *t = fresh("txt");
    var_set_text(t, 0, " -12 ");
    int32_t n = 0;
    CHECK_EQ(var_get_number(t, 0, &n), 0);
    CHECK_EQ(n, -12);
    var_set_text(t, 0, "12abc");
    CHECK_EQ(var_get_number(t, 0, &n), 1);
    CHECK_EQ(n, 12);
    Caught c = caught([&] { CHECK_EQ(var_number(t, 0), 12); });
    CHECK(!c.unwound);
    CHECK_STR(c.err, "bad number \"12abc\"");

    test_case("increment and decrement");
    var_set_text(t, 0, "41");
    CHECK_EQ(var_increment(t, 0), 0);
    CHECK_STR(var_text(t, 0), "42");
    CHECK_EQ(var_decrement(t, 0), 0);
    CHECK_EQ(var_decrement(t, 0), 0);
    CHECK_STR(var_text(t, 0), "40");
    var_set_text(t, 0, "x");
    CHECK_EQ(var_increment(t, 0), 1);
    CHECK_STR(var_text(t, 0), "x");

    test_case("reconversion after the integer attribute changes");
    var_set_text(t, 0, "6*7");
    t->flags |= VF_INTEGER;
    var_reconvert_elements(t);
    CHECK_STR(var_text(t, 0), "42");
    t->flags &= (uint16_t)~VF_INTEGER;
    var_reconvert_elements(t);
    CHECK_STR(var_text(t, 0), "42");
    CHECK_EQ(var_element(t, 0)->value.text[0], '4');
}

// ------------------------------------------------------------ arrays and parameters

static void test_arrays(void)
{
    test_case("elements stay in index order");
    Variable *a = fresh("arr");
    var_set_text(a, 5, "five");
    var_set_text(a, 0, "zero");
    var_set_text(a, 2, "two");
    char **v = var_element_vector(a);
    CHECK_STR(v[0], "zero");
    CHECK_STR(v[1], "two");
    CHECK_STR(v[2], "five");
    CHECK(v[3] == nullptr);
    CHECK_EQ(var_element_count(a), 3);
    CHECK(text_is_unset(var_text(a, 1)));
    CHECK(!text_is_unset(var_text(a, 0)));

    test_case("a shift drops 1..n and lowers the rest");
    var_array_shift(a, 2);
    CHECK_STR(var_text(a, 0), "zero");
    CHECK_STR(var_text(a, 3), "five");
    CHECK_EQ(var_element_count(a), 2);

    test_case("an array from a vector, and the sorted list of variables");
    char *words[] = { (char *)"p", (char *)"q", nullptr };
    Variable *s = fresh("setarr");
    var_set_array(s, words);
    CHECK_STR(var_text(s, 1), "q");
    fresh("zz_empty");
    Variable **list = var_sorted_list(0);
    bool sorted = true, found = false, empty_listed = false;
    for (int i = 0; list[i]; i++) {
        if (list[i + 1] && strcmp(list[i]->name, list[i + 1]->name) > 0)
            sorted = false;
        found |= list[i] == s;
        empty_listed |= list[i]->elements == nullptr;
    }
    free(list);
    CHECK(sorted);
    CHECK(found);
    CHECK(!empty_listed);

    test_case("an index past 16 bits is its own element");
    Variable *big = fresh("big");
    var_set_text(big, 0, "first");
    int32_t index;
    int kind;
    Variable *r = resolve_parameter("big[65536]", 0, 0, &index, &kind);
    CHECK(r == big);
    CHECK_EQ(index, 65536);
    var_set_text(r, index, "far");
    CHECK_STR(var_text(big, 0), "first");
    CHECK_STR(var_text(big, 65536), "far");

    test_case("a negative subscript is refused");
    Caught c = caught([&] { resolve_parameter("big[1-2]", 0, 0, &index, &kind); });
    CHECK(c.unwound);
    CHECK_STR(c.err, "big: subscript out of range");
    c = caught([&] { arith_evaluate("big[-1] = 3"); });
    CHECK(c.unwound);
    CHECK_STR(c.err, "big: subscript out of range");
}

struct ParameterCase {
    const char *name;
    const char *want;     // the text of the element resolved
    int kind;
    int32_t index;
};

static void test_parameters(void)
{
    char *positional[] = { (char *)"one", (char *)"two words", (char *)"three", nullptr };
    set_positional(positional);
    Variable *a = fresh("arr");
    var_set_text(a, 0, "x");
    var_set_text(a, 3, "four");
    exit_status = 3;
    option_flags[OPT_XTRACE] = 1;
    static const ParameterCase cases[] = {
        { "#", "3", PK_PLAIN, 0 },
        { "#*", "3", PK_PLAIN, 0 },
        { "1", "one", PK_ELEMENT, 1 },
        { "3", "three", PK_ELEMENT, 3 },
        { "4", "", PK_ELEMENT, 4 },
        { "@", "one", PK_AT, 1 },
        { "*", "one", PK_STAR, 1 },
        { "?", "3", PK_PLAIN, 0 },
        { "-", "x", PK_PLAIN, 0 },
        { "arr[1+2]", "four", PK_ELEMENT, 3 },
        { "#arr[3]", "4", PK_PLAIN, 0 },
        { "#arr[*]", "2", PK_PLAIN, 0 },
        { "#arr[@]", "2", PK_PLAIN, 0 },
        { "#arr", "1", PK_PLAIN, 0 },
        { "arr[*]", "x", PK_STAR, 0 },
    };
    for (const ParameterCase &c : cases) {
        test_case(c.name);
        int32_t index = -1;
        int kind = -1;
        Variable *v = resolve_parameter(c.name, 0, 0, &index, &kind);
        CHECK(v != nullptr);
        if (!v)
            continue;
        CHECK_EQ(kind, c.kind);
        CHECK_EQ(index, c.index);
        CHECK_STR(var_text(v, index), c.want);
    }
    option_flags[OPT_XTRACE] = 0;
    exit_status = 0;

    test_case("$$ is the shell's process id");
    int32_t index;
    int kind;
    Variable *v = resolve_parameter("$", 0, 0, &index, &kind);
    CHECK_EQ(atol(var_text(v, 0)), getpid());
    CHECK_STR(v->name, "$");

    test_case("identifier check");
    CHECK(resolve_parameter("a-b", RP_IDENTIFIER, 0, &index, &kind) == nullptr);
    CHECK(resolve_parameter("1x", 0, 0, &index, &kind) == nullptr);
    CHECK(resolve_parameter("ok_1[2]", RP_IDENTIFIER, 0, &index, &kind) != nullptr);

    test_case("export flag and allexport");
    v = resolve_parameter("exp1", RP_EXPORT, 0, &index, &kind);
    CHECK(v->flags & VF_EXPORT);
    option_flags[OPT_ALLEXPORT] = 1;
    v = resolve_parameter("exp2", 0, 0, &index, &kind);
    option_flags[OPT_ALLEXPORT] = 0;
    CHECK(v->flags & VF_EXPORT);
}

// ------------------------------------------------------------ special variables

static void test_specials(void)
{
    test_case("defaults");
    CHECK_STR(text_of("MAILCHECK"), "600");
    CHECK_STR(text_of("OPTIND"), "1");
    CHECK_STR(text_of("PS1"), "$ ");
    CHECK_STR(text_of("PS3"), "#? ");
    CHECK_STR(text_of("IFS"), " \t\n");
    CHECK(var_lookup("PPID", 0)->flags & VF_READONLY);
    CHECK(strchr(text_of("SHELL_VERSION"), ' ') != nullptr);

    test_case("unset IFS");
    var_unset(var_lookup("IFS", 0));
    CHECK_STR(text_of("IFS"), " \t\n");

    test_case("SECONDS counts from the value assigned");
    var_set_text(var_lookup("SECONDS", 0), 0, "100");
    int32_t s = atoi(text_of("SECONDS"));
    CHECK(s >= 100 && s <= 102);

    test_case("RANDOM repeats after the same seed");
    Variable *random = var_lookup("RANDOM", 0);
    var_set_text(random, 0, "7");
    char first[16];
    strcpy(first, var_text(random, 0));
    var_set_text(random, 0, "7");
    CHECK_STR(var_text(random, 0), first);

    test_case("ERRNO reads errno");
    errno = 5;
    CHECK_STR(text_of("ERRNO"), "5");

    test_case("EDITOR and VISUAL choose the editing option");
    Variable *editor = var_lookup("EDITOR", 0), *visual = var_lookup("VISUAL", 0);
    var_set_text(editor, 0, "/bin/vi");
    CHECK(option_on(OPT_VI));
    var_set_text(visual, 0, "emacs");
    CHECK(option_on(OPT_EMACS) && !option_on(OPT_VI));
    var_set_text(editor, 0, "vi");
    CHECK(option_on(OPT_EMACS) && !option_on(OPT_VI));
    var_set_text(visual, 0, "/usr/bin/gmacs");
    CHECK(option_on(OPT_GMACS) && !option_on(OPT_EMACS));
    var_unset(visual);
    var_unset(editor);

    test_case("a read-only variable refuses a value");
    Variable *ro = fresh("ro");
    var_set_text(ro, 0, "kept");
    ro->flags |= VF_READONLY;
    Caught c = caught([&] { var_set_text(ro, 0, "new"); });
    CHECK(c.unwound);
    CHECK_STR(c.err, "ro: readonly variable");
    CHECK_STR(var_text(ro, 0), "kept");

    test_case("a restricted shell refuses protected variables");
    restricted_mode = 1;
    c = caught([&] { var_set_text(var_lookup("SHELL", 0), 0, "x"); });
    restricted_mode = 0;
    CHECK(c.unwound);
    CHECK_STR(c.err, "SHELL: restricted");
}

static void test_locals(void)
{
    Variable *g = fresh("scoped");
    var_set_text(g, 0, "global");
    g->flags |= VF_EXPORT;

    test_case("a local starts unset and goes away with its context");
    ExecContext call;
    context_push(&call, CTX_LOCALS | 0x04);
    Variable *l = var_lookup("scoped", VL_SCOPED);
    CHECK(l == g);
    CHECK(text_is_unset(var_text(l, 0)));
    CHECK(!(l->flags & VF_EXPORT));
    var_set_text(l, 0, "local");
    context_pop(&call);
    CHECK_STR(var_text(g, 0), "global");
    CHECK(g->flags & VF_EXPORT);

    test_case("a local that keeps the value gets a copy of it");
    context_push(&call, CTX_LOCALS | 0x04);
    l = var_lookup("scoped", VL_SCOPED | VL_KEEP_VALUE);
    CHECK_STR(var_text(l, 0), "global");
    var_set_text(l, 0, "changed");
    context_pop(&call);
    CHECK_STR(var_text(g, 0), "global");
}

// ------------------------------------------------------------ environments

static char **environment_strings(void)
{
    static char *entries[] = {
        (char *)"HOME=/home/me", (char *)"list[2]=second", (char *)"x$(touch hacked)=bad",
        (char *)"y[$(touch hacked)]=bad", (char *)"z[1+1]=bad", (char *)"9lives=bad",
        (char *)"MAILCHECK=1+", (char *)"PATH=/upper", (char *)"Path=/mixed",
        (char *)"IFS=:", (char *)"TZ=UTC0", nullptr,
    };
    return entries;
}

static int path_entries(char **env, const char **which)
{
    int n = 0;
    for (char **e = env; *e; e++)
        if (strncasecmp(*e, "path=", 5) == 0) {
            n++;
            *which = *e;
        }
    return n;
}

static void test_environment(Caught &import)
{
    test_case("identifiers and literal subscripts are imported and exported");
    CHECK_STR(text_of("HOME"), "/home/me");
    CHECK(var_lookup("HOME", 0)->flags & VF_EXPORT);
    CHECK_STR(text_of("list", 2), "second");
    CHECK(var_lookup("list", 0)->flags & VF_EXPORT);

    test_case("names that would need expansion are not imported");
    CHECK(var_find("x$(touch hacked)") == nullptr);
    Variable *y = var_find("y");
    CHECK(!y || !y->elements);
    Variable *z = var_find("z");
    CHECK(!z || !z->elements);
    CHECK(var_find("9lives") == nullptr);
    CHECK(access("hacked", 0) != 0);

    test_case("an integer's value that is no expression is reported and skipped");
    CHECK(!import.unwound);
    CHECK(test_contains(import.err, "syntax error in arithmetic expression \"1+\""));
    CHECK_STR(text_of("MAILCHECK"), "600");
    CHECK_STR(text_of("IFS"), " \t\n");

    test_case("the runtime environment holds mirrored variables and one PATH");
    const char *entry = nullptr;
    CHECK_EQ(path_entries(environ, &entry), 1);
    CHECK_STR(entry, "PATH=/upper");
    CHECK_STR(getenv("TZ"), "UTC0");
    CHECK(getenv("HOME") == nullptr);
    var_set_text(var_lookup("Path", 0), 0, "/other");
    CHECK_EQ(path_entries(environ, &entry), 1);
    CHECK_STR(entry, "PATH=/upper");
    var_set_text(var_lookup("PATH", 0), 0, "/changed");
    CHECK_EQ(path_entries(environ, &entry), 1);
    CHECK_STR(entry, "PATH=/changed");
    var_unset(var_lookup("TZ", 0));
    CHECK(getenv("TZ") == nullptr);

    test_case("a child's environment: exported and set, one PATH");
    var_lookup("Path", 0)->flags |= VF_EXPORT;
    Variable *unset_exported = fresh("nothing", VF_EXPORT);
    ExpansionResult r = {};
    char **env = child_environment(&r);
    CHECK_EQ(path_entries(env, &entry), 1);
    CHECK_STR(entry, "PATH=/changed");
    bool home = false, nothing = false;
    for (char **e = env; *e; e++) {
        home |= strcmp(*e, "HOME=/home/me") == 0;
        nothing |= strncmp(*e, "nothing=", 8) == 0;
    }
    CHECK(home);
    CHECK(!nothing);
    (void)unset_exported;
    expansion_free(&r);
}

// ------------------------------------------------------------ arithmetic

struct ArithCase {
    const char *expression;
    int32_t want;
};

static void test_arith_values(void)
{
    static const ArithCase cases[] = {
        { "1+2*3", 7 }, { "(1+2)*3", 9 }, { "2-3-4", -5 }, { "100/10/5", 2 }, { "2*3%4", 2 },
        { "1<<2+1", 8 }, { "-3>>1", -2 }, { "1 < 2 == 1", 1 }, { "3 == 3", 1 }, { "3 != 3", 0 },
        { "5 & 3", 1 }, { "5 ^ 3", 6 }, { "5 | 3", 7 }, { "6 & 3 | 8", 10 }, { "2 <= 2", 1 },
        { "!0", 1 }, { "!7", 0 }, { "~0", -1 }, { "- -3", 3 }, { "-(2+3)", -5 },
        { "2 && 5", 5 }, { "0 && 5", 0 }, { "0 || 7", 7 }, { "3 || 7", 3 }, { "0 || 0", 0 },
        { "1 ? 2 : 3", 2 }, { "0 ? 2 : 3", 3 }, { "1 ? 2 : 0 ? 3 : 4", 2 },
        { "0 ? 2 : 0 ? 3 : 4", 4 }, { "0 ? 2 : 1 ? 3 : 4", 3 }, { "1 ? 0 ? 5 : 6 : 7", 6 },
        { "16#ff", 255 }, { "2#101", 5 }, { "36#z", 35 }, { "36#Z", 35 }, { "8#17", 15 },
        { "010", 10 }, { "2147483647 + 1", INT32_MIN }, { "-2147483647 - 1", INT32_MIN },
        { "65536 * 65536", 0 }, { "1 << 32", 1 }, { "1 << 33", 2 }, { "-1 >> 40", -1 },
        { "(-2147483647 - 1) / -1", INT32_MIN }, { "(-2147483647 - 1) % -1", 0 },
        { "4294967297", 1 }, { "2147483648", INT32_MIN }, { "-7 / 2", -3 }, { "-7 % 2", -1 },
    };
    for (const ArithCase &c : cases) {
        test_case(c.expression);
        CHECK_EQ(arith_evaluate(c.expression), c.want);
    }
}

static void test_arith_variables(void)
{
    test_case("assignment is right-associative");
    fresh("ax");
    fresh("ay");
    CHECK_EQ(arith_evaluate("ax = ay = 4"), 4);
    CHECK_STR(text_of("ax"), "4");
    CHECK_STR(text_of("ay"), "4");

    test_case("compound assignments");
    CHECK_EQ(arith_evaluate("ax += 3"), 7);
    CHECK_EQ(arith_evaluate("ax <<= 2"), 28);
    CHECK_EQ(arith_evaluate("ax %= 5"), 3);
    CHECK_EQ(arith_evaluate("ax &&= 0"), 0);
    CHECK_EQ(arith_evaluate("ax ||= 9"), 9);
    fresh("unset1");
    CHECK_EQ(arith_evaluate("unset1 += 1"), 1);

    test_case("increments");
    var_set_text(fresh("i"), 0, "5");
    CHECK_EQ(arith_evaluate("i++"), 5);
    CHECK_STR(text_of("i"), "6");
    CHECK_EQ(arith_evaluate("++i"), 7);
    CHECK_EQ(arith_evaluate("i--"), 7);
    CHECK_EQ(arith_evaluate("--i"), 5);
    CHECK_EQ(arith_evaluate("i++ + ++i"), 12);

    test_case("subscripts");
    fresh("arr");
    CHECK_EQ(arith_evaluate("arr[1+1] = 7"), 7);
    CHECK_STR(text_of("arr", 2), "7");
    CHECK_EQ(arith_evaluate("arr[2] * 2"), 14);
    CHECK_EQ(arith_evaluate("arr[2]++"), 7);
    CHECK_EQ(arith_evaluate("++arr[2]"), 9);

    test_case("&& and || evaluate their right side only when needed");
    fresh("side");
    CHECK_EQ(arith_evaluate("0 && (side = 1)"), 0);
    CHECK_EQ(arith_evaluate("1 || (side = 1)"), 1);
    CHECK(text_is_unset(text_of("side")));
    CHECK_EQ(arith_evaluate("1 ? 5 : (side = 1)"), 5);
    CHECK(text_is_unset(text_of("side")));

    test_case("a variable's text is a number, not an expression");
    var_set_text(fresh("expr"), 0, "1+1");
    Caught c = caught([] { CHECK_EQ(arith_evaluate("expr"), 1); });
    CHECK(!c.unwound);
    CHECK_STR(c.err, "bad number \"1+1\"");
    var_set_text(fresh("abc"), 0, "abc");
    c = caught([] { CHECK_EQ(arith_evaluate("abc"), 0); });
    CHECK_STR(c.err, "bad number \"abc\"");
}

struct ArithError {
    const char *expression;
    const char *message;
};

static void test_arith_errors(void)
{
    var_set_text(fresh("word"), 0, "abc");
    char deep[200];
    memset(deep, '(', 70);
    strcpy(deep + 70, "1");
    static const ArithError cases[] = {
        { "1#1", "base must be in [2,36] in arithmetic expression \"1#1\" near 1#" },
        { "37#1", "base must be in [2,36] in arithmetic expression \"37#1\" near 37" },
        { "1 ? 2", "unmatched ? : in arithmetic expression \"1 ? 2\"" },
        { "2 : 3", "unmatched ? : in arithmetic expression \"2 : 3\"" },
        { "7 / 0", "divide by 0 in arithmetic expression \"7 / 0\"" },
        { "7 % (1 - 1)", "divide by 0 in arithmetic expression \"7 % (1 - 1)\"" },
        { "1 2", "syntax error in arithmetic expression \"1 2\" near  2" },
        { "1 +", "syntax error in arithmetic expression \"1 +\" near +\"" },
        { " a[1 ", "syntax error in arithmetic expression \" a[1 \" near  \"" },
        { "a[1 )", "syntax error in arithmetic expression \"a[1 )\" near  )" },
        { "(1", "syntax error in arithmetic expression \"(1\" near 1\"" },
        { "", "syntax error in arithmetic expression \"\" near \"\"" },
        { "* 2", "syntax error in arithmetic expression \"* 2\" near * " },
        { "2 $ 3", "unknown operator in arithmetic expression \"2 $ 3\" near  $" },
        { "1]", "misplaced subscript in arithmetic expression \"1]\" near 1]" },
        { "3 = 4", "assign only to variable in arithmetic expression \"3 = 4\"" },
        { "word++", "bad number in arithmetic expression \"word++\"" },
        { "++3", "syntax error in arithmetic expression \"++3\" near +3" },
        { deep, "stack overflow in arithmetic expression" },
    };
    for (const ArithError &e : cases) {
        test_case(e.expression);
        exit_status = 0;
        Caught c = caught([&] { arith_evaluate(e.expression); });
        CHECK(c.unwound);
        CHECK(strncmp(c.err, e.message, strlen(e.message)) == 0);
        if (strncmp(c.err, e.message, strlen(e.message)) != 0)
            CHECK_STR(c.err, e.message);
        CHECK_EQ(exit_status, 1);
    }
}

// Expressions past the evaluator's local room for text and nodes: their
// values and their error texts come out whole.
static void test_arith_lengths(void)
{
    char sum[200] = "1";
    for (int i = 1; i < 40; i++)
        strcat(sum, "+1");
    test_case("a sum of 40 terms");
    CHECK_EQ(arith_evaluate(sum), 40);
    strcat(sum, " +");
    exit_status = 0;
    Caught c = caught([&] { arith_evaluate(sum); });
    CHECK(c.unwound);
    char want[260];
    snprintf(want, sizeof want, "syntax error in arithmetic expression \"%s\"", sum);
    CHECK(strncmp(c.err, want, strlen(want)) == 0);
    test_case("the evaluation after the error starts afresh");
    CHECK_EQ(arith_evaluate("2*3"), 6);
}

// New values over old ones, shorter and longer, plain and with attributes
// that must see every store.
static void test_rewrites(void)
{
    test_case("a value over a longer one, then a longer one again");
    Variable *v = fresh("rw");
    var_set_text(v, 0, "a long first value");
    var_set_text(v, 0, "short");
    CHECK_STR(text_of("rw"), "short");
    var_set_text(v, 0, "longer than the first value was");
    CHECK_STR(text_of("rw"), "longer than the first value was");
    var_set_text(v, 0, "");
    CHECK_STR(text_of("rw"), "");
    var_set_text(v, 3, "element three");
    var_set_text(v, 3, "e3");
    CHECK_STR(text_of("rw", 3), "e3");
    CHECK_STR(text_of("rw", 0), "");

    test_case("upper case and readonly still apply to a shorter value");
    Variable *u = fresh("rwu", VF_UPPER);
    var_set_text(u, 0, "first value");
    var_set_text(u, 0, "next");
    CHECK_STR(text_of("rwu"), "NEXT");
    u->flags |= VF_READONLY;
    Caught c = caught([&] { var_set_text(u, 0, "x"); });
    CHECK(c.unwound);
    CHECK_STR(text_of("rwu"), "NEXT");

    test_case("an exported variable's new value reaches the child's environment");
    Variable *e = fresh("rwe", VF_EXPORT);
    var_set_text(e, 0, "before");
    var_set_text(e, 0, "now");
    ExpansionResult r = {};
    bool found = false;
    for (char **p = child_environment(&r); *p; p++)
        found |= strcmp(*p, "rwe=now") == 0;
    CHECK(found);
    expansion_free(&r);
}

static void test_let(void)
{
    test_case("let: status from the last value");
    var_set_text(fresh("i"), 0, "5");
    char *args[] = { (char *)"let", (char *)"i++", nullptr };
    CHECK_EQ(let_builtin(2, args), 0);
    CHECK_STR(text_of("i"), "6");
    var_set_text(fresh("i"), 0, "0");
    CHECK_EQ(let_builtin(2, args), 1);
    CHECK_STR(text_of("i"), "1");
    char *two[] = { (char *)"let", (char *)"x = 16#ff", (char *)"0", nullptr };
    CHECK_EQ(let_builtin(3, two), 1);
    CHECK_STR(text_of("x"), "255");

    test_case("let: usage");
    char *none[] = { (char *)"let", nullptr };
    int status = -1;
    Caught c = caught([&] { status = let_builtin(1, none); });
    CHECK_EQ(status, 2);
    CHECK_STR(c.err, "Usage: let expression ...");
    CHECK_EQ(parse_decimal("123"), 123);
    CHECK_EQ(parse_decimal("-4"), -4);
    CHECK_EQ(parse_decimal("12a"), -1);
    CHECK_EQ(parse_decimal(""), -1);
}

int main(int argc, char **argv, char **envp)
{
    unlink("hacked");
    shell_name = (char *)"sh";
    Caught import = caught([] { variables_init(environment_strings()); });
    test_environment(import);
    test_formatting();
    test_integers();
    test_arrays();
    test_parameters();
    test_specials();
    test_locals();
    test_arith_values();
    test_arith_variables();
    test_arith_errors();
    test_arith_lengths();
    test_rewrites();
    test_let();
    return check_summary();
}
