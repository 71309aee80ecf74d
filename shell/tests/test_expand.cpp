// Word expansion over scanned words written by hand in a small notation:
// every ${} form with set, unset and empty values, "$@" and "$*" under
// several IFS values, field splitting, tilde forms with accounts under
// ROOTDIR, arithmetic, command substitution's reading back, [[ ]] words,
// and the errors that end a command.
#include "check.h"
#include "values_support.h"
#include <rt/startup.h>
#include <windows.h>

// The notation, one character a piece:
//   L{t} literal   Q{t} quoted literal   O{t} operand literal
//   P{t} quoted operand literal   " quote mark   $n; parameter n
//   @n; quoted parameter n   <XX a modifier byte in hex   } end of a part
//   A arithmetic   = assignment   Cd $(...) tree d   Dd the same quoted
//   | end of word
static char *words_of(const char *notation)
{
    static char out[1024];
    char *o = out;
    for (const char *p = notation; *p;) {
        char c = *p++;
        switch (c) {
        case 'L': case 'Q': case 'O': case 'P':
            *o++ = (char)(c == 'L' ? 0x02 : c == 'Q' ? 0x82 : c == 'O' ? 0x0B : 0x8B);
            p++;   // the "{"
            while (*p != '}')
                *o++ = *p++;
            p++;
            *o++ = 0;
            break;
        case '"': *o++ = (char)0x81; break;
        case '$': case '@':
            *o++ = (char)(c == '$' ? 0x05 : 0x85);
            while (*p != ';')
                *o++ = *p++;
            p++;
            *o++ = 0;
            break;
        case '<': {
            char hex[3] = { p[0], p[1], 0 };
            *o++ = (char)strtol(hex, nullptr, 16);
            p += 2;
            break;
        }
        case '}': *o++ = 0x09; break;
        case 'A': *o++ = 0x03; break;
        case '=': *o++ = 0x06; break;
        case 'C': case 'D':
            *o++ = (char)(c == 'C' ? 0x0C : 0x8C);
            *o++ = (char)(*p++ - '0');
            break;
        case '|': *o++ = 0x0A; break;
        }
    }
    *o = 0;
    return out;
}

static SyntaxNode *test_trees[4];

// The words, each in brackets, so that empty words show.
static const char *expanded(const char *notation, int flags)
{
    static char out[1024];
    ExpansionResult r = {};
    expand_words(&r, words_of(notation), test_trees, nullptr, flags);
    out[0] = 0;
    for (uint32_t i = 0; i < r.word_count; i++) {
        strcat(out, "[");
        strcat(out, r.words[i]);
        strcat(out, "]");
    }
    CHECK(r.words && r.words[r.word_count] == nullptr);
    expansion_free(&r);
    return out;
}

static void set(const char *name, const char *value)
{
    Variable *v = var_lookup(name, 0);
    if (value)
        var_set_text(v, 0, value);
    else
        var_unset(v);
}

struct ExpandCase {
    const char *name;
    const char *notation;
    const char *want;
    int flags;
};

static void run_table(const ExpandCase *cases, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        test_case(cases[i].name);
        CHECK_STR(expanded(cases[i].notation, cases[i].flags), cases[i].want);
    }
}

enum { WORDS = NODE_FLAGS_DEFAULT, COND = NODE_FLAGS_CONDITIONAL };

// ------------------------------------------------------------ parameters and modifiers

