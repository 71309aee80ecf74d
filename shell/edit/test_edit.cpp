// The line editor under Wine, driven by scripted keys against a model of
// the console row: the delivered line, the row's text and cursor, bells,
// and cooked mode restored on every way out.  One table each for vi,
// emacs and gmacs; completion over a fixture directory; the console key
// translation.
#include "check.h"
#include <glob.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/console.h>
#include "../history/history.h"
#include "edit.h"
#include <windows.h>

namespace {

// The console row as the editor's output leaves it.
struct Row {
    char text[2100];
    int length, column;
    int bells;
    char lines[8192];    // rows ended by LF, one per line
} row;

int columns = 80;
bool blank_row;          // the row starts as blanks the screen shows
const char *script;      // keys still to come
int script_error;        // what the read reports once the keys run out
bool vi_on, emacs_on, gmacs_on, tabcomplete, markdirs, noerrorbells;
int mode_sets, last_lflag;
bool raw_at_read = true;
char delivered[4200];
bool was_delivered;
int signals_raised[4], signal_count;
int scrolls;
char messages[512];
const char *alias_name, *alias_value;

void row_put(int c)
{
    switch (c) {
    case CH_BELL: row.bells++; return;
    case CH_BS: if (row.column > 0) row.column--; return;
    case CH_CR: row.column = 0; return;
    case CH_LF: {
        size_t n = strlen(row.lines);
        snprintf(row.lines + n, sizeof row.lines - n, "%.*s\n", row.length, row.text);
        row.length = row.column = 0;
        return;
    }
    }
    if (row.column < (int)sizeof row.text - 1) {
        row.text[row.column++] = (char)c;
        if (row.column > row.length)
            row.length = row.column;
    }
}

int model_option(int which)
{
    switch (which) {
    case EOPT_VI: return vi_on;
    case EOPT_EMACS: return emacs_on;
    case EOPT_GMACS: return gmacs_on;
    case EOPT_TABCOMPLETE: return tabcomplete;
    case EOPT_MARKDIRS: return markdirs;
    case EOPT_NOERRORBELLS: return noerrorbells;
    }
    return 0;
}

void model_set_option(int which, int value)
{
    if (which == EOPT_MARKDIRS)
        markdirs = value;
}

const char *model_alias(const char *name)
{
    return alias_name && strcmp(name, alias_name) == 0 ? alias_value : nullptr;
}

// Pathname expansion with the runtime's glob; a word holding "fatal"
// stands for an expansion that ends in a fatal error.
int model_expand(const char *word, char ***matches)
{
    if (strstr(word, "fatal"))
        return -1;
    glob_t g = {};
    if (glob(word, markdirs ? GLOB_MARK : 0, nullptr, &g) != 0 || !g.gl_pathc) {
        globfree(&g);
        return 0;
    }
    int n = (int)g.gl_pathc;
    char **v = (char **)malloc(sizeof *v * (size_t)n);
    for (int i = 0; i < n; i++)
        v[i] = strdup(g.gl_pathv[i]);
    globfree(&g);
    *matches = v;
    return n;
}

void model_expansion_free(char **matches, int count)
{
    for (int i = 0; i < count; i++)
        free(matches[i]);
    free(matches);
}

// The history list: hands back dialog_answer (chosen) or nothing
// (cancelled), keeping what it was given.
const char *dialog_answer;
char dialog_seen[EDIT_BUFFER_SIZE];
int dialog_size;

int model_history_dialog(char *buffer, int size)
{
    snprintf(dialog_seen, sizeof dialog_seen, "%s", buffer);
    dialog_size = size;
    if (!dialog_answer)
        return 0;
    snprintf(buffer, (size_t)size + 2, "%s", dialog_answer);
    return 1;
}

int eof_key = 26;
int traps_pending, traps_run_cooked, traps_run_raw;

int model_pending(void)
{
    return traps_pending;
}

void model_run_traps(void)
{
    traps_pending = 0;
    if (last_lflag & ICANON)
        traps_run_cooked++;
    else
        traps_run_raw++;
}

int model_get_mode(struct termios *t)
{
    memset(t, 0, sizeof *t);
    t->c_lflag = ISIG | ICANON | ECHO;
    t->c_oflag = OPOST;
    t->c_cc[VINTR] = 3;
    t->c_cc[VERASE] = 8;
    t->c_cc[VKILL] = 21;
    t->c_cc[VEOF] = (cc_t)eof_key;
    return 0;
}

int model_set_mode(const struct termios *t)
{
    mode_sets++;
    last_lflag = t->c_lflag;
    return 0;
}

// Keys: bytes as they stand, and {Name} for a console virtual key.
int model_read_key(const struct termios *t, int *error)
{
    if (t->c_lflag & ICANON)
        raw_at_read = false;
    if (!script || !*script) {
        *error = script_error;
        return -1;
    }
    if (*script == '{') {
        static const struct {
            const char *name;
            int key;
        } names[] = {
            { "{Up}", KEY_CODE | 38 }, { "{Down}", KEY_CODE | 40 }, { "{Left}", KEY_CODE | 37 },
            { "{Right}", KEY_CODE | 39 }, { "{Home}", KEY_CODE | 36 }, { "{End}", KEY_CODE | 35 },
            { "{Del}", KEY_CODE | 46 }, { "{Ins}", KEY_CODE | 45 }, { "{PgUp}", KEY_CODE | 33 },
            { "{F1}", KEY_CODE | 112 }, { "{CtrlLeft}", KEY_CODE | KEY_CTRL | 37 },
            { "{AltUp}", KEY_CODE | KEY_ALT | 38 }, { "{Nul}", 0 },
        };
        for (const auto &n : names)
            if (strncmp(script, n.name, strlen(n.name)) == 0) {
                script += strlen(n.name);
                return n.key;
            }
    }
    return (unsigned char)*script++;
}

void model_deliver(const char *line)
{
    snprintf(delivered, sizeof delivered, "%s", line);
    was_delivered = true;
}

void model_raise(int sig)
{
    if (signal_count < 4)
        signals_raised[signal_count++] = sig;
    traps_pending = 1;
}

void model_report(const char *format, va_list args)
{
    const char *text = strstr(format, "##");
    vsnprintf(messages, sizeof messages, text ? text + 2 : format, args);
}

void model_scroll(int how)
{
    scrolls++;
}

void setup_host(void)
{
    edit_host.option = model_option;
    edit_host.set_option = model_set_option;
    edit_host.alias = model_alias;
    edit_host.expand = model_expand;
    edit_host.expansion_free = model_expansion_free;
    edit_host.raise_signal = model_raise;
    edit_host.pending_traps = model_pending;
    edit_host.run_traps = model_run_traps;
    edit_host.report = model_report;
    edit_host.deliver = model_deliver;
    edit_host.get_mode = model_get_mode;
    edit_host.set_mode = model_set_mode;
    edit_host.read_key = model_read_key;
    edit_host.write_char = row_put;
    edit_host.columns = []() { return columns; };
    edit_host.scroll_window = model_scroll;
    edit_host.version = "1.0";
    edit_host.build_date = "today";
}

enum Mode { VI, EMACS, GMACS };

// One line read; the result of edit_read_line.
int read_line(Mode mode, const char *keys, const char *prompt = "$ ")
{
    vi_on = mode == VI;
    emacs_on = mode == EMACS;
    gmacs_on = mode == GMACS;
    memset(&row, 0, sizeof row);
    if (blank_row) {
        memset(row.text, ' ', (size_t)columns);
        row.length = columns;
    }
    script = keys;
    script_error = 0;
    delivered[0] = 0;
    was_delivered = false;
    signal_count = 0;
    raw_at_read = true;
    static char prompt_copy[4096];
    snprintf(prompt_copy, sizeof prompt_copy, "%s", prompt);
    int r = edit_read_line(prompt_copy);
    // Cooked mode again, whichever way the line ended.
    check_true(edit.raw == 0 && (last_lflag & ICANON), "cooked mode restored", __FILE__, __LINE__);
    check_true(raw_at_read, "keys read in raw mode", __FILE__, __LINE__);
    return r;
}

void history_records(const char *const *records, int n)
{
    history_close();
    unlink("hist");
    history_open(1);
    for (int i = 0; i < n; i++)
        history_append_record(records[i]);
    history_load_index();
}

const char *history_var(const char *name)
{
    if (strcmp(name, "HISTFILE") == 0)
        return "hist";
    if (strcmp(name, "HISTSIZE") == 0)
        return "50";
    return nullptr;
}

struct LineCase {
    const char *name;
    const char *keys;
    const char *line;     // null: end of input, nothing delivered
    int bells;            // -1: not checked
};

void run_table(Mode mode, const LineCase *cases, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        const LineCase &c = cases[i];
        test_case(c.name);
        int r = read_line(mode, c.keys);
        if (c.line) {
            CHECK_EQ(r, EDIT_LINE);
            CHECK_STR(delivered, c.line);
        } else {
            CHECK_EQ(r, EDIT_END_OF_INPUT);
            CHECK(!was_delivered);
        }
        if (c.bells >= 0)
            CHECK_EQ(row.bells, c.bells);
    }
}

