// The line editor: one edit line shown on one console row, edited in the
// manner of vi, emacs or gmacs.  All state is module-level (the editor
// reads one line at a time); everything from the rest of the shell comes
// through edit_host, which the shell fills and the tests fill with a model.
#ifndef SHELL_EDIT_EDIT_H
#define SHELL_EDIT_EDIT_H

#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
#include <termios.h>

enum : int {
    EDIT_LINE_MAX = 2048,                 // characters of the edit line
    EDIT_BUFFER_SIZE = EDIT_LINE_MAX + 2, // and the accepted line's newline and NUL
    EDIT_TAB_STOPS = 256,
    EDIT_PATTERN_SIZE = 256,              // the search pattern with its '*'s and NUL
    EDIT_PROMPT_ROOM = 8,                 // columns a prompt leaves free at least
    EDIT_COLUMNS_DEFAULT = 80,
    EDIT_COLUMNS_MIN = 4,
    EDIT_COLUMNS_MAX = 2049,
    EDIT_TO_END = 0x7FFFFFFF,             // edit_move_to: the line end
    // Counts saturate here; repeating commands also stop at the line size.
    EDIT_COUNT_LIMIT = 0x3FFFFFFF,
    // Macros started without a key read from the console in between: an
    // alias whose keys start itself again would never end otherwise.
    EDIT_MACRO_LIMIT = 64,
};

// Results of edit_read_line.
enum : int { EDIT_LINE = 0, EDIT_END_OF_INPUT = 1, EDIT_READ_FAILED = 2 };
// Values longjmp gives edit_jump.
enum : int { EDIT_JUMP_FAILED = 2, EDIT_JUMP_INTERRUPTED = 3 };

// Key codes and control characters the modes share.
enum : int {
    KEY_SWALLOWED = -2,   // console_key: a virtual key with no meaning here
    CH_BELL = 7,
    CH_BS = 8,
    CH_TAB = 9,
    CH_LF = 10,
    CH_CR = 13,
    CH_ESC = 27,
    CH_DEL = 127,
    CH_CSI = 0x9B,
};

// Options the editor reads, in the host's numbering.
enum EditOption { EOPT_VI, EOPT_EMACS, EOPT_GMACS, EOPT_NOERRORBELLS, EOPT_TABCOMPLETE, EOPT_MARKDIRS };

// Scrolling of the console window by the keys the editor does not use.
enum ConsoleScroll { SCROLL_PAGE_UP, SCROLL_PAGE_DOWN, SCROLL_LINE_UP, SCROLL_LINE_DOWN };

struct EditHost {
    int (*option)(int which);
    void (*set_option)(int which, int value);
    const char *(*variable)(const char *name);
    const char *(*alias)(const char *name);   // the value of an alias, or null
    // Pathname expansion of a completion word (the flags of completion):
    // the number of matches in a vector of heap strings, or -1 when the
    // expansion ended in a fatal error (reported already).
    int (*expand)(const char *word, char ***matches);
    void (*expansion_free)(char **matches, int count);
    int (*pending_traps)(void);
    void (*run_traps)(void);
    void (*raise_signal)(int signal);
    void (*report)(const char *format, va_list args);
    void (*deliver)(const char *line);          // into the work buffer
    int (*history_dialog)(char *buffer, int size);
    void (*no_memory)(const char *what);        // ends the command in the shell
    // The console.
    int (*get_mode)(struct termios *t);
    int (*set_mode)(const struct termios *t);
    // A key, or -1 with the reason in *error (the runtime's errno).
    int (*read_key)(const struct termios *t, int *error);
    void (*write_char)(int c);                  // written and flushed
    int (*columns)(void);
    // Moves the console cursor over c (or one column left for BS) when the
    // screen shows it already; 1 when it did.
    int (*cursor_shortcut)(int c);
    void (*scroll_window)(int how);
    void (*waiting_key)(int on);                // editor_waiting_key
    // Around the writes of a whole row (prompt and line): what the host's
    // other threads write to the console then waits until the row is out.
    // Null: nothing to wait for.
    void (*row_hold)(void);
    void (*row_release)(void);
    const char *version;
    const char *build_date;
};
extern EditHost edit_host;

struct EditState {
    char buffer[EDIT_BUFFER_SIZE];
    char *end;            // the NUL after the last character
    char *cursor;
    char *window;         // the first character shown
    int width;            // display width: columns - 2
    int column;           // as edit_putc counts it
    int escape;           // 0, 1 after ESC, 2 inside a control sequence
    int tabs[EDIT_TAB_STOPS];
    int tab_top;
    const char *prompt_tail;
    int shown_extent;     // the row is blank from this column to the marker
    char marker_shown;
    bool redraw_pending;
    long history_index;
    char *undo;           // the line before the last change
    size_t undo_capacity;
    long undo_cursor, undo_window;
    char *unchanged;      // vi U: the new line before its first change
    char *yank;
    char *last_insert;
    char *mark;
    const char *macro;
    int macro_starts;     // macros started since the last key from the console
    char *pattern;        // "*text*"
    char last_search;
    long next_history;
    int raw;
    struct termios saved, raw_record;
    jmp_buf jump;
};
extern EditState edit;

// The special keys of the terminal record found at raw mode.
int edit_intr_key(void);
int edit_quit_key(void);
int edit_erase_key(void);
int edit_kill_key(void);
int edit_eof_key(void);

int edit_option(int which);
int edit_key_is_word(int c);
int edit_key_is_blank(int c);

// edit_line.cpp
int edit_read_line(char *prompt);
void edit_set_terminal_mode(int mode);
int edit_read_key(int command_mode);
void edit_run_traps(void);
void edit_raise(int signal);
void *edit_check_alloc(void *p, const char *what);
void edit_start_macro(const char *keys);

// edit_display.cpp
void edit_putc(int c);
void edit_bell(void);
void edit_show_char(int c);
int edit_char_width(int c, int column);
void edit_unshow_char(int c);
void edit_redraw(void);
void edit_repaint_from(char *from, bool whole_row);
void edit_scroll_right(void);
void edit_scroll_left(void);

// edit_motion.cpp
void edit_right(long n);
void edit_left(long n);
void edit_left_one(void);
void edit_move(long n);
void edit_move_to(long offset);
void edit_word_move(long n);

// edit_change.cpp
void edit_insert(int c);
void edit_insert_text(const char *text);
void edit_delete(long n);
void edit_delete_keep_yank(long n);
void edit_delete_to(char *position);
void edit_yank_copy(long n);
void edit_kill_line(void);
void edit_change_case(int mode, long n);
void edit_append_newline(void);
char *edit_copy(const char *text);

// edit_undo.cpp
void edit_save_undo(void);
void edit_drop_undo(void);
void edit_drop_unchanged(void);
void edit_set_line(const char *text);

// edit_history.cpp
void edit_fetch_history(long n);
void edit_load_line(long n, char *cursor);
void edit_search(int command);
void edit_insert_history_word(long n);
long edit_last_history(void);

// edit_complete.cpp
int edit_complete(int mode);

// vi and emacs
int vi_insert_mode(void);
int vi_command_mode(void);
int vi_motion(int op, int key, long count);
char *vi_operator_range(int op, long count, long *last_count);
void vi_reset(void);
int emacs_edit(void);

// console_key.cpp: console virtual keys in the terms of the editing mode.
int console_key(int key, int emacs, int command_mode);

// edit_console.cpp: the Win32 console rows of edit_host.
struct FILE;
// The rows over the console that the stream (the shell's input) reads.
void edit_console_rows(EditHost *host, struct FILE *input);

#endif
