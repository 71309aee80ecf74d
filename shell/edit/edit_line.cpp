// Reading one line: raw mode around the editing mode, the prompt, key
// reading with keyboard macros, traps and interrupts, and delivery.
#include <ctype.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <rt/console.h>
#include "../history/history.h"
#include "edit.h"

EditState edit;

// What the raw record clears: of the input flags 0x1140, of the local
// flags ISIG, ICANON, ECHO and 0x200; slots 9 and 10 are a one-key read
// with no time limit.
enum : unsigned {
    RAW_CLEAR_IFLAG = 0x1140,
    RAW_CLEAR_LFLAG = 0x020B,
    CC_MIN = 9,
    CC_TIME = 10,
    CC_QUIT = 1,
};
// The read's errors that abandon the line rather than fail the read: the
// runtime's interrupt, and 23.
enum : int { ERR_INTERRUPT = -9, ERR_BROKEN_PIPE = 23 };

int edit_intr_key(void) { return edit.saved.c_cc[VINTR]; }
int edit_quit_key(void) { return edit.saved.c_cc[CC_QUIT]; }
int edit_erase_key(void) { return edit.saved.c_cc[VERASE]; }
int edit_kill_key(void) { return edit.saved.c_cc[VKILL]; }
int edit_eof_key(void) { return edit.saved.c_cc[VEOF]; }

int edit_option(int which)
{
    return edit_host.option ? edit_host.option(which) : 0;
}

int edit_key_is_word(int c)
{
    return c == '_' || (c >= 0 && c < 256 && isalnum(c));
}

int edit_key_is_blank(int c)
{
    return c >= 0 && c < 256 && c != 0 && isspace(c);
}

void *edit_check_alloc(void *p, const char *what)
{
    if (p)
        return p;
    if (edit_host.no_memory)
        edit_host.no_memory(what);
    longjmp(edit.jump, EDIT_JUMP_FAILED);
}

void edit_start_macro(const char *keys)
{
    if (!keys || edit.macro_starts >= EDIT_MACRO_LIMIT) {
        edit_bell();
        edit.macro = nullptr;
        return;
    }
    edit.macro_starts++;
    edit.macro = keys;
}

void edit_set_terminal_mode(int mode)
{
    if (mode == 1 && !edit.raw) {
        memset(&edit.saved, 0, sizeof edit.saved);
        if (edit_host.get_mode)
            edit_host.get_mode(&edit.saved);
        edit.raw_record = edit.saved;
        edit.raw_record.c_iflag &= (tcflag_t)~RAW_CLEAR_IFLAG;
        edit.raw_record.c_lflag &= (tcflag_t)~RAW_CLEAR_LFLAG;
        edit.raw_record.c_cc[CC_MIN] = 1;
        edit.raw_record.c_cc[CC_TIME] = 0;
        if (edit_host.set_mode)
            edit_host.set_mode(&edit.raw_record);
    } else if (mode == 0 && edit.raw && edit_host.set_mode) {
        edit_host.set_mode(&edit.saved);
    }
    edit.raw = mode;
}

void edit_run_traps(void)
{
    if (!edit_host.pending_traps || !edit_host.pending_traps())
        return;
    edit_set_terminal_mode(0);
    if (edit_host.run_traps)
        edit_host.run_traps();
    edit_set_terminal_mode(1);
}

void edit_raise(int signal)
{
    if (edit_host.raise_signal)
        edit_host.raise_signal(signal);
    edit_run_traps();
}

static int translate(int key, int command_mode)
{
    return console_key(key, !edit_option(EOPT_VI), command_mode);
}

int edit_read_key(int command_mode)
{
    for (;;) {
        while (edit.macro) {
            int c = (unsigned char)*edit.macro;
            if (!c) {
                edit.macro = nullptr;
                break;
            }
            edit.macro++;
            int k = translate(c, command_mode);
            if (k != KEY_SWALLOWED)
                return k;
        }
        edit_run_traps();
        if (edit_host.waiting_key)
            edit_host.waiting_key(1);
        int error = 0;
        int key = edit_host.read_key ? edit_host.read_key(&edit.raw_record, &error) : -1;
        edit.macro_starts = 0;
        if (edit_host.waiting_key)
            edit_host.waiting_key(0);
        if (key == -1)
            longjmp(edit.jump, error == ERR_INTERRUPT || error == ERR_BROKEN_PIPE
                                   ? EDIT_JUMP_INTERRUPTED : EDIT_JUMP_FAILED);
        int k = translate(key, command_mode);
        if (k != KEY_SWALLOWED)
            return k;
    }
}

static int display_columns(void)
{
    int cols = edit_host.columns ? edit_host.columns() : EDIT_COLUMNS_DEFAULT;
    if (cols < EDIT_COLUMNS_MIN || cols > EDIT_COLUMNS_MAX)
        cols = EDIT_COLUMNS_DEFAULT;
    return cols;
}

static void reset_line(void)
{
    edit.escape = 0;
    edit.buffer[0] = 0;
    edit.end = edit.cursor = edit.window = edit.buffer;
    edit.column = 0;
    edit.tab_top = 0;
    edit.macro = nullptr;
    edit.macro_starts = 0;
    edit.mark = nullptr;
    edit.redraw_pending = true;
}

static void write_prompt_text(const char *p)
{
    edit.prompt_tail = p;
    for (; *p; p++) {
        edit_putc((unsigned char)*p);
        if (edit.column > edit.shown_extent)
            edit.shown_extent = edit.column;
        if (*p == '\n')
            edit.prompt_tail = p + 1;
    }
}

// A prompt that leaves fewer than EDIT_PROMPT_ROOM columns is cut (in
// place) and written again after a CR.
static void write_prompt(char *prompt)
{
    edit.shown_extent = 0;
    write_prompt_text(prompt);
    int room = edit.width - EDIT_PROMPT_ROOM;
    if (room < 0)
        room = 0;
    while (edit.column > room && strlen(prompt) > (size_t)room) {
        prompt[room] = 0;
        edit.escape = 0;
        edit_putc(CH_CR);
        write_prompt_text(prompt);
    }
    edit.escape = 0;
}

static int run_mode(void)
{
    if (edit_option(EOPT_VI))
        return vi_insert_mode();
    return emacs_edit();
}

int edit_read_line(char *prompt)
{
    static char empty[] = "";
    volatile int result = EDIT_READ_FAILED;
    int jumped = setjmp(edit.jump);
    if (!jumped) {
        edit_set_terminal_mode(1);
        edit.history_index = edit_last_history() + 1;
        edit.width = display_columns() - 2;
        reset_line();
        write_prompt(prompt ? prompt : empty);
        if (edit.shown_extent > edit.width)
            edit.shown_extent = edit.width;
        edit.marker_shown = ' ';
        result = run_mode() ? EDIT_LINE : EDIT_END_OF_INPUT;
    }
    edit_set_terminal_mode(0);
    edit_drop_undo();
    edit_drop_unchanged();
    if (edit_host.pending_traps && edit_host.pending_traps() && edit_host.run_traps)
        edit_host.run_traps();
    if (jumped == EDIT_JUMP_INTERRUPTED) {
        edit_set_line("\n");
        edit.cursor = edit.end;
        result = EDIT_LINE;
    } else if (jumped) {
        result = EDIT_READ_FAILED;
    }
    if (result == EDIT_LINE && edit_host.deliver)
        edit_host.deliver(edit.buffer);
    return result;
}