static void test_modifiers(void)
{
    set("s", "val");
    set("e", "");
    set("u", nullptr);
    set("x", "a.b.c");
    set("h", "hello");
    set("f", "abcdef");
    set("ab", "abc");
    static const ExpandCase cases[] = {
        { ":- set", "$s;<67O{d}}|", "[val]", WORDS },
        { ":- empty", "$e;<67O{d}}|", "[d]", WORDS },
        { ":- unset", "$u;<67O{d}}|", "[d]", WORDS },
        { "- set", "$s;<27O{d}}|", "[val]", WORDS },
        { "- empty stays empty and disappears", "$e;<27O{d}}|", "", WORDS },
        { "- empty quoted is an empty word", "\"@e;<27O{d}}|", "[]", WORDS },
        { "- unset", "$u;<27O{d}}|", "[d]", WORDS },
        { ":+ set", "$s;<77O{alt}}|", "[alt]", WORDS },
        { ":+ empty", "$e;<77O{alt}}|", "", WORDS },
        { "+ empty", "$e;<37O{alt}}|", "[alt]", WORDS },
        { "+ unset", "$u;<37O{alt}}|", "", WORDS },
        { "a quoted operand does not split", "$u;<67\"P{a b}}|", "[a b]", WORDS },
        { "an unquoted operand splits", "$u;<67O{a b}}|", "[a][b]", WORDS },
        { "#", "$x;<08O{*.}}|", "[b.c]", WORDS },
        { "##", "$x;<18O{*.}}|", "[c]", WORDS },
        { "%", "$x;<28O{.*}}|", "[a.b]", WORDS },
        { "%%", "$x;<38O{.*}}|", "[a]", WORDS },
        { "# no match", "$x;<08O{z*}}|", "[a.b.c]", WORDS },
        { "# with a quoted pattern character", "$x;<18P{*}O{.}}|", "[a.b.c]", WORDS },
        { "# on unset", "$u;<08O{a}}|", "", WORDS },
        { "/", "$h;<0DO{l/L}}|", "[heLlo]", WORDS },
        { "//", "$h;<3DO{l/L}}|", "[heLLo]", WORDS },
        { "/#", "$h;<2DO{h/H}}|", "[Hello]", WORDS },
        { "/%", "$h;<1DO{o/O}}|", "[hellO]", WORDS },
        { "/ no match", "$h;<0DO{xyz/Q}}|", "[hello]", WORDS },
        { "/ everything away, quoted", "\"@h;<0DO{hello/}}|", "[]", WORDS },
        { "/ without a replacement", "$h;<0DO{l}}|", "[helo]", WORDS },
        { "/ quoted replacement", "$ab;<0DO{a/}P{b}}|", "[bbc]", WORDS },
        { "/ quoted slash in the pattern", "$x;<0DP{.}O{/-}}|", "[a-b.c]", WORDS },
        { ":offset", "$f;<4EO{2}}|", "[cdef]", WORDS },
        { ":offset:length", "$f;<4EO{1:3}}|", "[bcd]", WORDS },
        { ":offset past the end", "$f;<4EO{10}}|", "", WORDS },
        { ":offset past the end, quoted", "\"@f;<4EO{10}}|", "[]", WORDS },
        { ":offset expression and negative length", "$f;<4EO{1+1:-1}}|", "", WORDS },
        { ":negative offset counts as 0", "$f;<4EO{0-3:2}}|", "[ab]", WORDS },
        { "length", "$#f;|", "[6]", WORDS },
        { "length of unset", "$#u;|", "[0]", WORDS },
    };
    run_table(cases, sizeof cases / sizeof *cases);

    test_case("= assigns");
    set("u", nullptr);
    CHECK_STR(expanded("$u;<17O{new}}|", WORDS), "[new]");
    CHECK_STR(var_text(var_lookup("u", 0), 0), "new");
    set("e", "");
    CHECK_STR(expanded("$e;<57O{filled}}|", WORDS), "[filled]");
    CHECK_STR(var_text(var_lookup("e", 0), 0), "filled");
    CHECK_STR(expanded("$e;<57O{again}}|", WORDS), "[filled]");
}

