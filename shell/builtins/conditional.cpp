// The evaluator behind test, [ and [[ ]]: one grammar, with a flag that
// picks the connectives, what = and != mean and the removal of backslashes.
// File tests read the runtime's stat, where the read-only attribute is a
// missing write bit and the hidden, system and archive attributes stand in
// the set-user-id, set-group-id and sticky bits.
#include "../shell.h"
#include <fnmatch.h>
#include <setjmp.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <rt/path.h>
#include <rt/stat.h>
#include <rt/string.h>

namespace {

enum : unsigned char {
    KIND_MASK = 0x03, KIND_OPERAND = 1, KIND_UNARY = 2, KIND_BINARY = 3,
    TF_FILE = 0x04, TF_STRING_COMPARE = 0x08, TF_DASH = 0x80
};

// The rows in table order; ROW_NONE is "no word left".
enum Row {
    ROW_NONE, ROW_EXISTS, ROW_READ, ROW_WRITE, ROW_EXECUTE, ROW_REGULAR, ROW_DIRECTORY,
    ROW_CHARACTER, ROW_BLOCK, ROW_FIFO, ROW_SETUID, ROW_SETGID, ROW_STICKY, ROW_SIZE,
    ROW_TERMINAL, ROW_EMPTY, ROW_NOT_EMPTY, ROW_EXISTS_A, ROW_OPERAND, ROW_EQ, ROW_NE, ROW_GT,
    ROW_GE, ROW_LT, ROW_LE, ROW_NEWER, ROW_OLDER, ROW_SAME_FILE, ROW_STRING_EQUAL,
    ROW_STRING_DIFFERENT, ROW_LINK_H, ROW_LINK_L, ROW_GROUP, ROW_OWNER, ROW_SOCKET,
    ROW_SORTS_BEFORE, ROW_SORTS_AFTER, ROW_OPTION, ROW_MATCH, ROW_COUNT
};

struct OperatorRow {
    unsigned char flags;
    char name[3];
};

const OperatorRow operator_table[ROW_COUNT] = {
    { 0, "" },
    { 0x86, "e" }, { 0x86, "r" }, { 0x86, "w" }, { 0x86, "x" }, { 0x86, "f" }, { 0x86, "d" },
    { 0x86, "c" }, { 0x86, "b" }, { 0x86, "p" }, { 0x86, "u" }, { 0x86, "g" }, { 0x86, "k" },
    { 0x86, "s" }, { 0x82, "t" }, { 0x82, "z" }, { 0x82, "n" }, { 0x86, "a" }, { 0x01, "" },
    { 0x83, "eq" }, { 0x83, "ne" }, { 0x83, "gt" }, { 0x83, "ge" }, { 0x83, "lt" },
    { 0x83, "le" }, { 0x83, "nt" }, { 0x83, "ot" }, { 0x83, "ef" }, { 0x0B, "=" },
    { 0x0B, "!=" }, { 0x82, "h" }, { 0x82, "L" }, { 0x86, "G" }, { 0x86, "O" },
    { 0x86, "S" }, { 0x0B, "<" }, { 0x0B, ">" }, { 0x82, "o" }, { 0x03, "==" },
};

enum { MODE_ANY = 0, MODE_OPERAND = 1, MODE_AFTER_UNARY = 2 };

struct Parser {
    char **cursor;
    char **end;
    bool conditional;
    const char *or_word;
    const char *and_word;
};

// Errors abandon the evaluation with status 2; the evaluator does not nest.
jmp_buf abandon;

[[noreturn]] void fail(const char *format, const char *argument = nullptr)
{
    shell_error(format, argument);
    longjmp(abandon, 1);
}

int row_kind(int row) { return operator_table[row].flags & KIND_MASK; }

int lookup_row(const char *word, int mode)
{
    unsigned char want_dash = 0;
    if (word[0] == '-') {
        want_dash = TF_DASH;
        word++;
    }
    size_t length = strlen(word);
    if (length < 1 || length > 2)
        return ROW_OPERAND;
    for (int row = ROW_EXISTS; row < ROW_COUNT; row++) {
        const OperatorRow &r = operator_table[row];
        if (row == ROW_OPERAND || (r.flags & TF_DASH) != want_dash || strcmp(r.name, word) != 0)
            continue;
        if (mode == MODE_AFTER_UNARY && !(r.flags & TF_STRING_COMPARE))
            return ROW_OPERAND;
        return row;
    }
    return ROW_OPERAND;
}

int next_operator(Parser *p, int mode, char **word)
{
    if (p->cursor >= p->end) {
        *word = nullptr;
        return ROW_NONE;
    }
    *word = *p->cursor++;
    return mode == MODE_OPERAND ? ROW_OPERAND : lookup_row(*word, mode);
}

// Under the conditional flag a backslash keeps the character after it; one
// that ends the word has nothing to keep and stays.
char *unquote(char *word)
{
    char *out = word;
    for (char *s = word; *s; s++) {
        if (*s == '\\' && s[1])
            s++;
        *out++ = *s;
    }
    *out = '\0';
    return word;
}

// An error in an operand (a bad number, or an expression error, which
// unwinds) ends the test with status 2 as the test's own errors do.  The
// guard stops the unwind here; control_state held at "abort" meanwhile keeps
// the unwind from being taken for the end of the script.
int32_t arithmetic_value(const char *word)
{
    if (!*word)
        return 0;
    int errors_before = error_count;
    int saved_control = control_state;
    control_state = CONTROL_ABORT;
    ExecContext guard;
    context_push(&guard, CTX_JUMP);
    volatile int32_t value = 0;
    if (setjmp(guard.view.jump) == 0) {
        value = arith_evaluate(word);
        current_context = guard.previous;   // popping a jump context would jump
    }
    control_state = saved_control;
    if (error_count != errors_before)
        longjmp(abandon, 1);
    return value;
}

bool descriptor_is_terminal(const char *word)
{
    if (*word == '-') {
        shell_error("3639##Number \"%s\" not in range %lu..%lu", word, 0UL, 4294967295UL);
        longjmp(abandon, 1);
    }
    unsigned long fd;
    if (!*word)
        fail("3640##Badly formed number in \"%s\"", word);
    if (!unsigned_in_range(&fd, word, nullptr, 10))
        longjmp(abandon, 1);
    return fd <= 0x7FFFFFFF && isatty((int)fd) == 1;
}

bool mode_test(int row, const struct stat &st)
{
    unsigned type = st.st_mode & 0xF000;
    switch (row) {
    case ROW_READ: return st.st_mode & 0444;
    case ROW_WRITE: return st.st_mode & 0222;
    case ROW_EXECUTE: return st.st_mode & 0111;
    case ROW_REGULAR: return type == 0x8000;
    case ROW_DIRECTORY: return type == 0x4000;
    case ROW_CHARACTER: return type == 0x2000;
    case ROW_BLOCK: return type == 0x6000;
    case ROW_FIFO: return type == 0x1000;
    case ROW_SETUID: return st.st_mode & 0x800;
    case ROW_SETGID: return st.st_mode & 0x400;
    case ROW_STICKY: return st.st_mode & 0x200;
    case ROW_SIZE: return st.st_size > 0;
    case ROW_GROUP: return st.st_gid == getegid();
    case ROW_OWNER: return st.st_uid == geteuid();
    case ROW_SOCKET: return false;
    default: return true;     // -e and -a
    }
}

bool file_test(int row, char *word)
{
    // The owner and group ids cost a security query: only -O and -G ask.
    unsigned saved = stat_options;
    if (row == ROW_OWNER || row == ROW_GROUP)
        stat_options |= STAT_UID | STAT_GID;
    struct stat st;
    int r = stat(word, &st);
    stat_options = saved;
    return r == 0 && mode_test(row, st);
}

bool apply_unary(Parser *p, int row, char *word)
{
    if (operator_table[row].flags & TF_FILE)
        return file_test(row, p->conditional ? unquote(word) : word);
    if (p->conditional)
        unquote(word);
    switch (row) {
    case ROW_TERMINAL: return descriptor_is_terminal(word);
    case ROW_EMPTY: return *word == '\0';
    case ROW_NOT_EMPTY: return *word != '\0';
    case ROW_OPTION: {
        if (!p->conditional)
            fail("807##expression syntax error");
        unsigned char *byte = option_by_name(word);
        return byte && *byte;
    }
    default: return false;    // -h and -L: no symbolic links here
    }
}

// Modification time, 0 for a file that does not exist; compared as the
// signed 32-bit numbers the times are.
bool modified_time(const char *name, int32_t *t)
{
    struct stat st;
    if (stat(name, &st) != 0) {
        *t = 0;
        return false;
    }
    *t = (int32_t)st.st_mtime;
    return true;
}

// Two names are one file when the volume and the file index agree: "a" and
// "./a", or a name and its short form, are the same file.
bool same_file(const char *left, const char *right)
{
    FileIdentity a, b;
    return file_identity(left, &a) == 0 && file_identity(right, &b) == 0
           && a.volume == b.volume && a.index_high == b.index_high && a.index_low == b.index_low;
}

bool pattern_match(const char *string, const char *pattern)
{
    return fnmatch(pattern, string, FNM_PERIOD) == 0;
}

bool apply_binary(Parser *p, int row, char *left, char *right)
{
    if (p->conditional) {
        unquote(left);
        if (row != ROW_STRING_EQUAL && row != ROW_STRING_DIFFERENT && row != ROW_MATCH)
            unquote(right);
    }
    int32_t lt, rt;
    switch (row) {
    case ROW_EQ: return arithmetic_value(left) == arithmetic_value(right);
    case ROW_NE: return arithmetic_value(left) != arithmetic_value(right);
    case ROW_GT: return arithmetic_value(left) > arithmetic_value(right);
    case ROW_GE: return arithmetic_value(left) >= arithmetic_value(right);
    case ROW_LT: return arithmetic_value(left) < arithmetic_value(right);
    case ROW_LE: return arithmetic_value(left) <= arithmetic_value(right);
    case ROW_NEWER: {
        bool left_exists = modified_time(left, &lt);
        modified_time(right, &rt);
        return left_exists && rt < lt;
    }
    case ROW_OLDER: {
        bool right_exists = modified_time(right, &rt);
        modified_time(left, &lt);
        return right_exists && lt < rt;
    }
    case ROW_SAME_FILE: return same_file(left, right);
    case ROW_STRING_EQUAL:
        return p->conditional ? pattern_match(left, right) : strcmp(left, right) == 0;
    case ROW_STRING_DIFFERENT:
        return p->conditional ? !pattern_match(left, right) : strcmp(left, right) != 0;
    case ROW_SORTS_BEFORE: return strcmp(left, right) < 0;
    case ROW_SORTS_AFTER: return strcmp(left, right) > 0;
    case ROW_MATCH: return pattern_match(left, right);
    default: return false;
    }
}

char *required_operand(Parser *p)
{
    char *word;
    if (next_operator(p, MODE_OPERAND, &word) == ROW_NONE)
        fail("807##expression syntax error");
    return word;
}

bool primary(Parser *p, bool evaluate)
{
    char *first;
    int row = next_operator(p, MODE_ANY, &first);
    if (row == ROW_NONE)
        fail("807##expression syntax error");
    if (row_kind(row) == KIND_UNARY) {
        char *operand;
        int next = next_operator(p, MODE_AFTER_UNARY, &operand);
        if (next == ROW_NONE)
            fail("807##expression syntax error");
        if (next != ROW_OPERAND) {
            char *right = required_operand(p);
            return evaluate && apply_binary(p, next, first, right);
        }
        return evaluate && apply_unary(p, row, operand);
    }
    char **back = p->cursor;
    char *second;
    int next = next_operator(p, MODE_ANY, &second);
    if (next != ROW_NONE && row_kind(next) == KIND_BINARY) {
        char *right = required_operand(p);
        return evaluate && apply_binary(p, next, first, right);
    }
    if (p->conditional)
        fail("0##no operator near %s", first);
    p->cursor = back;
    return evaluate && apply_unary(p, ROW_NOT_EMPTY, first);
}

bool or_expression(Parser *p, bool evaluate);

bool at_word(Parser *p, const char *word)
{
    if (p->cursor < p->end && strcmp(*p->cursor, word) == 0) {
        p->cursor++;
        return true;
    }
    return false;
}

bool not_expression(Parser *p, bool evaluate)
{
    if (at_word(p, "(")) {
        bool value = or_expression(p, evaluate);
        if (!at_word(p, ")"))
            fail("1767##missing closing )");
        return value;
    }
    if (at_word(p, "!"))
        return !not_expression(p, evaluate) && evaluate;
    return primary(p, evaluate);
}

bool and_expression(Parser *p, bool evaluate)
{
    bool value = not_expression(p, evaluate);
    while (at_word(p, p->and_word)) {
        bool part = not_expression(p, evaluate && value);
        value = value && part;
    }
    return value;
}

bool or_expression(Parser *p, bool evaluate)
{
    bool value = and_expression(p, evaluate);
    while (at_word(p, p->or_word)) {
        bool part = and_expression(p, evaluate && !value);
        value = value || part;
    }
    return value;
}

bool whole_expression(Parser *p)
{
    bool value = or_expression(p, true);
    if (p->cursor != p->end)
        fail("807##expression syntax error");
    return value;
}

int row_of(char *word) { return lookup_row(word, MODE_ANY); }

// test's forms by the number of operands after a leading "!"; false when
// they do not fit and the whole grammar decides.
bool short_form(Parser *p, char **words, int count, bool *value)
{
    if (count == 0) {
        *value = false;
        return true;
    }
    if (count == 1) {
        *value = apply_unary(p, ROW_NOT_EMPTY, words[0]);
        return true;
    }
    if (count == 2 && row_kind(row_of(words[0])) == KIND_UNARY) {
        *value = apply_unary(p, row_of(words[0]), words[1]);
        return true;
    }
    if (count == 3 && row_kind(row_of(words[1])) == KIND_BINARY) {
        *value = apply_binary(p, row_of(words[1]), words[0], words[2]);
        return true;
    }
    return false;
}

int run_test(int argc, char **argv)
{
    char name[260];
    strncpy(name, argv[0], sizeof name - 1);
    name[sizeof name - 1] = '\0';
    int end = argc;
    if (strcmp(command_name(name), "[") == 0) {
        if (argc < 2 || strcmp(argv[argc - 1], "]") != 0)
            fail("1766##unbalanced []");
        end--;
    }
    Parser p = { argv + 1, argv + end, false, "-o", "-a" };
    char **words = argv + 1;
    int count = end - 1;
    bool negate = count > 0 && strcmp(words[0], "!") == 0;
    bool value;
    if (short_form(&p, words + negate, count - negate, &value))
        return (value != negate) ? 0 : 1;
    return whole_expression(&p) ? 0 : 1;
}

int run_conditional(int argc, char **argv)
{
    char name[260];
    strncpy(name, argv[0], sizeof name - 1);
    name[sizeof name - 1] = '\0';
    if (strcmp(command_name(name), "[[") != 0)
        fail("0##c_conditional: internal error");
    if (argc < 2 || strcmp(argv[argc - 1], "]]") != 0)
        fail("0##unbalanced [[]]");
    Parser p = { argv + 1, argv + argc - 1, true, "||", "&&" };
    char **words = argv + 1;
    int count = argc - 2;
    if (count < 2)
        fail("0##no operator near %s", count ? words[0] : "]]");
    bool value;
    if (count == 2) {
        int row = row_of(words[0]);
        if (row_kind(row) != KIND_UNARY)
            fail("807##expression syntax error");
        value = apply_unary(&p, row, words[1]);
    } else if (count == 3) {
        int row = row_of(words[1]);
        if (row_kind(row) != KIND_BINARY)
            fail("807##expression syntax error");
        value = apply_binary(&p, row, words[0], words[2]);
    } else {
        value = whole_expression(&p);
    }
    return value ? 0 : 1;
}

} // namespace

int test_builtin(int argc, char **argv)
{
    if (setjmp(abandon))
        return 2;
    return run_test(argc, argv);
}

int conditional_builtin(int argc, char **argv)
{
    if (setjmp(abandon))
        return 2;
    return run_conditional(argc, argv);
}
