// The error box's text: its layout for a chain of contexts, the system
// error line, and its bound for any message length and context depth.
// With an argument it shows a window for test_sh_gui.sh to drive instead:
// "about" the About box, "sheet" a property sheet of two pages (printing
// run_property_sheet's result); "seed-bare" stores the About box's texts
// as REG_SZ values without their NUL, which `reg add` cannot make.
#include "check.h"
#include "gui/gui.h"
#include "gui/dialog_text.h"
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <rt/heap.h>
#include <windows.h>

static size_t box_text(char *out, ExecContext *context, int with_error_text, int saved_errno,
                       const char *format, ...)
{
    va_list args;
    va_start(args, format);
    size_t n = error_box_text(out, context, with_error_text, saved_errno, format, args);
    va_end(args);
    return n;
}

static ExecContext *named(ExecContext *c, const char *name, unsigned line, ExecContext *below)
{
    memset(c, 0, sizeof *c);
    c->name = name;
    c->line = line;
    c->previous = below;
    return c;
}

static void test_layout(void)
{
    char out[ERROR_BOX_TEXT_MAX];
    ExecContext script, top, function, redirections;
    named(&top, nullptr, 0, nullptr);
    named(&script, "s.ksh", 10, &top);
    named(&redirections, nullptr, 0, &script);
    named(&function, "f", 3, &redirections);

    test_case("a function called from a script: innermost first, unnamed skipped");
    size_t n = box_text(out, &function, 0, 0, "%s: not found", "nosuch");
    CHECK_STR(out, "Command f, Line 3\nCommand s.ksh, Line 10\n\nShell Error: nosuch: not found\n\n");
    CHECK_EQ(n, strlen(out));

    test_case("a context without a line number");
    named(&script, "s.ksh", 0, nullptr);
    box_text(out, &script, 0, 0, "bad");
    CHECK_STR(out, "Command s.ksh\n\nShell Error: bad\n\n");

    test_case("no named context");
    box_text(out, &top, 0, 0, "syntax error");
    CHECK_STR(out, "\nShell Error: syntax error\n\n");

    test_case("the system error line");
    box_text(out, nullptr, 1, ENOENT, "cannot open %s", "x");
    char want[300] = "\nShell Error: cannot open x\n\nSystem Error: ";
    strcat(want, strerror(ENOENT));
    CHECK_STR(out, want);
}

static bool ends_with(const char *s, const char *tail)
{
    size_t a = strlen(s), b = strlen(tail);
    return a >= b && strcmp(s + a - b, tail) == 0;
}

// Every length around and beyond the box: the text stays inside it, the
// error lines stay whole, and the cut is marked.
static void test_long_messages(void)
{
    static char message[5000];
    char out[ERROR_BOX_TEXT_MAX + 64];
    ExecContext script;
    named(&script, "s.ksh", 7, nullptr);
    static const size_t lengths[] = {0, 100, 450, 480, 490, 500, 511, 512, 1000, 4999};
    for (size_t length : lengths) {
        test_case("a long message");
        memset(message, 'm', length);
        message[length] = 0;
        memset(out, 0x55, sizeof out);
        size_t n = box_text(out, &script, 1, ENOENT, "%s", message);
        CHECK(n <= ERROR_BOX_TEXT_MAX - 1);
        CHECK_EQ(strlen(out), n);
        CHECK_EQ((unsigned char)out[ERROR_BOX_TEXT_MAX], 0x55);
        CHECK(test_contains(out, "\nShell Error: m") || length == 0);
        CHECK(ends_with(out, strerror(ENOENT)));
        CHECK(test_contains(out, "...\n\nSystem Error: ") == (n == ERROR_BOX_TEXT_MAX - 1 && length > 450));
    }
}