// Prefix and suffix removal over the pattern forms whose length the search
// is bounded by (literal, "?", "*", escaped) and those it leaves to the
// matcher (brackets, groups, a lone ")"), short and long, from both ends.
// The results agree with mksh but for the lone ")", which the matcher
// takes as an empty group end.
static void test_removal(void)
{
    struct RemovalCase {
        const char *value, *pattern;
        int modifier;
        const char *want;
    };
    static const RemovalCase cases[] = {
        { "abc.def.ghi", "*.", MOD_PREFIX, "def.ghi" },
        { "abc.def.ghi", "*.", MOD_LONG_PREFIX, "ghi" },
        { "abc.def.ghi", ".*", MOD_SUFFIX, "abc.def" },
        { "abc.def.ghi", ".*", MOD_LONG_SUFFIX, "abc" },
        { ".x", "*.", MOD_PREFIX, "x" },
        { "abc", "*", MOD_PREFIX, "abc" },
        { "abc", "*", MOD_LONG_PREFIX, "" },
        { "abc", "*", MOD_SUFFIX, "abc" },
        { "abc", "*", MOD_LONG_SUFFIX, "" },
        { "abcabc", "abc", MOD_PREFIX, "abc" },
        { "abcabc", "abc", MOD_LONG_PREFIX, "abc" },
        { "abcabc", "abc", MOD_SUFFIX, "abc" },
        { "abcabc", "abc", MOD_LONG_SUFFIX, "abc" },
        { "abcabc", "abcabcd", MOD_PREFIX, "abcabc" },
        { "abcabc", "bca", MOD_PREFIX, "abcabc" },
        { "abc", "?", MOD_PREFIX, "bc" },
        { "abc", "??", MOD_SUFFIX, "a" },
        { "abc", "????", MOD_PREFIX, "abc" },
        { "abc", "???", MOD_LONG_PREFIX, "" },
        { "xabcyabcz", "a?c*", MOD_SUFFIX, "xabcy" },
        { "xabcyabcz", "a?c*", MOD_LONG_SUFFIX, "x" },
        { "xabcyabcz", "*a?c", MOD_PREFIX, "yabcz" },
        { "xabcyabcz", "*a?c", MOD_LONG_PREFIX, "z" },
        { "a1b2", "[a-z]", MOD_PREFIX, "1b2" },
        { "a1b2", "[0-9]*", MOD_LONG_SUFFIX, "a" },
        { "a1b2", "*[a-z]", MOD_LONG_PREFIX, "2" },
        { "a1b2", "[!0-9]", MOD_SUFFIX, "a1b2" },
        { "*ab*", "\\*", MOD_PREFIX, "ab*" },
        { "*ab*", "\\*", MOD_SUFFIX, "*ab" },
        { "*ab*", "\\**", MOD_LONG_PREFIX, "" },
        { "*ab*", "\\**", MOD_PREFIX, "ab*" },
        { "xab", "\\*", MOD_PREFIX, "xab" },
        { "[x", "\\[", MOD_PREFIX, "x" },
        { "aaab", "+(a)", MOD_LONG_PREFIX, "b" },
        { "aaab", "@(a|b)", MOD_PREFIX, "aab" },
        { "aaab", "*(b)", MOD_LONG_SUFFIX, "aaa" },
        { "ab", "a)", MOD_PREFIX, "b" },
        { "", "*", MOD_PREFIX, "" },
        { "", "?", MOD_LONG_SUFFIX, "" },
        { "abc", "", MOD_PREFIX, "abc" },
        { "abc", "", MOD_LONG_SUFFIX, "abc" },
    };
    for (const RemovalCase &c : cases) {
        char value[32];
        strcpy(value, c.value);
        test_case(c.pattern);
        prefix_suffix_remove(value, c.pattern, c.modifier);
        CHECK_STR(value, c.want);
    }
}

struct ErrorCase {
    const char *name;
    const char *notation;
    const char *message;
    int status;
};

static void test_errors(void)
{
    set("u", nullptr);
    set("e", "");
    set("f", "abcdef");
    static const ErrorCase cases[] = {
        { ":? unset", "$u;<47}|", "u: parameter null or not set", 1 },
        { ":? empty", "$e;<47}|", "e: parameter null or not set", 1 },
        { "? with a text", "$u;<07O{oops}}|", "oops", 1 },
        { "= on a special parameter", "$-;<57O{v}}|", "-: cannot assign", 1 },
        { ":offset: without a length", "$f;<4EO{1:}}|", "missing number after \"1:\"", 1 },
        { "arithmetic error", "AL{1/0}}|", "divide by 0 in arithmetic expression \"1/0\"", 1 },
    };
    for (const ErrorCase &c : cases) {
        test_case(c.name);
        exit_status = 0;
        Caught caught_error = caught([&] { expanded(c.notation, WORDS); });
        CHECK(caught_error.unwound);
        CHECK_STR(caught_error.err, c.message);
        CHECK_EQ(exit_status, c.status);
    }

    test_case("? set does not fail");
    set("e", "x");
    CHECK_STR(expanded("$e;<47}|", WORDS), "[x]");

    test_case("nounset");
    option_flags[OPT_NOUNSET] = 1;
    Caught c = caught([] { expanded("$undefined;|", WORDS); });
    CHECK(c.unwound);
    CHECK_STR(c.err, "undefined: no expansion of unset variables");
    CHECK_EQ(exit_status, 4);
    c = caught([] { CHECK_STR(expanded("$undefined;<27O{x}}|", WORDS), "[x]"); });
    CHECK(!c.unwound);
    char *none[] = { nullptr };
    set_positional(none);
    c = caught([] { expanded("\"@@;|", WORDS); });
    CHECK(c.unwound);
    option_flags[OPT_NOUNSET] = 0;

    test_case("command substitution refused");
    c = caught([] { expanded("C0|", WORDS | XF_NO_COMMAND_SUB); });
    CHECK(c.unwound);
    CHECK_STR(c.err, "no command substitution permitted");
    CHECK_EQ(exit_status, 5);
}