const char *const records[] = { "alpha one\n", "beta two\n", "x beta\n", "cp a.txt b.txt\n" };

void test_vi(void)
{
    history_records(records, 4);
    static const LineCase cases[] = {
        { "typed line", "abc\r", "abc\n", 0 },
        { "dF deletes back to the found character, no further", "abcdef\x1bhdFb\r", "aef\n", 0 },
        { "dT stops after the found character", "abcdef\x1bhdTb\r", "abef\n", 0 },
        { "df takes the found character in", "abcdef\x1b" "0dfc\r", "def\n", 0 },
        { "dt stops before it", "abcdef\x1b" "0dtc\r", "cdef\n", 0 },
        { "xp exchanges two characters", "ab\x1b" "0xp\r", "ba\n", 0 },
        { ". repeats r with its character", "abcd\x1b" "0rxl.\r", "xxcd\n", 0 },
        { ". repeats cw with the last insert", "one two three\x1b" "0cwX\x1bw.\r", "X X three\n", 0 },
        { "r with a count past the line end replaces what there is", "abc\x1b" "0l3rx\r", "axx\n", 0 },
        { "yF yanks from the found character to the cursor", "abcdef\x1bhyFbP\r", "abcdbcdef\n", 0 },
        { "cF changes from the found character", "abcdef\x1bhcFbX\x1b\r", "aXef\n", 0 },
        { "d% takes both brackets in", "x(a)y\x1b" "0ld%\r", "xy\n", 0 },
        { "y% backwards leaves the cursor where it was", "(a)x\x1bhy%P\r", "(a(a))x\n", 0 },
        { "y% forwards leaves the cursor where it was", "x(a)\x1b" "0ly%P\r", "x(a)(a)\n", 0 },
        { "d% backwards takes both brackets in", "x(a)y\x1bhd%\r", "xy\n", 0 },
        { "d% from inside a pair goes back to the opening one", "(a x b)y\x1b" "03ld%\r", " b)y\n", 0 },
        { "/ with an empty pattern searches for the last one again", "\x1b/beta\r/\r\r", "beta two\n", 0 },
        { "? searches newer commands", "\x1b/beta\rn?\r\r", "x beta\n", 0 },
        { "u after changing a history line gives it back", "\x1bkxu\r", "cp a.txt b.txt\n", 0 },
        { "U after changing a history line gives it back", "\x1bkxxU\r", "cp a.txt b.txt\n", 0 },
        { "? with nothing newer rings and keeps the line", "\x1b?beta\r\r", "\n", 1 },
        { "? tries the rest of the line first", "ab cd ab\x1b" "0?ab\rx\r", "ab cd b\n", 0 },
        { "/^ from a history line goes on to older ones", "\x1bk/^x\r\r", "x beta\n", 0 },
        { "x after 0", "hello\x1b" "0x\r", "ello\n", 0 },
        { "dd deletes the whole line", "foo bar\x1b" "0ldd\r", "\n", 0 },
        { "3d2w deletes six words", "a b c d e f g h\x1b" "03d2w\r", "g h\n", 0 },
        { ". repeats 3d2w", "a b c d e f g h i j k l m\x1b" "03d2w.\r", "m\n", 0 },
        { "yy copies the line, cursor on its last character", "abc\x1byyP\r", "ababcc\n", 0 },
        { "; after F goes on backwards", "a1b1c1d\x1b" "F1;x\r", "a1bc1d\n", 0 },
        { ", after F searches forward", "a1b1c1d\x1b" "F1;,x\r", "a1b1cd\n", 0 },
        { "f with no such character rings", "abc\x1b" "0fzx\r", "bc\n", 1 },
        { "% from before an opening parenthesis", "x (a(b)c) y\x1b" "0%x\r", "x (a(b)c y\n", 0 },
        { "% with no bracket rings", "abc\x1b" "0%\r", "abc\n", 1 },
        { "u twice gives the line before the first u", "abc\x1bxuu\r", "ab\n", 0 },
        { "U gives the line before its first change", "abc\x1bxxU\r", "abc\n", 0 },
        { "end-of-file key at the line start ends input", "\x1a", nullptr, 0 },
        { "end-of-file key later is a character", "a\x1a\r", "a\x1a\n", 0 },
        { "backslash and the erase key", "a\\\x08\r", "a\x08\n", 0 },
        { "backslash and ESC keeps the backslash", "a\\\x1b\r", "a\\\n", 0 },
        { "erase key deletes back", "abd\x08" "c\r", "abc\n", 0 },
        { "kill key empties the line", "abc\x15" "de\r", "de\n", 0 },
        { "^V inserts the next key", "a\x16\x08\r", "a\x08\n", 0 },
        { "^W deletes a word back", "one two\x17" "three\r", "one three\n", 0 },
        { "cw changes to the end of the word", "one two\x1b" "0cwXY\x1b\r", "XY two\n", 0 },
        { "r replaces", "abc\x1b" "0rX\r", "Xbc\n", 0 },
        { "~ changes case", "abc\x1b" "0~~\r", "ABc\n", 0 },
        { "A appends at the end", "ab\x1b" "0Acd\r", "abcd\n", 0 },
        { "I inserts after the leading blanks", "  ab\x1bIx\r", "  xab\n", 0 },
        { "R overwrites and appends", "abc\x1b" "0RXYZW\r", "XYZW\n", 0 },
        { "X deletes before the cursor", "abcd\x1bX\r", "abd\n", 0 },
        { "s substitutes", "abc\x1b" "0sZ\r", "Zbc\n", 0 },
        { "C changes to the end", "abcd\x1b" "0lCz\r", "az\n", 0 },
        { "D deletes to the end", "abcd\x1b" "0lD\r", "a\n", 0 },
        { "S replaces the line", "abcd\x1bSz\r", "z\n", 0 },
        { "w and e motions", "one two three\x1b" "0wx\r", "one wo three\n", 0 },
        { "e ends on the word's last character", "one two\x1b" "0ex\r", "on two\n", 0 },
        { "b at the line start rings", "ab\x1b" "0b\r", "ab\n", 1 },
        { "| goes to a column", "abcdef\x1b" "3|x\r", "abdef\n", 0 },
        { "huge | stops at the line end", "abc\x1b" "99999999999|x\r", "ab\n", 0 },
        { "huge count x neither overflows nor hangs", "abcd\x1b" "0l99999999999x\r", "a\n", 0 },
        { "huge . count", "abcd\x1b" "0x99999999999.\r", "\n", 0 },
        { "huge count before d and w", "a b c\x1b" "099999d99999w\r", "\n", 0 },
        { "# comments the line out", "ls\x1b#", "#ls\n", 0 },
        { "k fetches the newest command", "\x1bk\r", "cp a.txt b.txt\n", 0 },
        { "2k and j", "\x1b" "2kj\r", "cp a.txt b.txt\n", 0 },
        { "j past the new line rings", "new\x1bj\r", "new\n", 1 },
        { "k then j back to the typed line", "new\x1bkj\r", "new\n", 0 },
        { "G fetches the oldest", "\x1bG\r", "alpha one\n", 0 },
        { "2G fetches number 2", "\x1b" "2G\r", "beta two\n", 0 },
        { "/ finds text anywhere", "\x1b/beta\r\r", "x beta\n", 0 },
        { "/^ finds text at the start", "\x1b/^beta\r\r", "beta two\n", 0 },
        { "n repeats the search", "\x1b/beta\rn\r", "beta two\n", 0 },
        { "no match rings and keeps the line", "keep\x1b/nosuch\r\r", "keep\n", 1 },
        { "_ inserts the last word", "ls\x1b_\r", "ls b.txt\n", 0 },
        { "_ with a count inserts that word", "ls\x1b" "2_\r", "ls a.txt\n", 0 },
        { "Left in command mode is h", "abc\x1b{Left}x\r", "ac\n", 0 },
        { "arrows in input mode are swallowed", "ab{Left}c\r", "abc\n", 0 },
        { "Up in command mode is k", "\x1b{Up}\r", "cp a.txt b.txt\n", 0 },
        { "Home and Delete", "abc\x1b{Home}{Del}\r", "bc\n", 0 },
        { "g without the dialog rings", "abc\x1bg\r", "abc\n", 1 },
        { "unknown command rings", "abc\x1bQ\r", "abc\n", 1 },
    };
    run_table(VI, cases, sizeof cases / sizeof *cases);

    test_case("vi g: the history list's line is accepted, its newline once");
    edit_host.history_dialog = model_history_dialog;
    dialog_answer = "echo picked\n";
    read_line(VI, "abc\x1bg");
    CHECK_STR(delivered, "echo picked\n");
    CHECK_STR(dialog_seen, "abc");
    CHECK_EQ(dialog_size, EDIT_LINE_MAX);
    dialog_answer = nullptr;
    read_line(VI, "abc\x1bg\r");
    CHECK_STR(delivered, "abc\n");
    CHECK_EQ(row.bells, 1);
    edit_host.history_dialog = nullptr;

    test_case("@ runs the alias _x as keys");
    alias_name = "_q";
    alias_value = "0x";
    read_line(VI, "abc\x1b@q\r");
    CHECK_STR(delivered, "bc\n");
    read_line(VI, "abc\x1b@z\r");
    CHECK_EQ(row.bells, 1);

    test_case("an alias that runs itself again ends with the bell");
    alias_value = "x@q";
    read_line(VI, "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789\x1b@q\r");
    CHECK_EQ(row.bells, 1);
    CHECK_STR(delivered, "abcdefgh\n");
    alias_value = "x";
    read_line(VI, "abc\x1b" "0@q@q\r");
    CHECK_STR(delivered, "c\n");
    CHECK_EQ(row.bells, 0);
    alias_name = nullptr;

    test_case(". after a re-inserts the last insert of an earlier line");
    read_line(VI, "x\x1b" "aYZ\x1b\r");
    CHECK_STR(delivered, "xYZ\n");
    read_line(VI, "q\x1b.\r");
    CHECK_STR(delivered, "qYZ\n");

    test_case("ESC before any other ESC records no last insert");
    read_line(VI, "x\x1b" "aYZ\x1b\r");
    read_line(VI, "first\x1b" "0.\r");
    CHECK_STR(delivered, "fYZirst\n");

    test_case("the interrupt key raises SIGINT");
    read_line(VI, "a\x03" "b\r");
    CHECK_STR(delivered, "ab\n");
    CHECK_EQ(signal_count, 1);
    CHECK_EQ(signals_raised[0], SIGINT);

    test_case("v adds the line to the history and runs fc on it");
    unsigned long before = history.number;
    read_line(VI, "echo hi\x1bv");
    char want[80];
    snprintf(want, sizeof want, "fc -e ${VISUAL:-${EDITOR:-vi}} %lu\n", before + 1);
    CHECK_STR(delivered, want);
    HistoryText t = {};
    CHECK_STR(history_fetch(&t, before + 1), "echo hi");
    read_line(VI, "\x1b" "3v");
    CHECK_STR(delivered, "fc -e ${VISUAL:-${EDITOR:-vi}} 3\n");
    history_text_free(&t);
}