static void test_deep_chains(void)
{
    enum { DEPTH = 2000 };
    ExecContext *chain = (ExecContext *)calloc(DEPTH, sizeof *chain);
    static char long_name[1000];
    memset(long_name, 'n', sizeof long_name - 1);
    static const int depths[] = {1, 10, 30, 100, DEPTH};
    for (int depth : depths) {
        test_case("a deep chain");
        for (int i = 0; i < depth; i++)
            named(&chain[i], "function_name", (unsigned)i + 1, i + 1 < depth ? &chain[i + 1] : nullptr);
        char out[ERROR_BOX_TEXT_MAX];
        size_t n = box_text(out, &chain[0], 0, 0, "the error");
        CHECK(n <= ERROR_BOX_TEXT_MAX - 1);
        CHECK(ends_with(out, "\nShell Error: the error\n\n"));
        CHECK(strncmp(out, "Command function_name, Line 1\n", 30) == 0);
        CHECK(test_contains(out, "...\n\nShell Error") == (depth >= 30));
    }
    test_case("a name longer than the box");
    named(&chain[0], long_name, 1, nullptr);
    char out[ERROR_BOX_TEXT_MAX];
    box_text(out, &chain[0], 0, 0, "the error");
    CHECK_STR(out, "...\n\nShell Error: the error\n\n");
    free(chain);
}

static int allowed_inside;

static void fails(void *)
{
    allowed_inside = gui_errors_allowed;
    fatal_error("the operation failed");
}

static void succeeds(void *data)
{
    allowed_inside = gui_errors_allowed;
    *(int *)data = 1;
}

static void test_guarded_evaluation(void)
{
    ExecContext *below = current_context;
    int ran = 0;
    control_state = CONTROL_NONE;

    test_case("an operation that finishes");
    CHECK_EQ(guarded_evaluation(succeeds, &ran, 0), 0);
    CHECK_EQ(ran, 1);
    CHECK_EQ(allowed_inside, 1);
    CHECK(current_context == below);

    test_case("an error lands back at the guard");
    int errors = error_count;
    CHECK_EQ(guarded_evaluation(fails, nullptr, 1), 1);
    CHECK_EQ(allowed_inside, 0);
    CHECK_EQ(gui_errors_allowed, 1);
    CHECK(current_context == below);
    CHECK_EQ(control_state, CONTROL_NONE);
    CHECK_EQ(exit_status, 1);
    CHECK_EQ(error_count, errors + 1);
}

// What the dialogs' changes do when memory runs out: the shortage lands at
// the guard, the alias being changed or made stays as it was, and the
// dialogs' own report is no error of the command that opened them.
static int refuse_over_100(size_t n)
{
    return n > 100;
}

static const char *long_text(void)
{
    static char text[200];
    memset(text, 'L', sizeof text - 1);
    return text;
}

static void define_changed(void *)
{
    alias_define("changed", long_text(), 0);
}

static void define_fresh(void *)
{
    alias_define("fresh", long_text(), 0);
}

static void test_shortage(void)
{
    control_state = CONTROL_NONE;
    alias_define("changed", "old", 0);
    static const struct {
        const char *name;
        void (*define)(void *);
        const char *left;   // the alias's text afterwards, null for none
    } cases[] = {
        {"changed", define_changed, "old"},
        {"fresh", define_fresh, nullptr},
    };
    for (const auto &c : cases) {
        test_case(c.name);
        ExecContext *below = current_context;
        shell_heap_calls.refuse = refuse_over_100;
        int failed = guarded_evaluation(c.define, nullptr, 1);
        shell_heap_calls.refuse = nullptr;
        // A freed text's block would be the first one a small request gets.
        char *reuse = (char *)malloc(4);
        memcpy(reuse, "new", 4);
        CHECK_EQ(failed, 1);
        CHECK(current_context == below);
        CHECK_EQ(control_state, CONTROL_NONE);
        NameEntry *e = name_lookup(c.name, NAME_ALIAS);
        if (c.left)
            CHECK(e && e->value && strcmp((const char *)e->value, c.left) == 0);
        else
            CHECK(e == nullptr);
        free(reuse);
    }

    test_case("the dialogs' report counts no error");
    int errors = error_count;
    set_gui_errors(0);
    report_no_memory();
    set_gui_errors(1);
    CHECK_EQ(error_count, errors);
}

