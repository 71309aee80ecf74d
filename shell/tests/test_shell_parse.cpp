// The shell's front end: the scanner's bytes for the forms where they
// matter, and a table of inputs against tree dumps (the format is in
// parse/dump.cpp) covering quoting, parameters, substitutions, here-
// documents, aliases, [[ ]], reserved words, the grammar and its errors.
#include "check.h"
#include "shell.h"
#include <dirent.h>
#include <rt/stdio.h>
#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { KORN = 1, KEYWORD = 2, TEXT = 4, SCAN_ONLY = 8 };

struct Captured {
    FILE saved;
    char buffer[8192];
};

// Standard error into memory, so that messages can be compared.
static void capture_start(Captured &c)
{
    c.saved = *stderr;
    memset(c.buffer, 0, sizeof c.buffer);
    string_stream_open(c.buffer, sizeof c.buffer - 1, "w", stderr);
}

static void capture_end(Captured &c)
{
    *stderr = c.saved;
}

// Temporary file names (under TEMP_DIR) become X.
static void hide_temp_names(char *s);

static void append(char **out, const char *s)
{
    size_t a = *out ? strlen(*out) : 0, b = strlen(s);
    *out = (char *)realloc(*out, a + b + 1);
    memcpy(*out + a, s, b + 1);
}

static void hide_temp_names(char *s)
{
    char *p;
    while ((p = strstr(s, "tmp.d/")) != nullptr) {
        size_t n = strcspn(p, " )");
        *p = 'X';
        memmove(p + 1, p + n, strlen(p + n) + 1);
    }
}

// The bodies of the here-documents of a parsed line, in source order,
// those inside substitutions first.
static void append_bodies(char **out, SyntaxNode *list)
{
    SyntaxNode *nodes[256];
    int n = 0;
    for (SyntaxNode *p = list; p && n < 256; p = p->alloc_next)
        nodes[n++] = p;
    while (n-- > 0) {
        append_bodies(out, nodes[n]->words.nodes);
        append_bodies(out, nodes[n]->second_words.nodes);
        for (Redirection *r = nodes[n]->redirections; r; r = r->next) {
            if (r->type != REDIR_HEREDOC || !r->file_name)
                continue;
            size_t len;
            char *body = test_read_file(r->file_name, &len);
            append(out, r->flags & RF_EXPAND ? " [" : " ['");
            append(out, body ? body : "<missing>");
            append(out, "]");
            free(body);
        }
    }
}

static void set_options(int opts)
{
    memset(option_flags, 0, OPTION_COUNT);
    // As in a non-interactive sh: definitions open no history file.
    option_flags[OPT_NOLOG] = 1;
    option_flags[OPT_KORN] = (opts & KORN) ? 1 : 0;
    option_flags[OPT_KEYWORD] = (opts & KEYWORD) ? 1 : 0;
}

// Parses all of input: the dumps of its lines joined by " / ", or
// "error: " and the message.
static char *parse_all(const char *input, int opts)
{
    set_options(opts);
    ExecContext ctx;
    context_push(&ctx, CTX_INPUT);
    ctx.view.input.kind = (opts & TEXT) ? IN_STRING : (IN_STRING | IN_REPEAT);
    ctx.view.input.source.string = input;
    char *out = nullptr;
    Captured cap;
    capture_start(cap);
    ExecContext jump;
    context_push(&jump, CTX_JUMP);
    if (setjmp(jump.view.jump) == 0) {
        for (;;) {
            SyntaxNode *tree = parse_line(&ctx);
            if (tree) {
                char *d = tree_dump(tree);
                hide_temp_names(d);
                if (out)
                    append(&out, " / ");
                append(&out, d);
                free(d);
                append_bodies(&out, ctx.view.input.tree);
            }
            tree_free(ctx.view.input.tree);
            ctx.view.input.tree = nullptr;
            if (!tree && (ctx.view.input.kind & IN_EOF))
                break;
        }
        jump.flags = 0;
        context_pop(&jump);
    } else {
        free(out);
        out = nullptr;
        append(&out, "error: ");
        char *nl = strchr(cap.buffer, '\n');
        if (nl)
            *nl = 0;
        append(&out, cap.buffer);
        control_state = CONTROL_NONE;
    }
    capture_end(cap);
    context_pop(&ctx);
    if (!out)
        append(&out, "");
    return out;
}