void test_vi_limits(void)
{
    test_case("a line of 2,048 characters refuses one more; the newline still fits");
    static char keys[2200];
    memset(keys, 'a', 2049);
    keys[2049] = '\r';
    keys[2050] = 0;
    read_line(VI, keys);
    CHECK_EQ(strlen(delivered), 2049);
    CHECK_EQ(row.bells, 1);

    test_case("# on a full line rings and runs nothing");
    memset(keys, 'a', 2048);
    strcpy(keys + 2048, "\x1b#x#");
    read_line(VI, keys);
    CHECK_EQ(row.bells, 1);
    CHECK_EQ(strlen(delivered), 2049);
    CHECK_EQ(delivered[0], '#');

    test_case("a huge P count fills the line and stops");
    read_line(VI, "ab\x1byy99999999999P\r");
    CHECK_EQ(strlen(delivered), EDIT_LINE_MAX + 1);

    test_case("a history line longer than the edit line rings, not loaded cut");
    static char big[3002];
    memset(big, 'z', 3000);
    big[3000] = '\n';
    const char *recs[] = { "short\n", big };
    history_records(recs, 2);
    read_line(VI, "\x1bk\r");
    CHECK_STR(delivered, "\n");
    CHECK_EQ(row.bells, 1);
    read_line(VI, "\x1b" "2kx\r");
    CHECK_STR(delivered, "hort\n");
    history_records(records, 4);

    test_case("the search pattern is bounded by its buffer");
    static char search[600];
    strcpy(search, "keep\x1b/");
    memset(search + 6, 'q', 400);
    strcpy(search + 406, "\r\r");
    read_line(VI, search);
    CHECK_STR(delivered, "keep\n");
    CHECK(row.bells >= 400 - EDIT_PATTERN_SIZE);

    test_case("an interrupted read delivers an empty line");
    script_error = -9;
    vi_on = true;
    memset(&row, 0, sizeof row);
    script = "abc";
    script_error = -9;
    static char p[] = "$ ";
    CHECK_EQ(edit_read_line(p), EDIT_LINE);
    CHECK_STR(delivered, "\n");
    CHECK(edit.raw == 0 && (last_lflag & ICANON));

    test_case("a failed read gives 2 and delivers nothing");
    script = "abc";
    script_error = 6;
    was_delivered = false;
    CHECK_EQ(edit_read_line(p), EDIT_READ_FAILED);
    CHECK(!was_delivered);
    CHECK(edit.raw == 0 && (last_lflag & ICANON));
}