// The numbers of gvar's Attributes page: base 2 to 36 (empty is 10),
// width 0 to 255 (empty is 0).
static void test_field_numbers(void)
{
    static const struct {
        const char *text;
        unsigned low, high, empty;
        bool ok;
        unsigned value;
    } cases[] = {
        {"", 2, 36, 10, true, 10},       {"2", 2, 36, 10, true, 2},       {"36", 2, 36, 10, true, 36},
        {"1", 2, 36, 10, false, 0},      {"37", 2, 36, 10, false, 0},     {"016", 2, 36, 10, true, 16},
        {"", 0, 255, 0, true, 0},        {"0", 0, 255, 0, true, 0},       {"255", 0, 255, 0, true, 255},
        {"256", 0, 255, 0, false, 0},    {"-1", 0, 255, 0, false, 0},     {"+5", 0, 255, 0, false, 0},
        {" 5", 0, 255, 0, false, 0},     {"5 ", 0, 255, 0, false, 0},     {"1x", 0, 255, 0, false, 0},
        {"99999999999999999999", 0, 255, 0, false, 0},
        {"4294967306", 0, 4294967295u, 0, false, 0},   // wraps to 10 in 32 bits
    };
    for (const auto &c : cases) {
        test_case(c.text);
        unsigned value = 12345;
        CHECK_EQ(field_number(c.text, c.low, c.high, c.empty, &value), c.ok);
        if (c.ok)
            CHECK_EQ(value, c.value);
    }
}

static void test_texts(void)
{
    static const struct {
        const char *text, *shown;
    } crlf[] = {
        {"", ""}, {"f() { :; }\n", "f() { :; }\r\n"}, {"a\nb\n\n", "a\r\nb\r\n\r\n"},
        {"a\r\nb", "a\r\nb"}, {"\r\r", ""}, {"no end", "no end"},
    };
    for (const auto &c : crlf) {
        test_case("a function's text for the edit control");
        char *shown = text_with_crlf(c.text);
        CHECK_STR(shown, c.shown);
        free(shown);
    }
    test_case("a record's first line");
    CHECK_EQ(first_line_length("echo 'two\nthree'\n"), 9);
    CHECK_EQ(first_line_length("one line"), 8);
    CHECK_EQ(first_line_length("\nafter"), 0);
}

enum { ABOUT_TEMPLATE = 144 };

static intptr_t __stdcall quiet_page(GuiWindow, unsigned, uintptr_t, intptr_t)
{
    return 0;
}

static int show_sheet(void)
{
    PropertyPageRow rows[] = {
        {"One", ABOUT_TEMPLATE, quiet_page, nullptr},
        {"Two", ABOUT_TEMPLATE, quiet_page, nullptr},
    };
    int r = run_property_sheet(2, rows, 0, "Sheet test", nullptr);
    printf("result %d\n", r);
    return 0;
}

// RegSetValueExA keeps exactly the bytes it is given.
static int seed_bare_texts(void)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Dalvane\\Tamblet\\CurrentVersion", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 1;
    static char description[256];
    memset(description, 'D', sizeof description);
    bool ok = RegSetValueExA(key, "CSDVersion", 0, REG_SZ, (const BYTE *)"xy", 2) == ERROR_SUCCESS &&
              RegSetValueExA(key, "Description", 0, REG_SZ, (const BYTE *)description, sizeof description) ==
                  ERROR_SUCCESS;
    RegCloseKey(key);
    return ok ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "seed-bare") == 0)
        return seed_bare_texts();
    if (argc == 2 && strcmp(argv[1], "about") == 0)
        return show_about(nullptr), 0;
    if (argc == 2 && strcmp(argv[1], "sheet") == 0)
        return show_sheet();
    test_layout();
    test_guarded_evaluation();
    test_shortage();
    test_long_messages();
    test_deep_chains();
    test_field_numbers();
    test_texts();
    return check_summary();
}