static const char TEMP_DIR[] = "tmp.d";

static int files_left(void)
{
    DIR *d = opendir(TEMP_DIR);
    if (!d)
        return -1;
    int n = 0;
    while (struct dirent *e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
            n++;
    closedir(d);
    return n;
}

// The folder is kept between runs: a crashed run may have left files.
static void empty_temp_dir(void)
{
    CreateDirectoryA(TEMP_DIR, nullptr);
    DIR *d = opendir(TEMP_DIR);
    while (struct dirent *e = d ? readdir(d) : nullptr) {
        char path[300];
        sprintf(path, "%s/%s", TEMP_DIR, e->d_name);
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
            unlink(path);
    }
    if (d)
        closedir(d);
}

struct ParseCase {
    const char *input;
    const char *want;
    int opts;
};

static void run_table(const char *title, const ParseCase *cases, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        test_case(cases[i].input);
        char *got = parse_all(cases[i].input, cases[i].opts);
        if (!check_str(got, cases[i].want, title, __FILE__, __LINE__))
            test_say("\n");
        // Here-document and substitution files go with their trees, also
        // when the parse fails.
        CHECK_EQ(files_left(), 0);
        free(got);
    }
}
#define RUN_TABLE(t) run_table(#t, t, sizeof t / sizeof t[0])

// ------------------------------------------------------------ scanner bytes

static ScannedWords scan_text(const char *text, int flags)
{
    ExecContext ctx;
    context_push(&ctx, CTX_INPUT);
    ctx.view.input.kind = IN_STRING;
    ctx.view.input.source.string = text;
    fetch_line();
    WordBuilder b;
    wordbuilder_init(&b);
    scan_word(&b, flags);
    ScannedWords w = wordbuilder_finish(&b);
    context_pop(&ctx);
    return w;
}

struct ByteCase {
    const char *text;
    int flags;
    const char *bytes;
    size_t length;
};

#define B(s) s, sizeof s - 1