// ------------------------------------------------------------ $@, $* and splitting

static void test_positional(void)
{
    char *two[] = { (char *)"a", (char *)"b c", nullptr };
    char *with_empty[] = { (char *)"a", (char *)"", (char *)"b", nullptr };
    char *none[] = { nullptr };
    struct IfsCase {
        const char *name;
        char **parameters;
        const char *ifs;        // null: unset
        const char *notation;
        const char *want;
    };
    static const IfsCase cases[] = {
        { "\"$@\"", two, " \t\n", "\"@@;|", "[a][b c]" },
        { "\"$*\"", two, " \t\n", "\"@*;|", "[a b c]" },
        { "\"$*\" with IFS=:", two, ":", "\"@*;|", "[a:b c]" },
        // Elements are joined by a blank when IFS is empty, where POSIX
        // shells join them without a separator.
        { "\"$*\" with IFS empty", two, "", "\"@*;|", "[a b c]" },
        { "\"$*\" with IFS unset", two, nullptr, "\"@*;|", "[a b c]" },
        { "\"$@\" with IFS=:", two, ":", "\"@@;|", "[a][b c]" },
        { "\"$@\" with IFS empty", two, "", "\"@@;|", "[a][b c]" },
        { "$@", two, " \t\n", "$@;|", "[a][b][c]" },
        { "$*", two, " \t\n", "$*;|", "[a][b][c]" },
        { "$* with IFS empty", two, "", "$*;|", "[a b c]" },
        { "\"$@\" keeps an empty element", with_empty, " \t\n", "\"@@;|", "[a][][b]" },
        { "$@ drops an empty element", with_empty, " \t\n", "$@;|", "[a][b]" },
        { "\"$@\" without parameters", none, " \t\n", "\"@@;|", "" },
        { "\"$*\" without parameters", none, " \t\n", "\"@*;|", "[]" },
        { "\"x$@y\"", two, " \t\n", "\"Q{x}@@;Q{y}|", "[xa][b cy]" },
        { "$#", two, " \t\n", "$#;|", "[2]" },
    };
    for (const IfsCase &c : cases) {
        test_case(c.name);
        set_positional(c.parameters);
        set("IFS", c.ifs);
        if (!c.ifs)
            var_free_elements(var_lookup("IFS", 0));
        CHECK_STR(expanded(c.notation, WORDS), c.want);
    }
    set("IFS", " \t\n");
}

static void test_splitting(void)
{
    struct SplitCase {
        const char *name;
        const char *ifs;
        const char *value;
        const char *want;
    };
    static const SplitCase cases[] = {
        { "default: runs of white space", " \t\n", "  a \t b\n\nc  ", "[a][b][c]" },
        { "non-white delimiters", ":", ":a::b", "[][a][][b]" },
        { "a trailing delimiter", ":", "a:", "[a]" },
        { "white and non-white", " :", " a : b  :: c ", "[a][b][][c]" },
        { "white space not in IFS", ":", "a b:c", "[a b][c]" },
        { "empty IFS", "", "a b", "[a b]" },
        { "only white space", " \t\n", "   ", "" },
        { "a backslash stays", " \t\n", "a\\b c", "[a\\b][c]" },
    };
    for (const SplitCase &c : cases) {
        test_case(c.name);
        set("IFS", c.ifs);
        set("v", c.value);
        CHECK_STR(expanded("$v;|", WORDS), c.want);
    }
    set("IFS", " \t\n");

    set("v", "a b");
    set("e", "");
    static const ExpandCase words[] = {
        { "a literal never splits", "L{a b}|", "[a b]", WORDS },
        { "literal next to a parameter", "L{x}$v;L{y}|", "[xa][by]", WORDS },
        { "no split flag", "$v;|", "[a b]", 0 },
        { "an empty parameter is no word", "$e;|", "", WORDS },
        { "an empty quoted parameter is a word", "\"@e;|", "[]", WORDS },
        { "empty quotes", "\"|", "[]", WORDS },
        { "quotes in a word", "L{a}\"Q{b}L{c}|", "[abc]", WORDS },
        { "two words", "L{a}|L{b}|", "[a][b]", WORDS },
        { "[[ ]]: no splitting", "$v;|", "[a b]", COND },
        { "[[ ]]: an empty expansion is an empty operand", "$e;|", "[]", COND },
        { "[[ ]]: a quoted star keeps its backslash", "\"Q{*a}|", "[\\*a]", COND },
        { "[[ ]]: other quoted characters stay bare", "\"Q{a b}|", "[a b]", COND },
        { "case word: no splitting, no tilde", "L{~}$v;|", "[~a b]", 0x100 & 0 },
        { "arithmetic", "AL{1+2*3}}|", "[7]", WORDS },
        { "arithmetic with a parameter", "AL{2*}$n;}|", "[10]", WORDS },
        { "arithmetic splits like a parameter", "L{a}AL{1}}|", "[a1]", WORDS },
    };
    set("n", "5");
    run_table(words, sizeof words / sizeof *words);
}