void test_emacs(void)
{
    history_records(records, 4);
    static const LineCase cases[] = {
        { "typed line", "abc\r", "abc\n", 0 },
        { "ESC 2 ^] finds the second occurrence", "abcabc\x01\x1b" "2\x1d" "cX\r", "abcabXc\n", 0 },
        { "^] at the line end searches from the line start", "abca\x1d" "aX\r", "Xabca\n", 0 },
        { "ESC 2 ESC u upper-cases two words", "aa bb cc\x01\x1b" "2\x1bu\r", "AA BB cc\n", 0 },
        { "^T in the middle exchanges and moves past both", "abc\x02\x14X\r", "acbX\n", 0 },
        { "^R with an empty pattern searches for the last one again", "\x12" "beta\r\x12\r\r", "beta two\n", 0 },
        { "^P then ^N brings back the typed line", "abc\x10\x0e\r", "abc\n", 0 },
        { "ESC 0 ^R searches newer commands", "\x12" "beta\r\x12\r\x1b" "0\x12\r\r", "x beta\n", 0 },
        { "^A ^D", "abc\x01\x04\r", "bc\n", 0 },
        { "^B ^F ^H", "abcd\x02\x02\x06\x08\r", "abd\n", 0 },
        { "ESC 0 ^K deletes from the line start", "abcdef\x02\x02\x1b" "0\x0b\r", "ef\n", 0 },
        { "^K deletes to the end", "abcdef\x01\x06\x0b\r", "a\n", 0 },
        { "ESC 3 ESC b with too few words stays", "one two\x1b" "3\x1b" "bX\r", "one twoX\n", 0 },
        { "ESC b ESC d", "one two three\x1b" "b\x1b" "b\x1b" "d\r", "one  three\n", 0 },
        { "ESC h deletes a word back", "one two\x1bh\r", "one \n", 0 },
        { "^T exchanges around the cursor", "ab\x02\x14X\r", "baX\n", 0 },
        { "^T at the line end exchanges the two before", "ab\x14X\r", "baX\n", 0 },
        { "^T with one character rings", "a\x14\r", "a\n", 1 },
        { "^Z ends input on a non-empty line", "abc\x1a", nullptr, 0 },
        { "^D on an empty line deletes nothing", "\x04X\r", "X\n", 0 },
        { "^G kills the line", "abc\x07" "d\r", "d\n", 0 },
        { "^X^X without a mark rings", "abc\x18\x18\r", "abc\n", 1 },
        { "ESC space marks, ^W deletes to the mark", "abc def\x01\x1b \x06\x06\x06\x17\r", " def\n", 0 },
        { "^W then ^Y puts it back", "abc def\x01\x1b \x05\x17\x19\r", "abc def\n", 0 },
        { "^X^X exchanges cursor and mark", "abcd\x01\x1b \x05\x18\x18X\r", "Xabcd\n", 0 },
        { "ESC p copies to the mark", "ab\x01\x1b \x05\x1bp\x19\r", "abab\n", 0 },
        { "^] finds a character", "abcabc\x01\x1d" "cX\r", "abXcabc\n", 0 },
        { "^] with an absent character rings", "abc\x1dz\r", "abc\n", 1 },
        { "^U is the kill key here", "ab\x15x\r", "x\n", 0 },
        { "^C upper-cases", "abc\x01\x1b" "2\x03\r", "ABc\n", 0 },
        { "ESC u", "one two\x01\x1bu\r", "ONE two\n", 0 },
        { "ESC l", "ONE TWO\x01\x1bl\r", "one TWO\n", 0 },
        { "ESC c", "hELLO\x01\x1b" "c\r", "Hello\n", 0 },
        { "ESC . inserts the last word", "x \x1b.\r", "x b.txt\n", 0 },
        { "ESC 2 ESC _ inserts the second word", "x \x1b" "2\x1b_\r", "x a.txt\n", 0 },
        { "^P and ^N", "\x10\x10\x0e\r", "cp a.txt b.txt\n", 0 },
        { "ESC < fetches the oldest", "\x1b<\r", "alpha one\n", 0 },
        { "^R searches back", "\x12" "beta\r\r", "x beta\n", 0 },
        { "^R ^ anchors", "\x12^beta\r\r", "beta two\n", 0 },
        { "^R abandoned with the erase key keeps the line", "keep\x12\x08\r", "keep\n", 0 },
        { "^Q inserts literally", "a\x11\x01\r", "a\x01\n", 0 },
        { "\\ then a control key replaces the backslash", "a\\\x01\r", "a\x01\n", 0 },
        { "\\ then Enter accepts with the backslash", "a\\\r", "a\\\n", 0 },
        { "arrows are emacs keys", "abc{Left}{Left}X\r", "aXbc\n", 0 },
        { "Up is ^P, Home ^A, End ^E", "{Up}{Home}{Del}{End}Z\r", "p a.txt b.txtZ\n", 0 },
        { "Ctrl-Left is Left", "ab{CtrlLeft}X\r", "aXb\n", 0 },
        { "Alt-Up and F1 are swallowed", "a{AltUp}{F1}b\r", "ab\n", 0 },
        { "a huge ESC count", "abc\x1b" "99999999999\x08\r", "\n", 0 },
        { "a huge ESC count with ^U", "ab\x1b" "99999999999\x15\x02X\r", "Xab\n", 0 },
        { "ESC 3 and a key inserts it thrice", "\x1b" "3z\r", "zzz\n", 0 },
        { "ESC and an unbound key rings", "a\x1b!\r", "a\n", 1 },
        { "ESC and a letter without an alias rings", "a\x1bq\r", "a\n", 1 },
    };
    run_table(EMACS, cases, sizeof cases / sizeof *cases);

    test_case("emacs ESC g: the history list's line is accepted, its newline once");
    edit_host.history_dialog = model_history_dialog;
    dialog_answer = "echo picked\n";
    read_line(EMACS, "xyz\x1bg");
    CHECK_STR(delivered, "echo picked\n");
    CHECK_STR(dialog_seen, "xyz");
    dialog_answer = nullptr;
    read_line(EMACS, "xyz\x1bg\r");
    CHECK_STR(delivered, "xyz\n");
    CHECK_EQ(row.bells, 1);
    edit_host.history_dialog = nullptr;

    test_case("ESC x runs the alias x as keys");
    alias_name = "x";
    alias_value = "hello";
    read_line(EMACS, "\x1bx\r");
    CHECK_STR(delivered, "hello\n");
    alias_name = nullptr;

    test_case("^V prints the version");
    read_line(EMACS, "\x16\r");
    CHECK_STR(messages, "Version 1.0, Date today");

    test_case("^O runs a history line and brings up the next one");
    read_line(EMACS, "\x10\x10\x0f");
    CHECK_STR(delivered, "x beta\n");
    history_append_record(delivered);
    history_load_index();
    read_line(EMACS, "\r");
    CHECK_STR(delivered, "cp a.txt b.txt\n");
    history_records(records, 4);

    test_case("^D ends input on an empty line only when it is the end-of-file key");
    eof_key = 4;
    CHECK_EQ(read_line(EMACS, "\x04"), EDIT_END_OF_INPUT);
    read_line(EMACS, "ab\x02\x04\r");
    CHECK_STR(delivered, "a\n");
    eof_key = 26;

    test_case("traps run in cooked mode, at the next key and after the line");
    traps_run_cooked = traps_run_raw = 0;
    read_line(EMACS, "a\x03" "b\r");
    CHECK_EQ(signal_count, 1);
    CHECK_EQ(signals_raised[0], SIGINT);
    CHECK_EQ(traps_run_cooked, 1);
    CHECK_EQ(traps_run_raw, 0);
    CHECK_STR(delivered, "ab\n");
    traps_pending = 1;
    read_line(EMACS, "c\r");
    CHECK_EQ(traps_run_cooked, 2);
    CHECK_EQ(traps_run_raw, 0);

    test_case("the quit key NUL raises SIGQUIT");
    read_line(EMACS, "a{Nul}b\r");
    CHECK_STR(delivered, "ab\n");
    CHECK_EQ(signal_count, 1);
    CHECK_EQ(signals_raised[0], SIGQUIT);
    read_line(VI, "ab\x1b{Nul}x\r");
    CHECK_STR(delivered, "a\n");
    CHECK_EQ(signals_raised[0], SIGQUIT);

    test_case("noerrorbells keeps the bell quiet");
    noerrorbells = true;
    read_line(EMACS, "a\x14\r");
    CHECK_EQ(row.bells, 0);
    noerrorbells = false;
}