static void test_scanner_bytes(void)
{
    static const ByteCase cases[] = {
        { "\"\"", SCAN_WORD, B("\x81\x0a") },
        { "a\"b\"c", SCAN_WORD, B("\x02" "a\0\x81\x82" "b\0\x02" "c\0\x0a") },
        { "x=a$b", SCAN_ASSIGNMENT, B("\x05x\0\x06\x02" "a\0\x05" "b\0\x09\x0a") },
        { "\"a$b\"", SCAN_WORD, B("\x81\x82" "a\0\x85" "b\0\x0a") },
        { "$10", SCAN_WORD, B("\x05" "1\0\x02" "0\0\x0a") },
        { "${10}", SCAN_WORD, B("\x05" "10\0\x0a") },
        { "${x:-y}", SCAN_WORD, B("\x05x\0\x67\x0by\0\x09\x0a") },
        { "''", SCAN_WORD, B("\x81\x82\0\x0a") },
        { "a\\ b", SCAN_WORD, B("\x02" "a\0\x82 \0\x02" "b\0\x0a") },
        { "${#x}", SCAN_WORD, B("\x05#x\0\x0a") },
        { "${x#*.}", SCAN_WORD, B("\x05x\0\x08\x0b*.\0\x09\x0a") },
        { "\"${x%%\"a\"}\"", SCAN_WORD, B("\x81\x85x\0\x38\x81\x8b" "a\0\x09\x0a") },
        { "$((1+$x))", SCAN_WORD, B("\x03\x02" "1+\0\x05x\0\x09\x0a") },
        { "$[2*3]", SCAN_WORD, B("\x03\x02" "2*3\0\x09\x0a") },
        { "`a \\$b \\c`", SCAN_WORD, B("\x04" "a $b \\c\0\x0a") },
        { "((i+=1))", SCAN_WORD | SCAN_ARITH_START, B("\x02let\0\x0a\x82i+=1\0\x0a") },
        { "a'b c'  d  e", SCAN_WORDEXP, B("\x02" "a\0\x81\x82" "b c\0\x0a\x02" "d\0\x0a\x02" "e\0\x0a") },
        { "a \\$x \"q\" 'r'\n", SCAN_STRING,
          B("\x02" "a \0\x82$\0\x02x \"q\" 'r'\n\0\x0a") },
        { "one \\two\\\nthree\n", SCAN_LINE | SCAN_BACKSLASH, B("\x02one \0\x82t\0\x02wothree\0\x0a") },
        // A here-document body keeps a backslash before a double quote.
        { "a\\\"b\n", SCAN_STRING, B("\x02" "a\\\"b\n\0\x0a") },
        { "\"a\\\"b\"", SCAN_WORD, B("\x81\x82" "a\"b\0\x0a") },
        { "x[a[1]]=v", SCAN_ASSIGNMENT, B("\x05x[a[1]]\0\x06\x02v\0\x09\x0a") },
    };
    for (const ByteCase &c : cases) {
        test_case(c.text);
        ScannedWords w = scan_text(c.text, c.flags);
        const char *end = w.chars;
        while (*end)
            end = word_next(end);
        CHECK_MEM(w.chars, (size_t)(end - w.chars), c.bytes, c.length);
        scanned_words_free(w.chars, w.trees, w.nodes);
    }

    test_case("an assignment scan of a plain word finds none");
    ExecContext ctx;
    context_push(&ctx, CTX_INPUT);
    ctx.view.input.kind = IN_STRING;
    ctx.view.input.source.string = "echo x";
    fetch_line();
    WordBuilder b;
    wordbuilder_init(&b);
    CHECK_EQ(scan_word(&b, SCAN_ASSIGNMENT), 0);
    wordbuilder_free(&b);
    context_pop(&ctx);
}

// ------------------------------------------------------------ tables

static const ParseCase quoting[] = {
    { "echo a\"b\"c 'd e' f\\ g", "(cmd echo a\"'b'c \"'d e' f' 'g)" },
    { "echo \"a $b ${c}\" \"\"", "(cmd echo \"'a 'q${b}' 'q${c} \")" },
    { "echo 'a\\b' \"a\\b\" a\\b", "(cmd echo \"'a\\b' \"'a\\b' a'b')" },
    { "echo \"\\$x \\\" \\\\ \\`\"", "(cmd echo \"'$x \" \\ `')" },
    { "echo a\\\nb", "(cmd echo ab)" },
    { "echo \"a\nb\"", "(cmd echo \"'a\nb')" },
    { "echo 'a\nb'", "(cmd echo \"'a\nb')" },
    { "echo `a \"b\"` \"`c`\"", "(cmd echo `a \"b\"` \"q`c`)" },
    { "echo $ a$ $@ $# $? $$ $! $- $*", "(cmd echo $ a$ ${@} ${#} ${?} ${$} ${!} ${-} ${*})" },
    { "echo a#b #c", "(cmd echo a#b)" },
    { "echo @(a|b) !(x) *(\"y\"|z)", "(cmd echo @(a|b) !(x) *(\"'y'|z))" },
    { "echo {a,b} }", "(cmd echo {a,b} })" },
};

