// The history's host rows filled from the shell, the history opened at an
// interactive start, and the shell's side of function definition texts.
#include "../shell.h"
#include "../history/history.h"
#include <stdlib.h>
#include <string.h>
#include <rt/path.h>

static const char *variable(const char *name)
{
    return variable_or_null(name);
}

static int option(int which)
{
    return option_on(which == HOPT_LOGIN ? OPT_LOGIN : OPT_NOLOG);
}

static void report(const char *format, va_list args)
{
    shell_print(format, args);
}

static void echo_text(const char *text)
{
    stderr_text(text);
}

static int interrupted(void)
{
    return control_state != CONTROL_NONE;
}

static int top_writes_history(void)
{
    return (top_context.view.input.kind & IN_HISTORY) != 0;
}

static int input_writes_history(void)
{
    ExecContext *c = input_context();
    return c && (c->view.input.kind & IN_HISTORY);
}

static void set_input_writes_history(void)
{
    ExecContext *c = input_context();
    if (c)
        c->view.input.kind |= IN_HISTORY;
}

static char *temp_name(void)
{
    return temp_file_name();
}

static long following_number(void)
{
    return (long)history.number + 1;
}

static void history_file_changed(void)
{
    if (!history.file)
        return;
    history_close();
    if (history_open(1))
        top_context.view.input.kind |= IN_HISTORY;
    else
        top_context.view.input.kind &= ~IN_HISTORY;
}

// Whether each open definition switched history writing on for its input:
// only the outermost such one ends its text with 0x7F.
enum { DEFINITION_DEPTH_BITS = 32 };
static unsigned long definitions_started;
static int definition_depth;

void history_rows_install(void)
{
    history_host.variable = variable;
    history_host.option = option;
    history_host.report = report;
    history_host.echo_text = echo_text;
    history_host.open_stream = open_high_stream;
    history_host.interrupted = interrupted;
    history_host.top_writes_history = top_writes_history;
    // Left empty: the fc file lies in a private directory of its own,
    // which the history removes with the file.
    history_host.temp_file_owned = nullptr;
    history_host.root_path = rootdir_path;
    history_host.temp_name = temp_name;
    history_host.input_writes_history = input_writes_history;
    history_host.set_input_writes_history = set_input_writes_history;
    next_history_number = following_number;
    variable_seams.history_file_changed = history_file_changed;
}

void history_start_interactive(void)
{
    if (!interactive_top)
        return;
    if (history_open(0))
        top_context.view.input.kind |= IN_HISTORY;
}

// Lines written since the last record ended: only they get a NUL, so the
// loop's ends before the prompt and after the parse leave one record.
static bool record_open;

void history_keep_line(const char *line)
{
    ExecContext *c = input_context();
    if (c && (c->view.input.kind & IN_HISTORY) && history.file) {
        history_append_line(line);
        record_open = true;
    }
}

void history_command_done(ExecContext *context, bool before_read)
{
    // A definition that a syntax error cut short never reached its end.
    definition_depth = 0;
    definitions_started = 0;
    if (!(context->view.input.kind & IN_HISTORY) || !history.file)
        return;
    if (record_open)
        history_end_record();
    record_open = false;
    history_load_index();
    Variable *v = before_read ? var_find("HISTCMD") : nullptr;
    if (v)
        var_set_number(v, 0, (int32_t)history.number + 1);
}

long function_text_start(void)
{
    InputView &in = input_context()->view.input;
    long start = -1;
    // Read here as well: the rows may not be installed (test programs).
    int started = option_on(OPT_NOLOG) ? 0 : function_text_start(&start, in.line ? in.line : "");
    if (definition_depth < DEFINITION_DEPTH_BITS && started)
        definitions_started |= 1UL << definition_depth;
    definition_depth++;
    return start;
}

long function_text_end(void)
{
    int started = 0;
    if (definition_depth > 0) {
        definition_depth--;
        if (definition_depth < DEFINITION_DEPTH_BITS) {
            started = (definitions_started >> definition_depth) & 1;
            definitions_started &= ~(1UL << definition_depth);
        }
    }
    long end = -1;
    if (!option_on(OPT_NOLOG))
        function_text_end(&end, started);
    return end;
}

char *function_text_load(long start, long end)
{
    if (start < 0 || end < start || !history.file)
        return nullptr;
    size_t n = (size_t)(end - start);
    char *text = (char *)malloc(n + 1);
    if (!text)
        return nullptr;
    fflush(history.file);
    bool ok = fseek(history.file, start, SEEK_SET) == 0 && fread(text, 1, n, history.file) == n;
    fseek(history.file, 0, SEEK_END);
    if (!ok) {
        free(text);
        return nullptr;
    }
    text[n] = 0;
    return text;
}