void test_gmacs(void)
{
    static const LineCase cases[] = {
        { "^T exchanges the two before the cursor", "abc\x02\x14X\r", "baXc\n", 0 },
        { "^T at the line end", "ab\x14X\r", "baX\n", 0 },
        { "^T with one character before rings", "ab\x02\x14\r", "ab\n", 1 },
        { "the rest is emacs", "abc\x01\x04\r", "bc\n", 0 },
    };
    run_table(GMACS, cases, sizeof cases / sizeof *cases);
}

// The host's row hold: how deep it is, and the characters written inside
// and outside it.
int hold_depth, held_chars, loose_chars;

void model_hold(void) { hold_depth++; }
void model_release(void) { hold_depth--; }

void counted_put(int c)
{
    if (hold_depth > 0)
        held_chars++;
    else
        loose_chars++;
    row_put(c);
}

// A row that is drawn again goes out whole: prompt, line, blanks and
// marker all inside the hold, whichever way it is redrawn.
void test_row_hold(void)
{
    edit_host.row_hold = model_hold;
    edit_host.row_release = model_release;
    edit_host.write_char = counted_put;
    columns = 20;
    read_line(EMACS, "0123456789abcdefghijk\x01");
    CHECK_EQ(hold_depth, 0);
    static void (*const redraws[])(void) = { edit_redraw, edit_scroll_right, edit_scroll_left };
    static const char *const names[] = { "redraw", "scroll right", "scroll left" };
    for (int i = 0; i < 3; i++) {
        test_case(names[i]);
        held_chars = loose_chars = 0;
        redraws[i]();
        CHECK(held_chars >= 20);
        CHECK_EQ(loose_chars, 0);
        CHECK_EQ(hold_depth, 0);
    }
    test_case(nullptr);
    edit_host.row_hold = nullptr;
    edit_host.row_release = nullptr;
    edit_host.write_char = row_put;
    columns = 80;
}