static const ParseCase parameters[] = {
    { "echo ${x?m} ${x:?m} ${x=v} ${x:=v}", "(cmd echo ${x?m} ${x:?m} ${x=v} ${x:=v})" },
    { "echo ${x-d} ${x:-d} ${x+a} ${x:+a}", "(cmd echo ${x-d} ${x:-d} ${x+a} ${x:+a})" },
    { "echo ${x#p} ${x##p} ${x%s} ${x%%s}", "(cmd echo ${x#p} ${x##p} ${x%s} ${x%%s})" },
    { "echo ${x/a/b} ${x/#a/b} ${x/%a/b} ${x//a/b}", "(cmd echo ${x/a/b} ${x/#a/b} ${x/%a/b} ${x//a/b})" },
    { "echo ${x:1} ${x:1:2} ${x:$n} ${x:(1)}", "(cmd echo ${x:1} ${x:1:2} ${x:${n}} ${x:(1)})" },
    { "echo ${#x} ${#} ${#a[1]} ${a[i+1]} ${a[$i]}", "(cmd echo ${#x} ${#} ${#a[1]} ${a[i+1]} ${a[$i]})" },
    { "echo ${x:-${y:-z}} ${x:-'a b'} ${x:-$(echo q)}",
      "(cmd echo ${x:-${y:-z}} ${x:-\"'a b'} ${x:-$((cmd echo q 1>X))})" },
    { "echo \"${x:-a b}\" ${x#\"*\"}", "(cmd echo \"q${x:-'a b'} ${x#\"'*'})" },
    { "echo ${x~y}", "error: bad ${} modifier" },
    { "echo ${x:#y}", "error: bad ${} modifier" },
    { "echo ${}", "error: bad ${} modifier" },
    { "echo ${x", "error: missing closing \"}\"" },
    { "echo $((1+(2*3))) $[1+[2]]", "(cmd echo $((1+(2*3))) $((1+[2])))" },
    { "echo $((1+2)", "error: missing closing \")\"" },
    { "echo $((x", "error: missing closing \")\"" },
};

static const ParseCase substitutions[] = {
    { "echo $(a $(b c) d)", "(cmd echo $((cmd a $((cmd b c 1>X)) d 1>X)))" },
    { "echo $(case x in a) echo y;; (b|c) echo z;; esac)",
      "(cmd echo $((case x (a (cmd echo y)) (b|c (cmd echo z)) 1>X)))" },
    { "x=$(\necho a\n\necho b\n) y", "(cmd x=$((list (cmd echo a) (cmd echo b) 1>X)) y)" },
    { "echo $()", "(cmd echo $())" },
    { "echo \"$(echo \"in\")\"", "(cmd echo \"q$((cmd echo \"'in' 1>X)))" },
    { "echo $(echo a", "error: syntax error: got EOF, expecting )" },
    { "echo $(echo a;;)", "error: syntax error: got ;;, expecting )" },
    { "echo `echo a", "error: missing closing \"`\"" },
};

static const ParseCase heredocs[] = {
    { "cat <<EOF\nline $x\nEOF\n", "(cmd cat 0<<EOF) [line $x\n]" },
    { "cat <<'EOF'\n$x\nEOF\n", "(cmd cat 0<<\"'EOF') ['$x\n]" },
    { "cat <<\"E\"F\nb\nEF\n", "(cmd cat 0<<\"'E'F) ['b\n]" },
    { "cat <<-EOF\n\t\tx\n  y\n\tEOF\n", "(cmd cat 0<<-EOF) [x\n  y\n]" },
    { "cat <<A <<B; echo after\na\nA\nb\nB\necho next\n",
      "(list (cmd cat 0<<A 0<<B) (cmd echo after)) [a\n] [b\n] / (cmd echo next)" },
    { "cat <<A | tr a b\nbody\nA\n", "(pipe (cmd cat 0<<A) (cmd tr a b)) [body\n]" },
    { "cat <<E\nno end\n", "error: <<E unclosed" },
    { "cat <<E", "error: <<E unclosed" },
    { "cat <<A; cat <<B\na\nA\n", "error: <<B unclosed" },
    { "cat <<", "error: syntax error: got EOF, expecting Word" },
    { "cat <<E\nEOF\nE", "(cmd cat 0<<E) [EOF\n]" },
    { "x=$(cat <<E\ninner\nE\n)", "(cmd x=$((cmd cat 1>X 0<<E))) [inner\n]" },
    { "a <<1 <<2 <<3 <<4 <<5 <<6 <<7 <<8 <<9 <<10 <<11\n", "error: too many << in line" },
};