static const char *read_fields(const char *notation, int variables)
{
    static char out[256];
    ExpansionResult r = {};
    r.marker = (uint32_t)variables;
    expand_words(&r, words_of(notation), nullptr, nullptr, XF_READ | XF_SPLIT | XF_NO_GLOB_PASS);
    out[0] = 0;
    for (uint32_t i = 0; i < r.word_count; i++) {
        strcat(out, "[");
        strcat(out, r.words[i]);
        strcat(out, "]");
    }
    expansion_free(&r);
    return out;
}

static void test_read_mode(void)
{
    test_case("read: the last variable takes the rest of the line");
    CHECK_STR(read_fields("L{  a b  c  }|", 2), "[a][b  c]");
    CHECK_STR(read_fields("L{a b c}|", 3), "[a][b][c]");
    CHECK_STR(read_fields("L{a b c}|", 1), "[a b c]");
    set("IFS", ":");
    CHECK_STR(read_fields("L{a:b:c::}|", 2), "[a][b:c]");
    set("IFS", " \t\n");

    test_case("xtrace shows assignments");
    option_flags[OPT_XTRACE] = 1;
    // The assignments gather on the command's trace line, which its
    // command ends.
    Caught c = caught([] {
        expanded("$t;=L{1}}|", WORDS);
        trace_end();
    });
    option_flags[OPT_XTRACE] = 0;
    CHECK_STR(c.err, "t=1 ");
}

// ------------------------------------------------------------ tildes and assignments

static void make_accounts(char *rootdir, size_t size)
{
    GetCurrentDirectoryA((DWORD)size, rootdir);
    strcat(rootdir, "\\exproot");
    CreateDirectoryA("exproot", nullptr);
    CreateDirectoryA("exproot\\etc", nullptr);
    static const char passwd[] = "joe;x;12;20;Joe;/home/joe;/bin/sh\n"
                                 "nodir;x;13;20;No dir;;/bin/sh\n";
    test_write_file("exproot\\etc\\passwd", passwd, sizeof passwd - 1);
}

static void remove_accounts(void)
{
    DeleteFileA("exproot\\etc\\passwd");
    RemoveDirectoryA("exproot\\etc");
    RemoveDirectoryA("exproot");
}

static void test_tilde(void)
{
    set("HOME", "/home/me");
    set("PWD", "/here");
    set("OLDPWD", "/there");
    static const ExpandCase cases[] = {
        { "~", "L{~}|", "[/home/me]", WORDS },
        { "~/x", "L{~/x}|", "[/home/me/x]", WORDS },
        { "~+", "L{~+/a}|", "[/here/a]", WORDS },
        { "~-", "L{~-}|", "[/there]", WORDS },
        { "~user from the account file", "L{~joe/bin}|", "[/home/joe/bin]", WORDS },
        { "~user without a directory", "L{~nodir/x}|", "[~nodir/x]", WORDS },
        { "~user that does not exist", "L{~nobody}|", "[~nobody]", WORDS },
        { "quoted", "Q{~}|", "[~]", WORDS },
        { "not at the start", "L{a~}|", "[a~]", WORDS },
        { "after a parameter", "$PWD;L{~}|", "[/here~]", WORDS },
        { "no tilde flag", "L{~}|", "[~]", XF_SPLIT },
        { "a=~/x is no assignment", "L{a=~/x:~/y}|", "[a=~/x:~/y]", WORDS },
    };
    run_table(cases, sizeof cases / sizeof *cases);

    test_case("an assignment expands tildes after each colon and yields no word");
    CHECK_STR(expanded("$a;=L{~/x:~/y:~joe}}|", WORDS), "");
    CHECK_STR(var_text(var_lookup("a", 0), 0), "/home/me/x:/home/me/y:/home/joe");

    test_case("an assignment's value is not split or globbed");
    set("v", "1 *");
    CHECK_STR(expanded("$b;=$v;}|L{next}|", WORDS), "[next]");
    CHECK_STR(var_text(var_lookup("b", 0), 0), "1 *");

    test_case("an assignment to an element");
    CHECK_STR(expanded("$c[1+1];=L{two}}|", WORDS), "");
    CHECK_STR(var_text(var_lookup("c", 0), 2), "two");
}

