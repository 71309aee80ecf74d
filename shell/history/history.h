// The command history: a file of records shared by every shell that names
// it, and an index of the newest records with their file offsets.
//
// File layout: a command record is its input lines (each ending in a
// newline) and one NUL byte; a function definition's text ends in one 0x7F
// byte and gets no command number.  A NUL or 0x7F right after another NUL
// or 0x7F (an empty record) counts for nothing.  There is no header.
#ifndef SHELL_HISTORY_HISTORY_H
#define SHELL_HISTORY_HISTORY_H

#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>

enum : int {
    HISTORY_SIZE_DEFAULT = 128,
    // HISTSIZE beyond this would only make the index an allocation failure.
    HISTORY_SIZE_MAX = 65536,
    HISTORY_END_RECORD = 0,
    HISTORY_END_FUNCTION = 0x7F,
};

// One index slot; number 0 is an empty slot.
struct HistoryIndexEntry {
    unsigned long number;
    unsigned long offset;
};

// A growable text that holds one record read from the file.
struct HistoryText {
    char *data;
    size_t length;
    size_t capacity;
};

struct HistoryState {
    FILE *file;                 // history_file, or null
    char *file_name;
    int size;                   // history_size: slots of the index
    unsigned long number;       // history_number: the newest indexed record
    HistoryIndexEntry *index;   // right-aligned: the newest in the last slot
    int filled;                 // slots used from the front while a load starts empty
    bool full;                  // new records push the oldest out
    unsigned long built;        // the offset up to which the index is built
    unsigned long record_start; // where the record being scanned began
    int last_byte;
};
extern HistoryState history;

// Options the history reads, in the host's numbering.
enum HistoryOption { HOPT_LOGIN, HOPT_NOLOG };

// What the history needs from the rest of the shell.  The shell fills the
// rows at start-up; tests fill them with a model.
struct HistoryHost {
    const char *(*variable)(const char *name);   // the value, null when unset
    int (*option)(int which);
    // The shell's printer: a catalogue-tagged format ("1356##...").
    void (*report)(const char *format, va_list args);
    FILE *(*open_stream)(const char *name, const char *mode);
    int (*rename_file)(const char *from, const char *to);
    int (*interrupted)(void);                   // control_state is set
    int (*top_writes_history)(void);            // the top-level input keeps history
    // Records the fc file so that it goes with the current context.  The
    // name is handed over (heap): the context removes it with
    // history_temp_remove, which also removes the directory made for it
    // and frees the name; history_edit then leaves both alone.
    void (*temp_file_owned)(const char *name);
    // Runs "editor file"; its exit status.
    int (*run_editor)(const char *editor, const char *file);
    // Runs the file's commands in a history-keeping input context.
    int (*run_commands)(const char *file);
    const char *(*root_path)(const char *path);  // rootdir_path
    // A heap name that does not exist yet (temp_file_name); null: none.
    char *(*temp_name)(void);
    // Whether the current input context writes its lines to the history,
    // and marking it so.
    int (*input_writes_history)(void);
    void (*set_input_writes_history)(void);
    // A re-run command's text on standard error, in one piece with the
    // printer's messages; null: written there directly.
    void (*echo_text)(const char *text);
};
extern HistoryHost history_host;

void history_report(const char *format, ...);

// history_index.cpp: the pure index builder.
bool history_index_alloc(int size);
void history_index_free(void);
void history_index_begin(void);
void history_index_scan(const unsigned char *bytes, size_t n);
void history_index_end(void);
const HistoryIndexEntry *history_entry(unsigned long number);
unsigned long history_oldest_number(void);

// history_text.cpp
bool history_text_put(HistoryText *t, const char *bytes, size_t n);
void history_text_free(HistoryText *t);

// history_file.cpp
int history_open(int report);
void history_close(void);
int history_available(void);
void history_append_line(const char *line);
void history_end_record(void);
void history_append_record(const char *text);
void history_flush(void);
void history_load_index(void);
char *history_read_record(const HistoryIndexEntry *entry, HistoryText *out);
// The record with that number, its final newline removed; with a null out
// a non-null result only says that the record exists.
char *history_fetch(HistoryText *out, unsigned long number);
// The file offset where the next write lands.
long history_position(void);

// history_function.cpp: where a function definition's text lies in the
// file (offsets -1 without a history or with nolog).  read_so_far is the
// current line as read up to the definition (the work buffer).
int function_text_start(long *start, const char *read_so_far);
void function_text_end(long *end, int started);

// history_trim.cpp: a login shell's trim to the newest records.
int history_trim(void);

// history_lookup.cpp
long history_find(const char *text);
// The n-th blank-separated word of the newest record (the last for n 0 or
// past the end) into out; null without a record.
char *history_last_word(HistoryText *out, int n);
char *history_entry_text(HistoryText *out, int slot);

// history_fc.cpp: the fc and hist built-ins and their worker.
enum : int {
    FC_LIST = 1,
    FC_NO_NUMBERS = 2,
    FC_REVERSE = 4,
    FC_RERUN = 8,
};
struct FcRange {
    long first;
    long last;
    int flags;
};
void fc_resolve_range(FcRange *range);
// "old=new": the first old in text becomes new; false when old does not occur.
bool fc_substitute(HistoryText *text, const char *change);
int history_edit(const char *text, int flags, long first, long last, FILE *out);
int fc_builtin(int argc, char **argv);
// fc_builtin with the listing going to out.
int fc_command(int argc, char **argv, FILE *out);

// history_temp.cpp: the fc file, made so that nothing planted can stand in for it.
char *history_temp_create(int *fd);
void history_temp_remove(char *name);

#endif