static const ParseCase redirections[] = {
    { "echo a >f 2>>g <h 3<>i >|j 2>&1 <&-", "(cmd echo a 1>f 2>>g 0<h 3<>i 1>|j 2>&1 0<&-)" },
    { "a2>file 2 >x", "(cmd a2 2 1>file 1>x)" },
    { "12>file", "error: bad file descriptor \"12\"" },
    { ">out", "(redir 1>out)" },
    { ">out x=1", "(cmd x=1 1>out)" },
    { "echo >", "error: syntax error: got EOF, expecting Word" },
    { "echo > ;", "error: syntax error: got ;, expecting Word" },
    { "cat <(ls)", "error: <(command) and >(command) not implemented" },
    { "{ a; } >f 2>g", "(brace (cmd a) 1>f 2>g)" },
    { ">f { a; }", "(brace (cmd a) 1>f)" },
};

static const ParseCase grammar[] = {
    { "a && b || c", "(or (and (cmd a) (cmd b)) (cmd c))" },
    { "a | b | c", "(pipe (cmd a) (cmd b) (cmd c))" },
    { "! a | b", "(not (pipe (cmd a) (cmd b)))" },
    { "a & b |& c; d", "(list (bg (cmd a)) (co (cmd b)) (cmd c) (cmd d))" },
    { "a;\nb\n\n", "(cmd a) / (cmd b)" },
    { "(a; b) && { c; }", "(and (sub (list (cmd a) (cmd b))) (brace (cmd c)))" },
    { "if a; then b; elif c; then d; else e; fi", "(if (cmd a) (cmd b) (elif (cmd c) (cmd d) (cmd e)))" },
    { "if a\nthen\n b\nfi", "(if (cmd a) (cmd b))" },
    { "case x in (a|b) echo ab;; esac", "(case x (a|b (cmd echo ab)))" },
    { "case $x in\n a) ;;\n *) b\nesac", "(case ${x} (a -) (* (cmd b)))" },
    { "case x in esac", "(case x)" },
    { "case x in in) a;; esac", "(case x (in (cmd a)))" },
    { "for i in a b; do echo $i; done", "(for i in a b : (cmd echo ${i}))" },
    { "for i do echo $i; done", "(for i : (cmd echo ${i}))" },
    { "for i; do :; done", "(for i : (cmd :))" },
    { "for i in; do :; done", "(for i in : (cmd :))" },
    { "select i in a\ndo b; done", "(select i in a : (cmd b))" },
    { "for i in a; { b; }", "(for i in a : (cmd b))" },
    { "for i in a { b; }", "error: syntax error: got }, expecting do" },
    { "while a; do b; done; until c; do d; done", "(list (while (cmd a) (cmd b)) (until (cmd c) (cmd d)))" },
    { "function f { echo x; }", "(function f (brace (cmd echo x)))" },
    { "f() { echo x; }", "(fn f (brace (cmd echo x)))" },
    { "f ()\n{ echo x; }", "(fn f (brace (cmd echo x)))" },
    { "f() echo x", "(fn f (cmd echo x))" },
    { "time a | b", "(time (pipe (cmd a) (cmd b)))", KORN },
    { "time a", "(cmd time a)" },
    { "x=1 y=$z cmd a=2", "(cmd x=1 y=${z} cmd a=2)" },
    { "echo a=1; typeset b=2", "(list (cmd a=1 echo) (cmd typeset b=2))", KEYWORD },
    { "a\nb", "(list (cmd a) (cmd b))", TEXT },
    { "((i+=1))", "(cmd let 'i+=1')", KORN },
    { "((i+=1))", "(sub (sub (cmd i+=1)))" },
    { "echo ((x))", "error: syntax error: got (, expecting )", KORN },
    { "echo a ((", "error: syntax error: got (, expecting Newline", KORN },
};