// ------------------------------------------------------------ command substitution

static const char *substitution_output;
static bool substitution_remove_file;

static int fake_run(SyntaxNode *tree, int from_backquotes)
{
    const char *file = tree->redirections->file_name;
    FILE *f = fopen(file, "w");
    fputs(substitution_output, f);
    fclose(f);
    if (substitution_remove_file)
        unlink(file);
    return 3;
}

static void test_command_substitution(void)
{
    static SyntaxNode node;
    static Redirection redirection;
    static char name[600];
    GetCurrentDirectoryA(500, name);
    strcat(name, "\\cmdsub.out");
    redirection.fd = 1;
    redirection.type = REDIR_OUTPUT;
    redirection.file_name = name;
    node.type = N_SIMPLE;
    node.redirections = &redirection;
    test_trees[0] = &node;
    test_trees[1] = nullptr;
    run_substitution_tree = fake_run;

    struct SubCase {
        const char *name;
        const char *output;
        const char *notation;
        const char *want;
    };
    static const SubCase cases[] = {
        { "all trailing newlines go", "a\n\n\n", "C0|", "[a]" },
        { "quoted: one word, inner newlines stay", "a b\nc\n", "\"D0|", "[a b\nc]" },
        { "unquoted: split", "a b\nc\n", "C0|", "[a][b][c]" },
        { "no output", "", "\"D0|", "[]" },
        { "inside a word", "mid\n", "L{<}C0L{>}|", "[<mid>]" },
    };
    for (const SubCase &c : cases) {
        test_case(c.name);
        substitution_output = c.output;
        CHECK_STR(expanded(c.notation, WORDS), c.want);
        CHECK(access(name, 0) != 0);
    }
    CHECK_EQ(last_substitution_status, 3);

    test_case("the text is read back in text mode: no CR is left");
    substitution_output = "line\n";
    CHECK_STR(expanded("\"D0|", WORDS), "[line]");

    test_case("an output file that cannot be opened is an error");
    substitution_remove_file = true;
    exit_status = 0;
    Caught c = caught([] { expanded("\"D0|", WORDS); });
    substitution_remove_file = false;
    CHECK(c.unwound);
    CHECK(strncmp(c.err, "cannot read the output of a command substitution", 48) == 0);
    CHECK_EQ(exit_status, 1);

    test_case("an empty $() is nothing");
    CHECK_STR(expanded("\"L{a}D1|", WORDS), "[a]");
    run_substitution_tree = nullptr;
}

// ------------------------------------------------------------ through the scanner and parser

// The words of the simple command that text parses to, expanded with its
// node's flags after its assignments, each in brackets.
static const char *expanded_command(const char *text)
{
    static char out[1024];
    ExecContext ctx;
    context_push(&ctx, CTX_INPUT);
    ctx.view.input.kind = IN_STRING;
    ctx.view.input.source.string = text;
    SyntaxNode *tree = parse_line(&ctx);
    out[0] = 0;
    if (tree && tree->type == N_SIMPLE) {
        ExpansionResult r = {};
        ScannedWords &a = tree->second_words;
        if (a.chars) {
            expand_words(&r, a.chars, a.trees, a.nodes, (int)tree->flags);
            expansion_free(&r);
        }
        ScannedWords &w = tree->words;
        expand_words(&r, w.chars, w.trees, w.nodes, (int)tree->flags);
        for (uint32_t i = 0; i < r.word_count; i++) {
            strcat(out, "[");
            strcat(out, r.words[i]);
            strcat(out, "]");
        }
        expansion_free(&r);
    } else {
        strcpy(out, "no simple command");
    }
    context_pop(&ctx);
    return out;
}

