// ed's addresses, dispatcher, substitution, global commands and line
// tables.  The input is the buffer's text (up to a NUL; lines end in
// newlines), then command lines.  Each command runs through docommand; an
// error goes back to the loop as in an interactive ed.  The page store is
// memory here, and the file commands only consume their operands.
#include "fuzz.h"
#include "../../ed/ed.h"
#include <setjmp.h>
#include <stdarg.h>
#include <rt/message.h>
#include <rt/report.h>

Editor ed;
GlobalWalk walk;
volatile sig_atomic_t interrupt_seen;
FILE stream_table[STREAM_MAX];
const char *program_name = "ed";
extern "C" const char *message_text(const char *tagged) { return tagged; }

static jmp_buf recovery;
static bool quitting;
static FuzzInput commands;

enum { STORE_MAX = 1 << 18 };
static char store[STORE_MAX];
static unsigned long store_used;

// Output goes nowhere: the build renames the commands' output functions
// to these, so libFuzzer's own stay the host's.
int stream_flush_put(int c, FILE *) { return c & 0xFF; }
int stream_fill(FILE *) { return EOF; }
int printf(const char *, ...) { return 0; }
int fputs(const char *, FILE *) { return 0; }
int fflush(FILE *) { return 0; }
size_t fwrite(const void *, size_t, size_t n, FILE *) { return n; }

[[noreturn]] static void back_to_loop(void)
{
    walk.running = false;
    longjmp(recovery, 1);
}

void ederror(const char *) { back_to_loop(); }
void file_error(const char *, int) { back_to_loop(); }
void temp_error(void) { back_to_loop(); }
void warning(const char *, ...) {}
void check_interrupt(void) {}
void quit_editor(int)
{
    quitting = true;
    back_to_loop();
}

bool read_input_line(char *buf, int size)
{
    if (walk.running && walk.list) {
        if (!walk.cursor)
            return false;
        const char *nl = strchr(walk.cursor, '\n');
        size_t n = nl ? (size_t)(nl - walk.cursor) : strlen(walk.cursor);
        if (n > (size_t)size - 1)
            n = (size_t)size - 1;
        memcpy(buf, walk.cursor, n);
        buf[n] = 0;
        walk.cursor = nl ? nl + 1 : nullptr;
        return true;
    }
    if (!commands.left)
        return false;
    size_t n;
    const uint8_t *line = commands.take((size_t)size - 1, '\n', &n);
    memcpy(buf, line, n);
    buf[n] = 0;
    return true;
}

bool read_text_line(char *buf, int size, bool *more)
{
    *more = false;
    return read_input_line(buf, size);
}

void pages_setup(int) {}
void pages_reset(void) { store_used = 0; }
void pages_close(void) {}
long read_whole_file(int, bool *full)
{
    *full = false;
    return 0;
}

int fetch_at(unsigned long offset, char *buf)
{
    int n = 0;
    while (n < LINE_MAX_BYTES && offset + n < store_used && store[offset + n] != '\n') {
        buf[n] = store[offset + n];
        n++;
    }
    buf[n] = 0;
    return n;
}

int fetch_line(int n, char *buf) { return fetch_at(line_offset(n), buf); }

unsigned append_line(const char *text, size_t length)
{
    if (store_used + length + 1 > STORE_MAX)
        temp_error();
    unsigned long start = store_used;
    memcpy(store + store_used, text, length);
    store[store_used + length] = '\n';
    store_used += length + 1;
    return (unsigned)start;
}

void edit_file(const char *, bool) {}
void file_command(char letter, const char *&p)
{
    if (letter == 'q' || letter == 'Q')
        quit_editor(0);
    p += strlen(p);
}
void shell_escape(const char *&p) { p += strlen(p); }
void ask_key(void) {}
bool restricted_name(const char *) { return false; }

static void load_text(FuzzInput &in)
{
    size_t len;
    const uint8_t *text = in.take(4096, 0, &len);
    const uint8_t *end = text + len;
    while (text < end) {
        const uint8_t *nl = (const uint8_t *)memchr(text, '\n', (size_t)(end - text));
        size_t n = nl ? (size_t)(nl - text) : (size_t)(end - text);
        if (n > LINE_MAX_BYTES)
            n = LINE_MAX_BYTES;
        line_insert((int)line_count(), append_line((const char *)text, n));
        text = nl ? nl + 1 : end;
    }
    set_current_line((int)line_count());
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Back references make matching exponential; the regex target covers
    // them with short texts.
    for (size_t i = 0; i + 1 < size; i++)
        if (data[i] == '\\' && data[i + 1] >= '1' && data[i + 1] <= '9')
            return 0;
    static bool ready;
    if (!ready) {
        lines_setup();
        ready = true;
    }
    memset(&ed, 0, sizeof ed);
    memset(&walk, 0, sizeof walk);
    ed.page_rows = 22;
    ed.width = 78;
    ed.quiet = true;
    ed.interactive = true;
    lines_reset();
    pages_reset();
    quitting = false;
    FuzzInput in{ data, size };
    if (setjmp(recovery) == 0)
        load_text(in);
    commands = in;
    static char line[COMMAND_MAX + 1];
    int steps = 0;
    setjmp(recovery);
    while (!quitting && ++steps < 64 && read_input_line(line, COMMAND_MAX))
        docommand(line, true);
    return 0;
}