static const ParseCase conditionals[] = {
    { "[[ a<b && x == y* ]]", "(cond [[ a<b && x == y* ]])" },
    { "[[ x&&y || -n \"$z\" ]] && echo", "(and (cond [[ x&&y || -n \"q${z} ]]) (cmd echo))" },
    { "[[ a\\*b == \"*\\\"\" ]]", "(cond [[ a\\*b == \"'*\"' ]])" },
    { "[[ ( a ) ]]\necho", "(cond [[ ( a ) ]]) / (cmd echo)" },
    { "[[ a\n b ]]", "(cond [[ a b ]])" },
    { "[[ a ; ]]", "error: syntax error: got ;, expecting ]]" },
    { "[[ a", "error: syntax error: got EOF, expecting ]]" },
    { "[[ 'a", "error: syntax error: got EOF, expecting ]]" },
    { "[[ 'a' ]]", "(cond [[ \"'a' ]])" },
};

static const ParseCase reserved[] = {
    { "echo if then fi { } !", "(cmd echo if then fi { } !)" },
    { "x=1 if", "(cmd x=1 if)" },
    { "\"if\" a", "(cmd \"'if' a)" },
    { "{ echo }; }", "(brace (cmd echo }))" },
    { "in", "error: syntax error: got in, expecting Newline" },
    { "fi", "error: syntax error: got fi, expecting Newline" },
    { "]]", "error: syntax error: got ]], expecting Newline" },
};

static const ParseCase errors[] = {
    { "if true; then :; fi x", "error: syntax error: got Word, expecting Newline" },
    { "a &&", "error: syntax error: got EOF, expecting Command" },
    { "a |", "error: syntax error: got EOF, expecting Command" },
    { "function f echo x", "error: syntax error: got Word, expecting {" },
    { "f ( x", "error: syntax error: got Word, expecting )" },
    { "f ( ;", "error: syntax error: got ;, expecting )" },
    { "if a; then b", "error: syntax error: got EOF, expecting fi" },
    { "while a; b; done", "error: syntax error: got done, expecting do" },
    { "case x in a) b;; c", "error: syntax error: got EOF, expecting )" },
    { "case x in a) b c) d;; esac", "error: syntax error: got ), expecting ;;" },
    { "case x a) b;; esac", "error: syntax error: got Word, expecting in" },
    { "( )", "error: syntax error: got ), expecting Command" },
    { "{ a; ", "error: syntax error: got EOF, expecting }" },
    { "a ;; b", "error: syntax error: got ;;, expecting Newline" },
    { "a; ;", "error: syntax error: got ;, expecting Newline" },
    { "echo 'abc", "error: missing closing \"'\"" },
    { "echo \"abc", "error: missing closing \"\"\"" },
    { "for 'i' in", "error: syntax error: got EOF, expecting Newline" },
    { "! ", "error: syntax error: got EOF, expecting Command" },
    { "time", "error: syntax error: got EOF, expecting Command", KORN },
    { "f() ", "error: syntax error: got EOF, expecting Command" },
};

// ------------------------------------------------------------ aliases

static void define_alias(const char *name, const char *text)
{
    NameEntry *e = name_insert(name, NAME_ALIAS);
    e->value = save_string(text);
}

static const ParseCase aliases[] = {
    { "ll x", "(cmd ls -F -l x)" },
    { "ls", "(cmd ls -F)" },
    { "loop", "(cmd loop a)" },
    { "nohup ll", "(cmd nohup ls -F -l)" },
    { "nohup nohup ll", "(cmd nohup nohup ls -F -l)" },
    { "nohup echo ll", "(cmd nohup echo ll)" },
    { "echo ll", "(cmd echo ll)" },
    { "\\ll", "(cmd 'l'l)" },
    { "x=1 ll", "(cmd x=1 ls -F -l)" },
    { "ll; ll", "(list (cmd ls -F -l) (cmd ls -F -l))" },
    { "cond a ]]", "(cond [[ a ]])" },
    { "twocmd b", "(list (cmd a) (cmd b b))" },
};