static void test_scanned_commands(void)
{
    char *two[] = { (char *)"a", (char *)"b c", nullptr };
    set_positional(two);
    set("IFS", " \t\n");
    set("p", "/a/b/c.d");
    set("x", "a.b.c");
    set("h", "hello");
    set("ab", "abc");
    set("f", "abcdef");
    set("v", "a b");
    set("e", "");
    set("i", "21");
    set("HOME", "/home/me");
    run_substitution_tree = fake_run;
    substitution_output = "out\n\n\n";
    struct CommandCase {
        const char *text;
        const char *want;
    };
    static const CommandCase cases[] = {
        { "echo ${p##*/} ${p%/*} ${p%.*}", "[echo][c.d][/a/b][/a/b/c]" },
        { "echo ${x#*.} ${x##*.} ${x%.*} ${x%%.*}", "[echo][b.c][c][a.b][a]" },
        { "echo ${h/l/L} ${h//l/L} ${h/#h/H} ${h/%o/O} ${h/xyz/Q}",
          "[echo][heLlo][heLLo][Hello][hellO][hello]" },
        { "echo ${ab/a/\"b\"} \"${ab/a/'x'}\" \"${h/l/L}\"", "[echo][bbc]['x'bc][heLlo]" },
        { "echo ${f:2} ${f:1:3} ${f:10} end", "[echo][cdef][bcd][end]" },
        { "echo ${#f} ${#} $#", "[echo][6][2][2]" },
        { "echo \"$@\" $# \"$*\"", "[echo][a][b c][2][a b c]" },
        { "echo ${e:-y} ${e-y} end", "[echo][y][end]" },
        { "echo ${u:-\"a b\"} c", "[echo][a b][c]" },
        { "echo $((i * 2)) $[i+1] $(( (1+2) * 3 ))", "[echo][42][22][9]" },
        { "echo ~/x a=~/y", "[echo][/home/me/x][a=~/y]" },
        { "echo '*' \"*\" \\*", "[echo][*][*][*]" },
        { "echo $v \"$v\"", "[echo][a][b][a b]" },
        { "echo \"$(any command)\" x$(any)y", "[echo][out][xouty]" },
        { "[[ $v = \"a b\" ]]", "[[[][a b][=][a b][]]]" },
        { "[[ -z $e ]]", "[[[][-z][][]]]" },
        { "[[ $v = a* ]]", "[[[][a b][=][a*][]]]" },
        { "[[ $v = \"a*\" ]]", "[[[][a b][=][a\\*][]]]" },
    };
    for (const CommandCase &c : cases) {
        test_case(c.text);
        CHECK_STR(expanded_command(c.text), c.want);
    }

    test_case("assignments with tildes, then the command");
    CHECK_STR(expanded_command("a=~/x:~/y b=$v echo ok"), "[echo][ok]");
    CHECK_STR(var_text(var_lookup("a", 0), 0), "/home/me/x:/home/me/y");
    CHECK_STR(var_text(var_lookup("b", 0), 0), "a b");

    test_case("a string expanded: no quote removal, one word");
    ExpansionResult r = {};
    CHECK_STR(expand_string(&r, "v=$v '$h' ${#f}", 0), "v=a b 'hello' 6");
    CHECK_EQ(r.word_count, 1);
    expansion_free(&r);

    test_case("a name with a $ is expanded before it is resolved");
    set("n", "2");
    var_set_text(var_lookup("arr", 0), 2, "second");
    int32_t index;
    int kind;
    Variable *v = resolve_parameter("arr[$n]", 0, 0, &index, &kind);
    CHECK_EQ(index, 2);
    CHECK_STR(var_text(v, index), "second");
    run_substitution_tree = nullptr;
}

int main(int argc, char **argv, char **envp)
{
    char rootdir[600];
    make_accounts(rootdir, 500);
    char root_entry[620] = "ROOTDIR=";
    strcat(root_entry, rootdir);
    char *environment[] = { (char *)"ZR_NTSECURITYINFO_OFF=1", root_entry, nullptr };
    shell_name = (char *)"sh";
    variables_init(environment);
    test_modifiers();
    test_removal();
    test_errors();
    test_positional();
    test_splitting();
    test_read_mode();
    test_tilde();
    test_command_substitution();
    test_scanned_commands();
    remove_accounts();
    return check_summary();
}