void test_display(void)
{
    test_case("TAB takes the columns up to the next multiple of 8");
    read_line(VI, "a\tb\x1bhiX");
    CHECK_EQ(row.column, 4);
    CHECK(memcmp(row.text, "$ aX    b", 9) == 0);
    read_line(VI, "a\tb\x1bh");
    CHECK_EQ(row.column, 3);
    read_line(VI, "a\tb\x1bhl");
    CHECK_EQ(row.column, 8);

    test_case("a line that overflows shows > in the marker column");
    columns = 20;
    read_line(EMACS, "0123456789abcdefghijk\x01");
    CHECK_EQ(row.text[18], '>');
    CHECK(memcmp(row.text, "$ 0123456789abcdef", 18) == 0);
    CHECK_EQ(row.column, 2);

    test_case("scrolled to its end the start is hidden: <");
    read_line(EMACS, "0123456789abcdefghijk");
    CHECK_EQ(row.text[18], '<');
    CHECK_EQ(row.text[row.column - 1], 'k');

    test_case("text hidden on both sides: *");
    read_line(EMACS, "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz\x01\x1b" "30\x06");
    CHECK_EQ(row.text[18], '*');

    test_case("a wide prompt is cut to display width - 8 and written again");
    columns = 20;
    read_line(EMACS, "x\r", "long-prompt-x> ");
    CHECK_STR(row.lines, "long-prompx    \n");
    columns = 3;
    read_line(EMACS, "q\r");
    CHECK_EQ(edit.width, 78);
    columns = 5000;
    read_line(EMACS, "q\r");
    CHECK_EQ(edit.width, 78);
    columns = 80;

    test_case("ESC and 0x9B in the line start no control sequence");
    read_line(VI, "a\x16\x1b\x9b" "b\x1b" "0fb~\r");
    CHECK_STR(delivered, "a\x1b\x9b" "B\n");
    CHECK_EQ(row.bells, 0);

    test_case("a control sequence the prompt leaves open ends with it");
    read_line(EMACS, "abc\x02\r", "$ \x1b[");
    CHECK_STR(delivered, "abc\n");

    test_case("a prompt of more TABs than a row can hold leaves the stack bounded");
    columns = 2049;
    static char tabs[400];
    memset(tabs, '\t', 300);
    strcpy(tabs + 300, "$ ");
    read_line(EMACS, "", tabs);
    CHECK(edit.tab_top <= EDIT_TAB_STOPS);
    read_line(EMACS, "ab\x02X\r", tabs);
    CHECK_STR(delivered, "aXb\n");
    columns = 80;

    test_case("a prompt's control sequences take no columns");
    read_line(EMACS, "ab\x02", "\x1b[1m$\x1b[0m ");
    CHECK_EQ(edit.column, 3);

    test_case("the console-cursor shortcut steps over what the row shows");
    static int written;
    written = 0;
    blank_row = true;
    edit_host.cursor_shortcut = [](int c) {
        if (c == CH_BS && row.column > 0) {
            row.column--;
            return 1;
        }
        if (c >= 0x20 && row.column < row.length && row.text[row.column] == c) {
            row.column++;
            return 1;
        }
        written++;
        return 0;
    };
    read_line(EMACS, "abcdef\x01\x05\x01\x05\r");
    CHECK_STR(delivered, "abcdef\n");
    int with_shortcut = written;

    edit_host.cursor_shortcut = nullptr;
    blank_row = false;
    CHECK(with_shortcut < 20);
}

