// The line editor's shared records: the editor state, the page store, the
// line tables and the entry points each module offers the others.
#ifndef ED_ED_H
#define ED_ED_H

#include <stddef.h>
#include <stdio.h>
#include <regex.h>
#include <signal.h>

enum {
    LINE_MAX_BYTES = 2048,     // longest line kept; longer ones are cut
    COMMAND_MAX = 2048,        // command line, global list, shell command
    NAME_MAX_CHARS = 260,      // remembered file name
    LINE_LIMIT = 500000,       // lines a buffer may hold
    BLOCK_LINES = 256,         // line entries per block
    BLOCK_COUNT = 1955,        // blocks per table: just over LINE_LIMIT entries
    PAGE_BYTES = 1024,
    PAGES_BIG = 30,
    PAGES_SMALL = 2,
    KEY_MAX = 8,
};

// How a line is printed: p, n and l, which may be combined.
enum { FORM_P = 1, FORM_N = 2, FORM_L = 4 };

// A line entry: the line's offset in the scratch file, and the mark of the
// global commands in the top bit.
#define ENTRY_MARK 0x80000000u
#define ENTRY_OFFSET 0x7FFFFFFFu

// Messages of the editor, in catalogue form.
#define M_INTERRUPT "431##Interrupt"
#define M_RANGE "432##Addressed line out of range"
#define M_ONE_FILE "434##Only one file name is allowed.\n"
#define M_FILE "437##File %s: %s\n"
#define M_TEMP "439##Temporary file error"
#define M_BAD_RE "440##Badly constructed regular expression"
#define M_NO_RE "441##No remembered regular expression"
#define M_TRAILING "442##Missing trailing delimiter after pattern."
#define M_NO_MEMORY_LINES "446##Out of memory for lines"
#define M_UNKNOWN "447##Unknown command"
#define M_SUFFIX "448##Illegal command suffix"
#define M_NOT_SAVED "449##Warning: file not saved"
#define M_NO_MATCH "450##No match found for regular expression"
#define M_ADDRESSES "451##Wrong number of addresses for command"
#define M_NEED_SPACE "452##Need space after command"
#define M_NAME_LONG "453##Name too long"
#define M_BAD_NAME "454##Badly formed name"
#define M_REDIRECTION "455##Illegal command redirection"
#define M_RESTRICTED "456##Restricted shell"
#define M_NO_NAME "457##No remembered file name"
#define M_MARK_CASE "458##Mark name must be lower case"
#define M_NO_MARK "459##Undefined mark name"
#define M_DESTINATION "460##'m' and 't' require destination address"
#define M_STRADDLE "461##Destination cannot straddle source in 'm' and 't'"
#define M_IN_GLOBAL "462##command not allowed inside g, v, G, or V"
#define M_INCOMPLETE_RE "463##Incomplete regular expression."
#define M_X_COMMAND "464##the x command has become X (upper case)"
#define M_GLOBAL_LONG "465##Global command too long"
#define M_INPUT_LONG "3087##Input line too long"
#define M_SUBST_LONG "3091##Result of substitution would produce a line too long"
#define M_JOIN_LONG "3092##Result line of join too long"
#define M_SHELL_FAILED "99##shell command failed to execute"

struct LineTable {
    unsigned count;
    int current;
    unsigned *blocks[BLOCK_COUNT];
};

// Where command and text lines come from: standard input, or the command
// list of a running global command.
struct GlobalWalk {
    bool running;
    int position;          // the line being visited
    int last;              // the range's last line, kept right by edits
    const char *list;      // the command list; null for G and V
    const char *cursor;    // next line of the list
};

struct Editor {
    bool restricted;
    bool quiet;
    bool help_mode;
    bool prompting;
    const char *prompt;
    bool binary_write;
    bool small_pages;
    bool interactive;
    int sticky_error;
    char last_error[NAME_MAX_CHARS + 80];
    long modified;
    bool warned_quit;
    bool warned_edit;
    int address_count;
    int first, second;
    char command_line[COMMAND_MAX + 1];   // the previous one, for &
    char file_name[NAME_MAX_CHARS + 1];
    int page_rows;
    int width;
    bool key_set;
    char key[KEY_MAX + 1];
    char shell_command[COMMAND_MAX + 1];
    bool have_shell_command;
};

extern Editor ed;
extern GlobalWalk walk;
extern LineTable *current_table;
extern volatile sig_atomic_t interrupt_seen;

// main.cpp: errors and the command loop.
[[noreturn]] void ederror(const char *message);
[[noreturn]] void file_error(const char *name, int error);
[[noreturn]] void temp_error(void);
void warning(const char *format, ...);
void check_interrupt(void);
[[noreturn]] void quit_editor(int status);
// Reads one line into buf (at most size - 1 bytes and the NUL), without
// its newline; false at end of input.
bool read_input_line(char *buf, int size);
// The same for text input, where a line too long for the buffer is not an
// error: its first size - 1 bytes come back with *more set, and the rest
// follows at the next call.
bool read_text_line(char *buf, int size, bool *more);

// pages.cpp: the scratch file and its page cache.
void pages_setup(int pages);
void pages_reset(void);
void pages_close(void);
int fetch_line(int n, char *buf);
int fetch_at(unsigned long offset, char *buf);
unsigned append_line(const char *text, size_t length);
long read_whole_file(int fd, bool *full);

// lines.cpp: the current and undo line tables and the marks.
void lines_setup(void);
void lines_reset(void);
unsigned line_count(void);
int current_line(void);
void set_current_line(int n);
unsigned line_offset(int n);
bool line_marked(int n);
void line_set_mark(int n, bool on);
void check_line(int n);
void check_room(int lines);
void line_insert(int n, unsigned offset);
void line_delete(int n);
void line_replace(int n, unsigned offset);
int line_of_offset(unsigned offset);
void undo_save(void);
void undo_swap(void);
void mark_set(int letter, int line);
int mark_line(int letter);
void marks_move(unsigned from, unsigned to);
void marks_reset(void);

// address.cpp: addresses, the address list and patterns.
void skip_blanks(const char *&p);
void parse_address_list(const char *&p);
const char *read_pattern(const char *p, char delimiter, bool end_allowed, bool in_substitute);
bool line_matches(int n);
bool have_pattern(void);
int destination_address(const char *&p);
int mark_index(int c);
extern regex_t remembered_pattern;

// subst.cpp: the s, g, v, G and V commands.
void substitute_command(const char *&p);
void global_command(const char *&p, bool interactive, bool invert);

// commands.cpp: the dispatcher and the commands of the buffer.
void docommand(const char *line, bool top_level);
void print_lines(int from, int to, int form);
void append_text(int after);

// files.cpp: file names, opening through crypt, and the file commands.
void edit_file(const char *name, bool start_up);
void file_command(char letter, const char *&p);
void shell_escape(const char *&p);
void ask_key(void);
bool restricted_name(const char *name);

#endif