static void define_test_aliases(void)
{
    define_alias("ll", "ls -l");
    define_alias("ls", "ls -F");
    define_alias("loop", "loop2 a");
    define_alias("loop2", "loop");
    define_alias("nohup", "nohup ");
    define_alias("cond", "[[");
    define_alias("twocmd", "a; b");
}

static void test_aliases(void)
{
    define_test_aliases();
    RUN_TABLE(aliases);
}

// ------------------------------------------------------------ limits

static void test_limits(void)
{
    test_case("a 100,000-character word");
    size_t n = 100000;
    char *text = (char *)malloc(n + 16);
    memcpy(text, "echo ", 5);
    memset(text + 5, 'w', n);
    text[5 + n] = 0;
    char *got = parse_all(text, 0);
    CHECK_EQ(strlen(got), n + 11);
    free(got);

    test_case("an unterminated quote of 100,000 characters");
    text[5] = '\'';
    got = parse_all(text, 0);
    CHECK_STR(got, "error: missing closing \"'\"");
    free(got);

    test_case("10,000 nested parentheses");
    for (int korn = 0; korn < 2; korn++) {
        size_t depth = 10000;
        memset(text, '(', depth);
        text[depth] = 'a';
        memset(text + depth + 1, ')', depth);
        text[2 * depth + 1] = 0;
        got = parse_all(text, korn ? KORN : 0);
        CHECK(strncmp(got, korn ? "(cmd let" : "error: syntax nested too deeply", 8) == 0);
        free(got);
    }

    test_case("deep substitutions and operands fail with a message");
    size_t depth = 3000;
    char *deep = (char *)malloc(depth * 6 + 16);
    char *p = deep;
    for (size_t i = 0; i < depth; i++)
        p += sprintf(p, "$(");
    *p = 0;
    got = parse_all(deep, 0);
    CHECK_STR(got, "error: syntax nested too deeply");
    free(got);
    p = deep;
    for (size_t i = 0; i < depth; i++)
        p += sprintf(p, "${x:-");
    *p = 0;
    got = parse_all(deep, 0);
    CHECK_STR(got, "error: syntax nested too deeply");
    free(got);
    free(deep);

    test_case("257 substitutions in one word list");
    char *many = (char *)malloc(257 * 6 + 16);
    p = many;
    p += sprintf(p, "echo");
    for (int i = 0; i < 256; i++)
        p += sprintf(p, " $(%c)", 'a' + i % 26);
    got = parse_all(many, 0);
    CHECK(strncmp(got, "(cmd echo $((cmd a 1>X)) $((cmd b", 30) == 0);
    // The last of the 256 is the 256th tree, not the first.
    CHECK(strstr(got, "$((cmd v 1>X))") != nullptr);
    free(got);
    sprintf(p, " $(z)");
    got = parse_all(many, 0);
    CHECK_STR(got, "error: too many command substitutions in one word list");
    free(got);
    free(many);
    free(text);
}

// ------------------------------------------------------------ temporary files

static void test_temp_files(void)
{
    test_case("a substitution's file exists while its tree does");
    set_options(0);
    ExecContext ctx;
    context_push(&ctx, CTX_INPUT);
    ctx.view.input.kind = IN_STRING;
    ctx.view.input.source.string = "echo $(true) <<E\nbody\nE\n";
    SyntaxNode *tree = parse_line(&ctx);
    CHECK(tree != nullptr);
    CHECK_EQ(files_left(), 2);
    context_pop(&ctx);
    CHECK_EQ(files_left(), 0);
}

// ------------------------------------------------------------ line numbers

static void test_node_lines(void)
{
    test_case("nodes carry the line of the input where they were made");
    set_options(0);
    ExecContext ctx;
    context_push(&ctx, CTX_INPUT);
    ctx.view.input.kind = IN_STRING;
    ctx.view.input.source.string = "\n\nll\nx";
    SyntaxNode *tree = parse_line(&ctx);
    CHECK(tree && tree->type == N_LIST);
    CHECK_EQ(tree->left->line, 3);     // from the alias text of line 3
    CHECK_EQ(tree->right->line, 4);
    CHECK_EQ(ctx.line, 4);
    context_pop(&ctx);
}