void test_completion(void)
{
    CreateDirectoryA("cdir", nullptr);
    CreateDirectoryA("cdir/gdir", nullptr);
    static const char *files[] = { "cdir/alpha.txt", "cdir/alpine.txt", "cdir/beta file", "cdir/unique.c" };
    for (const char *f : files)
        test_write_file(f, "x", 1);
    static const LineCase emacs_cases[] = {
        { "unique match gets a blank", "ls cdir/un\x1b\x1b\r", "ls cdir/unique.c \n", 0 },
        { "ambiguous: the common prefix", "ls cdir/al\x1b\x1b\r", "ls cdir/alp\n", 0 },
        { "a blank in a match gets a backslash", "ls cdir/be\x1b\x1b\r", "ls cdir/beta\\ file \n", 0 },
        { "a directory gets its marker and no blank", "ls cdir/gd\x1b\x1b\r", "ls cdir/gdir/\n", 0 },
        { "ESC * inserts every match", "ls cdir/al\x1b*\r", "ls cdir/alpha.txt cdir/alpine.txt \n", 0 },
        { "no match rings", "ls cdir/zz\x1b\x1b\r", "ls cdir/zz\n", 1 },
        { "the word before the cursor", "cat cdir/un x\x02\x02\x1b\x1b\r", "cat cdir/unique.c  x\n", 0 },
    };
    run_table(EMACS, emacs_cases, sizeof emacs_cases / sizeof *emacs_cases);

    test_case("ESC = lists the matches, then the row again");
    read_line(EMACS, "ls cdir/al\x1b=\r");
    CHECK_STR(delivered, "ls cdir/al\n");
    CHECK(test_contains(row.lines, "cdir/alpha.txt\ncdir/alpine.txt\n"));

    test_case("TAB completes with tabcomplete, else is ignored");
    tabcomplete = true;
    read_line(EMACS, "ls cdir/un\t\r");
    CHECK_STR(delivered, "ls cdir/unique.c \n");
    read_line(VI, "ls cdir/un\t\r");
    CHECK_STR(delivered, "ls cdir/unique.c \n");
    tabcomplete = false;
    read_line(EMACS, "ls cdir/un\t\r");
    CHECK_STR(delivered, "ls cdir/un\n");

    static const LineCase vi_cases[] = {
        { "vi \\ completes and enters input", "ls cdir/un\x1b\\x\r", "ls cdir/unique.c x\n", 0 },
        { "vi * inserts all", "ls cdir/al\x1b*\r", "ls cdir/alpha.txt cdir/alpine.txt \n", 0 },
        { "vi = lists", "ls cdir/al\x1b=\r", "ls cdir/al\n", 0 },
    };
    run_table(VI, vi_cases, sizeof vi_cases / sizeof *vi_cases);

    test_case("markdirs comes back after completion, also after a fatal error");
    markdirs = false;
    read_line(EMACS, "ls cdir/g\x1b\x1b\r");
    CHECK(!markdirs);
    markdirs = true;
    read_line(EMACS, "ls cdir/al\x1b*\r");
    CHECK(markdirs);
    read_line(EMACS, "ls fatal\x1b\x1b\r");
    CHECK(markdirs);
    CHECK_STR(delivered, "ls fatal\n");
    markdirs = false;
    read_line(EMACS, "ls fatal\x1b\x1b\r");
    CHECK(!markdirs);
}

void test_console_key(void)
{
    struct Case {
        int key, emacs, command;
        int want;
    } cases[] = {
        { 'a', 0, 0, 'a' },
        { KEY_CODE | 37, 0, 1, 'h' }, { KEY_CODE | 38, 0, 1, 'k' }, { KEY_CODE | 39, 0, 1, 'l' },
        { KEY_CODE | 40, 0, 1, 'j' }, { KEY_CODE | 46, 0, 1, 'x' }, { KEY_CODE | 36, 0, 1, '0' },
        { KEY_CODE | 35, 0, 1, '$' }, { KEY_CODE | 45, 0, 1, 'i' },
        { KEY_CODE | 37, 0, 0, KEY_SWALLOWED },
        { KEY_CODE | 38, 1, 0, 0x10 }, { KEY_CODE | 37, 1, 0, 0x02 }, { KEY_CODE | 39, 1, 0, 0x06 },
        { KEY_CODE | 40, 1, 0, 0x0E }, { KEY_CODE | 46, 1, 0, 0x04 }, { KEY_CODE | 36, 1, 0, 0x01 },
        { KEY_CODE | 35, 1, 0, 0x05 }, { KEY_CODE | 3, 1, 0, 0x00 }, { KEY_CODE | 45, 1, 0, KEY_SWALLOWED },
        { KEY_CODE | 3, 0, 1, KEY_SWALLOWED },
        { KEY_CODE | 33, 1, 0, KEY_SWALLOWED }, { KEY_CODE | 112, 0, 1, KEY_SWALLOWED },
        { 0x140078, 1, 0, KEY_SWALLOWED },
    };
    for (const Case &c : cases) {
        test_case("console_key");
        CHECK_EQ(console_key(c.key, c.emacs, c.command), c.want);
    }
    test_case("Page Up, Page Down, Up and Down scroll where they are not keys");
    scrolls = 0;
    console_key(KEY_CODE | 33, 0, 0);
    console_key(KEY_CODE | 34, 1, 0);
    console_key(KEY_CODE | 38, 0, 0);
    console_key(KEY_CODE | 40, 0, 0);
    console_key(KEY_CODE | 38, 0, 1);
    console_key(KEY_CODE | 37, 0, 0);
    CHECK_EQ(scrolls, 4);
}

}   // namespace

int main(int, char **, char **)
{
    history_host.variable = history_var;
    setup_host();
    test_vi();
    test_vi_limits();
    test_emacs();
    test_gmacs();
    test_display();
    test_row_hold();
    test_completion();
    test_console_key();
    history_close();
    return check_summary();
}