// ------------------------------------------------------------ names and function text

static void test_token_names(void)
{
    test_case("every token a message can name has a name");
    static const int tokens[] = { TOK_EOF, TOK_AND, TOK_OR, TOK_LPAREN, TOK_RPAREN, TOK_NEWLINE,
        TOK_SEMI, TOK_AMP, TOK_COPROCESS, TOK_PIPE, TOK_DSEMI, TOK_WORD, TOK_DLBRACKET,
        TOK_DRBRACKET, TOK_IF, TOK_THEN, TOK_ELIF, TOK_FI, TOK_CASE, TOK_ESAC, TOK_FOR,
        TOK_WHILE, TOK_DO, TOK_FUNCTION, TOK_SELECT, TOK_TIME, TOK_IN, TOK_ELSE, TOK_UNTIL,
        TOK_DONE, TOK_LBRACE, TOK_RBRACE, TOK_BANG, TOK_PARENS, TOK_COMMAND, TOK_REDIRECT,
        TOK_ARITH_COMMAND, TOK_PROCESS_SUB };
    for (int t : tokens)
        CHECK(token_name(t) != nullptr && token_name(t)[0] != 0);
    CHECK_STR(token_name(TOK_REDIRECT), "< or >");
    CHECK_STR(token_name(TOK_PARENS), "()");
    CHECK_STR(token_name(TOK_NEWLINE), "Newline");
}

// stdout into memory while a function's text is printed.
static char *printed_text(NameEntry *e)
{
    static char buffer[256];
    FILE saved = *stdout;
    memset(buffer, 0, sizeof buffer);
    string_stream_open(buffer, sizeof buffer - 1, "w", stdout);
    function_text_print(e);
    *stdout = saved;
    return buffer;
}

static void test_function_text(void)
{
    test_case("a function's text does not depend on $?");
    NameEntry e{};
    char name[] = "f";
    e.name = name;
    FunctionBody body{};
    body.references = 1;
    char text[] = "f() { echo x; } # as typed\n";
    body.text = text;
    e.value = &body;
    static const int statuses[] = { 0, 1, 127 };
    for (int status : statuses) {
        exit_status = status;
        CHECK_STR(printed_text(&e), "f() { echo x; } # as typed\n");
    }
    test_case("without text, or undefined, the header line");
    e.flags = NAMEF_UNDEFINED;
    CHECK_STR(printed_text(&e), "function f\n");
    e.flags = 0;
    body.text = nullptr;
    CHECK_STR(printed_text(&e), "function f\n");
    exit_status = 0;
}

int main(int argc, char **argv)
{
    empty_temp_dir();
    test_set_env("TMPDIR", TEMP_DIR);
    workbuf_reset();
    traps_init(1);
    if (argc > 1) {
        // "test_shell_parse TEXT|@FILE [OPTIONS]": the dump of one input.
        define_test_aliases();
        const char *text = argv[1];
        if (text[0] == '@')
            text = test_read_file(text + 1, nullptr);
        char *got = parse_all(text ? text : "", argc > 2 ? atoi(argv[2]) : 0);
        test_say(got);
        test_say("\n");
        return 0;
    }
    test_scanner_bytes();
    RUN_TABLE(quoting);
    RUN_TABLE(parameters);
    RUN_TABLE(substitutions);
    RUN_TABLE(heredocs);
    RUN_TABLE(redirections);
    RUN_TABLE(grammar);
    RUN_TABLE(conditionals);
    RUN_TABLE(reserved);
    RUN_TABLE(errors);
    test_aliases();
    test_limits();
    test_temp_files();
    test_node_lines();
    test_token_names();
    test_function_text();
    return check_summary();
}
