// The shell's shared records and globals: everything that more than one of
// its modules sees.  Pure modules include this header only; Win32 stays in
// shell/host, whose own header declares the host seams.
#ifndef SHELL_SHELL_H
#define SHELL_SHELL_H

#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "messages.h"

struct SyntaxNode;
struct NameEntry;
struct VariableState;

// ---------------------------------------------------------------- options

// The place of each option in option_flags.
enum OptionByte {
    OPT_CRITERROR = 0, OPT_ALLEXPORT = 1, OPT_NOTIFY = 2, OPT_ERREXIT = 3, OPT_NOGLOB = 4,
    OPT_NOERRORBELLS = 5, OPT_TRACKALL = 6, OPT_INTERACTIVE = 7, OPT_KEYWORD = 8,
    OPT_MONITOR = 9, OPT_NOEXEC = 10, OPT_PRIVILEGED = 11, OPT_ONECMD = 12, OPT_NOUNSET = 13,
    OPT_VERBOSE = 14, OPT_XTRACE = 15, OPT_NOCLOBBER = 16, OPT_KORN = 17, OPT_LOGIN = 18,
    OPT_BGNICE = 19, OPT_IGNOREEOF = 20, OPT_LOGICAL = 21, OPT_MARKDIRS = 22, OPT_NOLOG = 23,
    OPT_VI = 24, OPT_EMACS = 25, OPT_GMACS = 26, OPT_TABCOMPLETE = 27, OPT_GUIERROR = 28,
    OPT_WARNSTOPPED = 29,
    OPTION_COUNT = 30
};

struct OptionRow {
    const char *name;      // null for the option that has a letter only
    unsigned char byte;    // its place in option_flags
    char letter;           // 0 for none
};

extern unsigned char option_flags[OPTION_COUNT];
extern const OptionRow option_table[OPTION_COUNT];

static inline bool option_on(int byte) { return option_flags[byte] != 0; }
unsigned char *option_by_letter(int letter);
// With a null name, lists every named option on stdout and returns null.
unsigned char *option_by_name(const char *name);
void option_set(unsigned char *byte, int value);
// The letters of the options that are on, in table order ($-); out holds
// at least OPTION_COUNT + 1 bytes.  Returns out.
char *option_letters(char *out);

// ---------------------------------------------------------------- traps

enum { TRAP_DEFAULT = 1, TRAP_IGNORE = 2, TRAP_ACTION = 3 };
enum { TRAP_NOT_PENDING = 0, TRAP_PENDING = 1, TRAP_DEFERRED = 2, TRAP_RUNNING = 255 };
enum { TRAP_SIGNALS = 33, TRAP_EXIT = 33, TRAP_ERR = 34, TRAP_DEBUG = 35, TRAP_COUNT = 36 };
enum { SIGNAL_CHILD = 18 };

struct TrapEntry {
    uint32_t state;
    char *action;       // heap copy, or null
    uint8_t locked;     // ignored at start-up: cannot be changed
    uint8_t pending;
};

extern TrapEntry trap_table[TRAP_COUNT];
extern volatile int pending_trap_count;
extern int traps_running;
extern int hangup_exit;

void traps_init(int at_start);
int trap_set(int n, int state, const char *action);
void run_pending_traps(void);
void run_trap(int n);

// ---------------------------------------------------------------- work buffer

// A save of the work buffer's content; saves nest, each restore takes back
// the latest one.
struct WorkBufferSave {
    char *text;
    WorkBufferSave *below;
};

struct WorkBuffer {
    char *data;            // capacity + 1 bytes; NUL at data[length]
    uint32_t length;
    uint32_t capacity;
    WorkBufferSave *saved;
};

extern WorkBuffer work_buffer;
extern uint32_t workbuf_default_capacity;

char *save_string(const char *s);
void workbuf_grow(uint32_t n);
char *workbuf_set(const char *s);
char *workbuf_append(const char *s);
void workbuf_delete(uint32_t offset, uint32_t n);
void workbuf_insert(uint32_t offset, uint32_t n, const char *source);
bool workbuf_find(const char *needle, bool anchored);
char *workbuf_replace(const char *old_text, const char *new_text);
void workbuf_reset(void);
char *workbuf_save(void);
void workbuf_restore(void);
// How many saves are outstanding, and a restore of the oldest one above a
// depth (for a return to main past trap runners that did not restore).
unsigned workbuf_save_depth(void);
void workbuf_restore_to(unsigned depth);

// ---------------------------------------------------------------- support routines

char *temp_file_name(void);
// Where temp_file_create takes its names from: temp_file_name, or a test's.
extern char *(*temp_name_source)(void);
void temp_file_remove(char *name);
// Creates a new temporary file exclusively (never one that someone else
// made first); stores its heap name in *name.  Returns the descriptor, or
// -1 with errno set.
int temp_file_create(char **name);
char *workbuf_path_join(const char *directory, const char *name);
char *workbuf_getcwd(void);
int fd_move_high(int fd);
char *quote_for_reinput(const char *s);
char *format_seconds(long ticks, char *out, int plain);
enum { FD_HIGH_FIRST = 10 };

// ---------------------------------------------------------------- word lists and trees

// Marker bytes of scanned words.  W_QUOTED on a marker means the segment
// is quoted; inside a ${} operand quoted text is W_OPERAND_LITERAL|W_QUOTED.
enum : unsigned char {
    W_QUOTED = 0x80,
    W_LITERAL = 0x02, W_ARITH = 0x03, W_BACKQUOTE = 0x04, W_PARAM = 0x05, W_ASSIGN = 0x06,
    W_END_PART = 0x09, W_END_WORD = 0x0A, W_OPERAND_LITERAL = 0x0B, W_COMMAND_SUB = 0x0C,
    W_QUOTE_MARK = 0x81, W_QUOTED_LITERAL = 0x82
};

// Modifier bytes of ${name op word}; MOD_COLON is added after a colon.
enum : unsigned char {
    MOD_COLON = 0x40,
    MOD_ERROR = 0x07, MOD_ASSIGN = 0x17, MOD_DEFAULT = 0x27, MOD_ALTERNATE = 0x37,
    MOD_PREFIX = 0x08, MOD_LONG_PREFIX = 0x18, MOD_SUFFIX = 0x28, MOD_LONG_SUFFIX = 0x38,
    MOD_REPLACE = 0x0D, MOD_REPLACE_START = 0x2D, MOD_REPLACE_END = 0x1D, MOD_REPLACE_ALL = 0x3D,
    MOD_SUBSTRING = 0x4E
};

// The most $(...) trees one word list may hold: the index is one byte.
enum { WORD_TREES_MAX = 256 };

struct ScannedWords {
    char *chars;            // words, each ended by W_END_WORD; a NUL after the last
    SyntaxNode **trees;     // null-terminated, or null when there are none
    SyntaxNode *nodes;      // the allocation list of those trees
};

struct WordBuilder {
    char *cursor;
    SyntaxNode **tree_cursor;
    char *chars;
    SyntaxNode **trees;
    SyntaxNode *nodes;
    uint32_t char_capacity;
    uint32_t tree_capacity;
};

// Redirection types and flags.
enum { REDIR_DUP = 0, REDIR_INPUT = 1, REDIR_OUTPUT = 2, REDIR_APPEND = 3, REDIR_READ_WRITE = 4,
       REDIR_HEREDOC = 5 };
enum { RF_OUTPUT = 0x80, RF_CLOBBER = 0x01, RF_EXPAND = 0x04, RF_STRIP_TABS = 0x08 };
extern const char *const redirection_names[6];

struct Redirection {
    Redirection *next;
    uint8_t type;
    uint8_t flags;
    int fd;
    ScannedWords word;
    char *file_name;        // here-document or substitution output file
};

struct FunctionBody {
    int references;
    SyntaxNode *tree;
    SyntaxNode *nodes;
    long text_start;        // history-file offsets, -1 when none
    long text_end;
    char *text;
    int paren_form;         // 1 for name (), 0 for function name
};

// Node types: the token code of the construct's keyword or operator.
enum NodeType {
    N_AND = 1, N_OR = 2, N_SUBSHELL = 3, N_LIST = 6, N_BACKGROUND = 7, N_COPROCESS = 8,
    N_PIPE = 9, N_IF = 14, N_THEN = 15, N_ELIF = 16, N_CASE = 18, N_CASE_ITEM = 19, N_FOR = 20,
    N_WHILE = 21, N_FUNCTION = 23, N_SELECT = 24, N_TIME = 25, N_UNTIL = 28, N_BRACE = 30,
    N_NOT = 32, N_FUNCTION_PAREN = 33, N_SIMPLE = 34, N_COPY_INPUT = 35, N_REDIRECTS = 36
};

enum { NODE_FLAGS_DEFAULT = 0x103, NODE_FLAGS_CONDITIONAL = 0x404 };

struct SyntaxNode {
    uint32_t type;
    uint32_t line;
    uint32_t flags;
    SyntaxNode *alloc_next;
    Redirection *redirections;
    SyntaxNode *left;
    SyntaxNode *right;
    ScannedWords words;
    ScannedWords second_words;
    FunctionBody *function;
};

// ---------------------------------------------------------------- tokens

enum Token {
    TOK_EOF = 0, TOK_AND = 1, TOK_OR = 2, TOK_LPAREN = 3, TOK_RPAREN = 4, TOK_NEWLINE = 5,
    TOK_SEMI = 6, TOK_AMP = 7, TOK_COPROCESS = 8, TOK_PIPE = 9, TOK_DSEMI = 10, TOK_WORD = 11,
    TOK_DLBRACKET = 12, TOK_DRBRACKET = 13, TOK_IF = 14, TOK_THEN = 15, TOK_ELIF = 16,
    TOK_FI = 17, TOK_CASE = 18, TOK_ESAC = 19, TOK_FOR = 20, TOK_WHILE = 21, TOK_DO = 22,
    TOK_FUNCTION = 23, TOK_SELECT = 24, TOK_TIME = 25, TOK_IN = 26, TOK_ELSE = 27,
    TOK_UNTIL = 28, TOK_DONE = 29, TOK_LBRACE = 30, TOK_RBRACE = 31, TOK_BANG = 32,
    TOK_PARENS = 33, TOK_COMMAND = 34, TOK_REDIRECT = 36, TOK_ARITH_COMMAND = 44,
    TOK_PROCESS_SUB = 45
};

// The name a syntax error prints for a token.
const char *token_name(int token);

// Lexer flags asked for by the parser.
enum {
    LEX_CONDITIONAL = 0x40, LEX_SKIP_NEWLINE = 0x100, LEX_ALIASES = 0x200, LEX_RESERVED = 0x400,
    LEX_INTO_COMMAND = 0x1000, LEX_ASSIGNMENT = 0x2000, LEX_ARITH_START = 0x4000
};

// Scanner modes (low 4 bits of the scan_word flags) and further flags.
enum {
    SCAN_WORD = 0, SCAN_ASSIGNMENT = 1, SCAN_STRING = 2, SCAN_WORDEXP = 3, SCAN_LINE = 6,
    SCAN_MODE_MASK = 0x0F, SCAN_BACKSLASH = 0x10, SCAN_CONDITIONAL = 0x20,
    SCAN_OPERATORS_PLAIN = 0x40, SCAN_ARITH_START = 0x4000
};

enum { HEREDOCS_PER_LINE = 10 };

struct ParserState {
    int pushed_token;
    SyntaxNode **node_list;
    ScannedWords last_word;
    const char *last_word_text;
    WordBuilder command_words;
    WordBuilder assignments;
    Redirection redirection_template;
    Redirection *pending_heredocs[HEREDOCS_PER_LINE];
    int pending_count;
    int alias_next_word;    // the last alias text ended in a blank
    int depth;              // nesting of the parse, bounded
    int last_was_assignment;  // the last Word went to the assignments
    WordBuilder scratch;      // a word that goes to neither builder
    ParserState *outer;       // the parse this one runs inside ($(...))
};

// ---------------------------------------------------------------- contexts

enum {
    CTX_INPUT = 0x001, CTX_DESCRIPTORS = 0x002, CTX_OPTIONS = 0x004, CTX_JUMP = 0x008,
    CTX_FDS_SAVED = 0x020, CTX_HEREDOC_FILE = 0x040, CTX_LOCALS = 0x080, CTX_PROCESS = 0x100,
    CTX_SUBSHELL = 0x200, CTX_TRAP_RUNNING = 0x400
};

// Input kind word of an input context.
enum {
    IN_SOURCE = 0x003, IN_ALIAS = 0, IN_NONE = 1, IN_STRING = 2, IN_STREAM = 3,
    IN_EOF = 0x004, IN_PARSING = 0x010, IN_HISTORY = 0x020, IN_REPEAT = 0x080,
    IN_TERMINAL = 0x100, IN_NOT_REGULAR = 0x200, IN_STDIN = 0x400, IN_HAS_LINE = 0x1000,
    IN_NO_ECHO = 0x2000, IN_INTERACTIVE = 0x4000
};
enum { KIND_STDIN_TOP = 0x483, KIND_SCRIPT = 0x83, KIND_COMMAND_STRING = 0x82,
       KIND_TRAP = 0x002, KIND_READ = 0x2003 };

struct InputView {
    uint32_t kind;
    union {
        FILE *stream;
        const char *string;      // the rest of a string source
        NameEntry *alias;
    } source;
    const char *position;        // the lexer's place in the current line; null at the end
    uint32_t lex_flags;          // CTXL_ bits below
    SyntaxNode *tree;            // allocation list of the command being run
    char *line;                  // the context's own copy of its current line (heap)
    uint32_t line_room;
};
enum { CTXL_ALIAS_BLANK = 0x01, CTXL_HEAP = 0x02 };

enum { FD_SAVED_UNTOUCHED = -2, FD_SAVED_CLOSED = -1 };
struct DescriptorView {
    int saved[10];
    char *heredoc_file;
};

struct OptionView {
    unsigned char options[OPTION_COUNT];
    TrapEntry traps[3];          // EXIT, ERR, DEBUG
};

struct ExecContext {
    uint32_t flags;
    uint32_t line;
    const char *name;
    ExecContext *previous;
    VariableState *saved_variables;
    union {
        InputView input;
        DescriptorView descriptors;
        OptionView options;
        jmp_buf jump;
    } view;
};

enum ControlState { CONTROL_NONE = 0, CONTROL_ABORT = 1, CONTROL_EXIT = 2, CONTROL_RETURN = 3,
                    CONTROL_BREAK = 4, CONTROL_CONTINUE = 5 };

extern int exit_status;
extern int error_count;
extern int control_state;
extern int control_value;
extern ExecContext *current_context;
extern ExecContext top_context;
extern int interactive_top;
extern jmp_buf main_jump;
extern int gui_error_off;       // the -G counter: errors never use the message box
// Guards (the dialogs' guarded evaluation) that catch every unwind while
// they are active: the shell goes on after such an error, so a script's
// EXIT trap is not due, whatever control_state the guarded code set.
extern int unwind_guard_depth;
extern int wordexp_mode;
extern int wordexp_status;      // the -E exit status, 0 until set
extern FILE *shell_input;
extern char *shell_name;        // $0

// ---------------------------------------------------------------- diagnostics

// The printer may be called from any thread (dialog, toolbar and property
// sheet threads): calls are serialised.  Only the main thread (recorded at
// start-up by host_record_main_thread) gets the context chain's prefix and
// the message box's chain; another thread's message is prefixed "sh: ",
// is not counted in error_count (so it never ends a script through the
// special built-in rule), and leaves errno alone.  fatal_error, and any
// unwind, on another thread end that thread only; error_unwind there
// prints and returns.  Only the printer is for other threads: contexts,
// guarded_evaluation and the rest of the shell stay on the main thread.
// The printer looks its texts up into buffers of its own, so a text the
// main thread holds from message_text or strerror outlives any message.
int shell_error(const char *format, ...);
int print_and_count(const char *format, va_list args);
int shell_print(const char *format, va_list args);
[[noreturn]] void fatal_error(const char *format, ...);
int error_unwind(const char *format, ...);
void print_context_prefix(ExecContext *context);
void context_push(ExecContext *context, uint32_t flags);
void context_pop(ExecContext *context);
[[noreturn]] void shell_unwind(void);
[[noreturn]] void shell_exit(int status);
void *check_alloc(void *p);
void *realloc_or_free(void *p, size_t size);

// ---------------------------------------------------------------- standard error lines

// Standard error's stream is shared with the printer on other threads, so
// every line the main thread writes there leaves between stderr_hold and
// stderr_release (which flushes it), under the printer's own lock.  Between
// the two nothing may read input, wait for a child or unwind.
void stderr_hold(void);
int stderr_release(void);
int stderr_text(const char *text);      // one piece, flushed
int stderr_flush(void);

// A -x trace line gathered from pieces that expansions and redirections
// add between their own work (which may print, run commands or unwind):
// it leaves in one piece at trace_end, or ahead of a message the main
// thread prints while it is open.  A forked child drops the parent's.
void trace_add(const char *format, ...);
void trace_end(void);
void trace_drop(void);

// The message box of the GUI extensions: given the context, whether the
// error text follows, the kept errno, the text and its arguments; null
// until the GUI installs one.  It declines with GUI_BOX_DECLINED (no
// visible window station, a console in view), and the text goes to
// standard error instead.
typedef int (*GuiErrorBox)(ExecContext *context, int with_error_text, int saved_errno,
                           const char *text, va_list args);
extern GuiErrorBox gui_error_hook;
enum { GUI_BOX_DECLINED = -2 };

// ---------------------------------------------------------------- names (aliases, functions)

enum { NAME_ALIAS = 0x01, NAME_RESERVED = 0x02, NAME_SPECIAL = 0x04, NAME_FUNCTION = 0x08,
       NAME_REGULAR = 0x20, NAME_UTILITY = 0x40, NAME_TRACKED = 0x80 };
enum { NAMEF_UNDEFINED = 0x01, NAMEF_EXPORTED = 0x02 };

struct NameEntry {
    uint8_t kind;
    uint8_t flags;
    uint16_t hash;
    NameEntry *next;
    char *name;
    void *value;
};

uint16_t name_hash(const char *name);
NameEntry *name_lookup(const char *name, int kind_mask);
NameEntry *name_insert(const char *name, int kind);
void name_delete(NameEntry *entry);
void functions_delete_all(void);

// ---------------------------------------------------------------- variables

// Puts back the variables a function's local scope saved in the context.
void locals_restore(ExecContext *context);

// ---------------------------------------------------------------- history

long function_text_start(void);
long function_text_end(void);
char *function_text_load(long start, long end);

// ================================================================ the interactive shell
// The history store and the line editor joined to the shell (interactive/).

void history_rows_install(void);
// fc's editor and edited commands (sh only: it holds the read-eval loop).
void history_run_install(void);
// An interactive shell's history opened; the top level then keeps it.
void history_start_interactive(void);
// A line the lexer read, written when its input keeps history.
void history_keep_line(const char *line);
// Ends the record of a history-keeping input and reloads the index, so
// that records of other shells sharing the file are seen; before a
// command is read HISTCMD becomes the number it will get.
void history_command_done(ExecContext *context, bool before_read);
void edit_rows_install(FILE *input);
// Lines of this stream are read by the line editor: it is the interactive
// shell's console input and an editing mode is on.
bool editor_wanted(FILE *stream);

// ================================================================ end of the interactive shell

// ================================================================ gvar and ghist
// The history list (gui/ghist.cpp): true when a line was chosen; buffer
// (size characters, a newline and a NUL) then holds it followed by "\n".
bool history_dialog(char *buffer, int size);
// ================================================================ end of gvar and ghist

// ---------------------------------------------------------------- word scanner

extern int scanner_rescan_quoted;   // a backquoted text re-scanned from inside double quotes

void wordbuilder_init(WordBuilder *b);
void wordbuilder_putc(WordBuilder *b, int c);
void wordbuilder_add_tree(WordBuilder *b, SyntaxNode *tree);
ScannedWords wordbuilder_finish(WordBuilder *b);
void wordbuilder_add_plain_word(WordBuilder *b, const char *text);
void wordbuilder_free(WordBuilder *b);
void scanned_words_free(char *chars, SyntaxNode **trees, SyntaxNode *nodes);
const char *word_plain_text(const char *word);
// True for the byte of a ${} modifier (after a parameter's NUL).
bool modifier_byte(unsigned char b);
// The byte after a word's end-of-word byte.
const char *word_next(const char *word);
int scan_word(WordBuilder *b, int flags);
// Prepends to node an output redirection of descriptor 1 to a new
// temporary file.  The file is created (empty) here, exclusively: running
// the tree opens it again to truncate; freeing the tree removes it.
void add_substitution_output(SyntaxNode *node);
// The words of a delimiter or name as plain text with quoting removed (the
// part of word expansion a here-document delimiter needs); sets *quoted
// when the word held quoting.  Result in the work buffer.
char *word_unquoted_text(const char *word, int *quoted);

// ---------------------------------------------------------------- lexer, here-documents

extern ParserState *current_parser;

// The input context the lexer reads: the nearest one with CTX_INPUT.
ExecContext *input_context(void);
// Reads a line of the stream into the work buffer: 0 when a line is there,
// 1 at end of input or on a read error.
int read_input_line(FILE *stream, const char *prompt);
// Writes an input line to standard error (the verbose option).
void echo_input_line(const char *line);

int lex_token(int flags, ParserState *state);
char *next_input_line(void);
char *fetch_line(void);
void parse_redirection(Redirection **list, ParserState *state);
void read_pending_heredocs(ParserState *state);
void read_heredoc_body(Redirection *record);
// Opens a here-document's file: "w" makes a new temporary file for the
// record, "r" reads it.  Returns a descriptor.
int heredoc_open(Redirection *record, const char *mode);

// ---------------------------------------------------------------- parser and trees

SyntaxNode *parse_line(ExecContext *context);
SyntaxNode *parse_string(SyntaxNode **node_list);
SyntaxNode *node_alloc(int type, SyntaxNode *left, SyntaxNode *right, ParserState *state,
                       uint32_t flags);
void expect_token(int token, int lex_flags, ParserState *state);
[[noreturn]] void syntax_error(int got, int expected);
void tree_free(SyntaxNode *list);
extern int discarding_functions;     // keep here-document files while bodies go wholesale
void function_body_release(FunctionBody *body);
void function_text_print(NameEntry *entry);
// A compact readable rendering of a tree into out (heap, caller frees).
char *tree_dump(const SyntaxNode *tree);
char *words_dump(const char *chars);

// ================================================================ values
// Variables, arithmetic, word and pathname expansion.

// ---------------------------------------------------------------- variables

enum : uint16_t {
    VF_INTEGER = 0x0001, VF_READONLY = 0x0002, VF_EXPORT = 0x0004, VF_NOCASE = 0x0008,
    VF_MIRROR = 0x0010, VF_PROTECTED = 0x0020, VF_LOWER = 0x0040, VF_UPPER = 0x0080,
    VF_HOST = 0x0100, VF_LEFT = 0x0200, VF_RIGHT = 0x0400, VF_ZERO = 0x0800,
    VF_SET_HOOK = 0x1000, VF_READ_HOOK = 0x2000, VF_SPECIAL = 0x4000, VF_STATIC_NAME = 0x8000,
    VF_FORMAT = 0x0FC0            // the attributes var_format applies
};

// var_lookup flags.
enum { VL_STATIC = 1, VL_SCOPED = 2, VL_NOCASE = 8, VL_KEEP_VALUE = 16 };

// resolve_parameter flags and the kinds it reports.
enum { RP_SCOPED = 16, RP_EXPORT = 32, RP_IDENTIFIER = 64 };
enum { PK_PLAIN = 0, PK_ELEMENT = 1, PK_STAR = 2, PK_AT = 3 };

// Hook reasons.
enum { HOOK_SET = 0, HOOK_READ = 1, HOOK_INITIAL = 2 };

// Element indexes are 32-bit; a subscript below 0 or above this is refused.
enum : int32_t { VAR_INDEX_MAX = 0x7FFFFFFF };

struct VariableElement {
    VariableElement *next;
    int32_t index;
    union {
        int32_t number;
        char text[4];       // inline, NUL-terminated; the record is allocated to fit
    } value;
};

struct Variable {
    uint16_t flags;
    uint16_t hash;
    Variable *next;
    char *name;
    VariableElement *elements;
    uint8_t base;           // output base of an integer variable; 0 means 10
    uint16_t width;         // of -L, -R and -Z; 0 until the first value fixes it
};

// A variable's state as a function's local scope found it.
struct VariableState {
    VariableState *next;
    Variable *variable;
    uint16_t flags;
    VariableElement *elements;
    uint16_t width;
    uint8_t base;
};

enum { VARIABLE_BUCKETS = 32 };
extern Variable *variable_table[VARIABLE_BUCKETS];
// The distinguished unset text: empty, but a different pointer from "".
extern const char var_unset_text[];
static inline bool text_is_unset(const char *s) { return s == var_unset_text; }

extern Variable *special_parameter_var;
extern Variable *positional_var;     // "@"
extern long shell_pid;
extern long parent_pid;
extern long last_background_pid;
extern int restricted_mode;

uint16_t var_hash(const char *name);
Variable *var_lookup(const char *name, int flags);
// Finds without creating; null when there is no such variable.
Variable *var_find(const char *name);
const char *var_text(Variable *v, int32_t index);
VariableElement *var_element(Variable *v, int32_t index);
void var_set_text(Variable *v, int32_t index, const char *text);
void var_set_number(Variable *v, int32_t index, int32_t number);
int var_store(Variable *v, int32_t index, VariableElement *element);
int var_get_number(Variable *v, int32_t index, int32_t *out);
int32_t var_number(Variable *v, int32_t index);
int var_increment(Variable *v, int32_t index);
int var_decrement(Variable *v, int32_t index);
void var_unset(Variable *v);
void var_reconvert_elements(Variable *v);
int var_element_count(Variable *v);
void var_set_array(Variable *v, char *const *vector);
char **var_element_vector(Variable *v);
void var_array_shift(Variable *v, int n);
void var_free_elements(Variable *v);
void set_positional(char *const *vector);
Variable **var_sorted_list(int all);
Variable *resolve_parameter(const char *name, int flags, int lookup_flags, int32_t *index,
                            int *kind);
VariableElement *var_format(Variable *v, VariableElement *element);
VariableElement *element_new_text(int32_t index, const char *text);
void var_run_hook(Variable *v, int reason);
void variables_init(char **environment);
char *int_to_text(int32_t number, int base);
// A subscript as an element index: the value of the expression, refused
// with "subscript out of range" outside 0 to VAR_INDEX_MAX.
int32_t subscript_index(const char *name, const char *expression);
// True when the text is an identifier, or one with a subscript of decimal
// digits ("a[12]"), judged on the text itself.
bool environment_name_ok(const char *name, size_t length);

void environ_reset(void);
void environ_put(const char *name, const char *value);
struct ExpansionResult;
char **child_environment(ExpansionResult *result);

// What other parts of the shell do when a hooked variable changes; each is
// null until its module installs it.
struct VariableSeams {
    void (*drop_tracked_aliases)(void);
    void (*history_file_changed)(void);
    void (*title_changed)(void);
    void (*getopts_restart)(void);
    int (*current_directory)(char *buffer, size_t size);
    const char *(*host_file_name)(const char *text);   // the -H form, in a static buffer
};
extern VariableSeams variable_seams;

// ---------------------------------------------------------------- arithmetic

int32_t arith_evaluate(const char *text);
// The value of a string of decimal digits with an optional sign; -1 otherwise.
int32_t parse_decimal(const char *text);
int let_builtin(int argc, char **argv);

// ---------------------------------------------------------------- word expansion

// Bytes of the expansion buffer.
enum : unsigned char { XB_END = 0, XB_WORD_END = 1, XB_EXPANDED = 2, XB_LITERAL = 3,
                       XB_QUOTED = 4, XB_EMPTY_QUOTES = 5 };

enum {
    XF_SPLIT = 0x0001, XF_GLOB = 0x0002, XF_NO_GLOB_PASS = 0x0004, XF_LOCAL = 0x0010,
    XF_EXPORT = 0x0020, XF_DROP_UNMATCHED = 0x0080, XF_TILDE = 0x0100, XF_ASSIGN_VALUE = 0x0200,
    XF_PATTERN_QUOTES = 0x0400, XF_WORDEXP = 0x1000, XF_NO_COMMAND_SUB = 0x2000,
    XF_READ = 0x4000
};

struct ExpansionResult {
    uint32_t marker;
    uint32_t flags;
    const char *ifs;
    char ifs_first;
    uint32_t capacity;
    uint32_t length;
    unsigned char *data;
    uint32_t word_capacity;
    uint32_t word_count;
    char **words;
    int rest_index;         // read mode: the word that takes the rest of the line
    // Texts the walk is using: freed by expansion_free when an error
    // unwinds past the walk, last in first out otherwise.
    char **held;
    uint32_t held_count;
    uint32_t held_capacity;
    char *ifs_copy;
};

char *expand_string(ExpansionResult *r, const char *text, int flags);
char *expand_words(ExpansionResult *r, const char *words, SyntaxNode **trees, SyntaxNode *nodes,
                   int flags);
void expansion_free(ExpansionResult *r);
// The first word of a string's expansion as a heap copy.
char *expand_string_copy(const char *text);
void expansion_add_word(ExpansionResult *r, char *word);
// Makes sure the word vector exists and ends in a null pointer.
void expansion_end_words(ExpansionResult *r);
// Keeps a heap text for the walk (returned), and frees the latest kept one.
char *expansion_hold(ExpansionResult *r, char *text);
void expansion_release(ExpansionResult *r);
void expansion_put_text(ExpansionResult *r, const char *text);
void expansion_put_byte(ExpansionResult *r, unsigned char b);
const char *substitute(ExpansionResult *r, const char *position, SyntaxNode **trees);
char *expansion_segment_text(ExpansionResult *r, uint32_t start, int how);
int word_is_quoted(const char *word);
void field_split(ExpansionResult *r);
void prefix_suffix_remove(char *value, const char *pattern, int modifier);
extern int last_substitution_status;

// Running a command substitution belongs to the executor: it runs the tree
// with its output in the file the tree's first redirection names and
// returns the status.  Null until the executor installs it.
extern int (*run_substitution_tree)(SyntaxNode *tree, int from_backquotes);
// Parses a backquoted text into a tree with its output file attached; from
// inside double quotes a backslash before a double quote is dropped.
extern SyntaxNode *(*parse_backquoted)(const char *text, int inside_double_quotes);
// Appends the text of a finished substitution's output file and removes it.
int substitution_read_back(ExpansionResult *r, char *file_name);

// ---------------------------------------------------------------- pathname expansion

void glob_words(ExpansionResult *r, int flags);
int glob_one(ExpansionResult *r, const char *pattern);
bool has_glob_chars(const char *word);

// ================================================================ end of values

// ================================================================ executor
// Compound and simple commands, redirections, command lookup, function
// calls and the built-ins that steer execution.

// execute flags.
enum { EX_BACKGROUND = 0x01, EX_LAST = 0x02, EX_FORK = 0x08, EX_TESTED = 0x10,
       EX_COPROCESS = 0x20, EX_PIPE_STAGE = 0x40,
       EX_REPLACE = 0x10000 };     // login, newgrp: the program replaces the shell

// command_lookup flags beyond the kind mask.
enum { CL_PATH = 0x200, CL_FPATH = 0x400, CL_DEFAULT_DIRS = 0x800, CL_SCRIPT = 0x2000,
       CL_TRACK = 0x8000 };

enum { FUNCTION_DEPTH_MAX = 100 };

typedef int (*BuiltinHandler)(int argc, char **argv);

int execute(SyntaxNode *node, int flags);
int apply_redirections(Redirection *list);
void undo_redirections(Redirection *list);
void save_descriptor(int fd);
void sync_stream(int fd);
int fd_redirected(int fd);
// The descriptors the shell itself marked close-on-exec (the runtime keeps
// no such record); a restart as a script closes exactly these.
void cloexec_mark(int fd, int on);
int cloexec_marked(int fd);
void define_function(SyntaxNode *node);
int run_case(SyntaxNode *node);
int run_for(SyntaxNode *node);
int run_select(SyntaxNode *node);
// Break and continue after a loop's body: true when the loop ends.
bool loop_should_end(void);
int e_cmd(SyntaxNode *node, int flags);
// Runs a tree that an exit or a fatal error ends without ending the shell.
NameEntry *command_lookup(const char *name, int flags);
// A restricted shell's refusal of a command name holding "/", "\" or ":".
void refuse_restricted_name(const char *name);
int call_function(NameEntry *entry, char **argv);
int run_argv(char **argv);
void executor_init(void);
extern int exec_redirections_kept;   // an exec of redirections only
extern int function_depth;
extern jmp_buf builtin_jump;

// Reads and runs the commands of the current input context until its end;
// the status of the last command.
int read_eval_loop(ExecContext *context);
int run_string(const char *text, const char *name);
int run_script_stream(FILE *stream, const char *name);
int run_script_file(const char *path);
extern int errexit_suppressed;       // raised while the profiles run

// Shell input: the prompt and mail check of an interactive shell, the
// buffering chosen for the kind of input, and the offset of a block-read
// input put back at the end of the consumed line.
void show_prompt(void);
// A prompt's text with each "!" as the next history number and "!!" as
// "!" (heap; the caller frees it).
char *prompt_history_marks(const char *text);
// Starts this shell over in place with path as its script, keeping argv
// ($0 and the arguments); jumps to main_jump with 2.
[[noreturn]] void restart_as_script(const char *path, char **argv);
extern char *restart_path;
extern char **restart_argv;
extern int restart_count;
// The prompt of a further line of an interactive command (PS2), or null.
const char *continuation_prompt(ExecContext *context);
void mail_check(void);
void mail_check_file(const char *entry);
void input_choose_buffering(FILE *stream);
void input_offset_sync(void);
extern long (*next_history_number)(void);
// TMOUT: armed by the prompt, cancelled once a terminal line is read; the
// warning mark holds between the first time-out and the next line.
extern int (*read_timeout_seam)(int seconds);
extern int tmout_warned;
extern int tmout_seconds;
void tmout_arm(void);
void tmout_cancel(void);
void tmout_line_read(void);
// After an exit reached the top level: true when the status was the first
// time-out (warned, the shell goes on); a second time-out ends the shell.
bool tmout_rule(int status);

// The wait for a program started, until jobs exist.
int wait_program(long pid);

int builtin_args_start(char **argv);
int colon_builtin(int argc, char **argv);
int true_false_builtin(int argc, char **argv);
int break_continue_builtin(int argc, char **argv);
int return_builtin(int argc, char **argv);
int exit_builtin(int argc, char **argv);
int exec_builtin(int argc, char **argv);
int print_builtin(int argc, char **argv);

// ================================================================ end of executor

// ================================================================ command names and the host
// The command name table, command search and the Win32 host layer's
// entry points (their bodies live in names/ and host/).

// ---------------------------------------------------------------- command name table

// A built-in's name after its class letter: S special, R regular, U utility.
struct BuiltinRow {
    const char *name;
    BuiltinHandler handler;
};
enum { BUILTIN_ROWS = 49, NAME_TABLE_BUCKETS = 64 };
extern const BuiltinRow builtin_rows[BUILTIN_ROWS];

void register_builtins(void);
void name_walk(int kind, int flags, void (*function)(NameEntry *entry));
void drop_unexported_names(void);
// Defines an alias (the alias built-in's worker): replaces an alias of
// that name; flags are NAMEF_ bits.
void alias_define(const char *name, const char *text, int flags);
// True for a name that alias_define may be given: one the lexer can meet
// as a plain command word.
bool alias_name_ok(const char *name);

// The handlers of the built-in rows; one handler serves several names.
// The executor's own built-ins are declared with it: colon, true and
// false, break and continue, return, exit, exec (also login and newgrp),
// echo and print.
int test_builtin(int argc, char **argv);        // [ and test
int conditional_builtin(int argc, char **argv); // [[
int dot_builtin(int argc, char **argv);
int command_builtin(int argc, char **argv);     // command, type, whence
int eval_builtin(int argc, char **argv);
int shift_builtin(int argc, char **argv);
int time_builtin(int argc, char **argv);
int times_builtin(int argc, char **argv);
int trap_builtin(int argc, char **argv);
int alias_builtin(int argc, char **argv);
int unalias_builtin(int argc, char **argv);
int cd_builtin(int argc, char **argv);
int pwd_builtin(int argc, char **argv);
int umask_builtin(int argc, char **argv);
int read_builtin(int argc, char **argv);
int typeset_builtin(int argc, char **argv);     // export, readonly, typeset
int set_builtin(int argc, char **argv);
int unset_builtin(int argc, char **argv);
int getopts_builtin(int argc, char **argv);
int fc_builtin(int argc, char **argv);          // fc and hist
int jobs_builtin(int argc, char **argv);
int kill_builtin(int argc, char **argv);
int wait_builtin(int argc, char **argv);
int printf_builtin(int argc, char **argv);
int uname_builtin(int argc, char **argv);
int gset_builtin(int argc, char **argv);
int gvar_builtin(int argc, char **argv);
int ghist_builtin(int argc, char **argv);
int dlg_builtin(int argc, char **argv);
int tb_builtin(int argc, char **argv);

// ---------------------------------------------------------------- command search

enum {
    CS_NAME_FIRST = 0x100, CS_PATH = 0x200, CS_FPATH = 0x400, CS_SYSTEM = 0x800,
    CS_SCRIPT = 0x2000, CS_RESET_NOTE = 0x4000, CS_TRACK = 0x8000,
    CS_DIRECTORIES = CS_PATH | CS_FPATH | CS_SYSTEM
};
enum { SYSTEM_DIRECTORIES_MAX = 9 };

// Hits of the last search in the system default directories.
extern int system_directory_hits;
// Set by a search; the executor clears it (CS_RESET_NOTE clears it too).
extern int command_search_noted;

char *command_search(const char *name, int flags, const char *resume_after);
// True for a command name that names a path: it holds "/", "\" or ":".
bool command_name_has_path(const char *name);
// An interpreter named by a "#!" line or COMSPEC: the name as a path, or
// along PATH; the user did not type it, so a restricted shell does not
// refuse it.
char *program_search(const char *name);
// A variable's text, or null when it is unset.
const char *variable_or_null(const char *name);
// The token of a reserved word, 0 for any other word.
int reserved_token(const char *word);
int describe_command(const char *name, int verbosity, int full_path, int lookup_flags);

// ---------------------------------------------------------------- the Win32 host layer

extern unsigned char windows95;
enum { START_EXEC = 0x02 };
// errno for a file that is no program of a known format (Windows' bad
// format): the executor then runs it as a script.
enum { ERRNO_BAD_FORMAT = 11 };
enum { HASHBANG_BUFFER = 80, COMMAND_TITLE_MAX = 80 };

void win32_startup(void);
void ppid_login(void);
void interactive_startup(void);
int platform_option(int letter, const char *argument);
[[noreturn]] void shell_usage(void);
int shell_chdir(const char *path);
void host_path_form(char *path);
// The 8.3 rewriting of host_path_form, for a volume without long names.
void short_path_form(char *path);
// Past a drive ("X:") or a share ("\\server\share") prefix of a path
// with backslashes.
char *path_after_prefix(char *path);
// Repeated backslashes become one, in place.
void collapse_backslashes(char *from);
FILE *open_high_stream(const char *name, const char *mode);
int is_regular_file(int fd);
long start_program(const char *path, char **argv, char **envp, int flags);
long hashbang_start(const char *path, char **argv, char **envp, int spawn);
int find_executable(char *path, int flags);
void set_console_title(void);
void command_title(char **argv);
// The words joined by single blanks, cut at COMMAND_TITLE_MAX characters;
// title holds COMMAND_TITLE_MAX + 1 bytes.  Returns title.
char *command_title_text(char **argv, char *title);
int kill_console_group(long pid);
// The words of a "#!" line, split in place; returns how many (at most max).
int hashbang_words(char *line, char **words, int max);
// The first line of a file's head as a "#!" line: the text after "#!" in
// line (HASHBANG_BUFFER bytes), or null when the head is no such line.
char *hashbang_line(const char *head, int length, char *line);

// ================================================================ end of command names and the host

// ================================================================ built-in commands
// The usage convention every built-in follows; the handlers are declared
// with the command name table above.

// Prints the unknown-option message for letter (none when 0; "+" unless
// minus) and the usage text; returns the usage status, 2.
int builtin_usage(const char *usage_text, int letter);
int builtin_usage_signed(const char *usage_text, int letter, int minus);
// Flushes stdout; a failed write is reported and makes the status 1.
int builtin_output_status(int status);
// True when a name operand can name a variable at all: special parameters
// ("?", "#", digits) and empty or malformed names cannot.
inline bool builtin_identifier_start(const char *name)
{
    return *name == '_' || (*name >= 'A' && *name <= 'Z') || (*name >= 'a' && *name <= 'z');
}

// Lists, in name order, the variables whose flags hold all of filter: mode
// 1 their values, 2 their attribute letters, 4 as commands (unset ones too).
void var_list(int filter, int mode);

// A trap's number by its name or number (EXIT, ERR and DEBUG after the
// signals), or -1; and the line that lists a trap that is not default.
int trap_number(const char *name);
void trap_print(int n);

// ================================================================ end of built-in commands
// ================================================================ traps, jobs and processes
// Signal names, the handler and listing of traps; jobs, the fork wrapper,
// reaping and the pipeline, subshell and co-process runners.

// ---------------------------------------------------------------- traps

// The command the toolbar thread queued for the main thread, or null.
extern char *volatile toolbar_command;
// A signal's name without "SIG" (EXIT, ERR and DEBUG for 33 to 35) and its
// catalogue-tagged message; null outside the table.
const char *signal_name(int n);
const char *signal_message(int n);
int trap_number(const char *name);
void trap_print(int n);
void trap_signal_handler(int n);
int trap_builtin(int argc, char **argv);
// A message in the shell's form that is not counted as an error.
void shell_warning(const char *format, ...);

// ---------------------------------------------------------------- jobs

enum { JOB_DONE = 0, JOB_RUNNING = 1 };
enum { JF_BUILDING = 0x40, JF_MONITOR = 0x80, JF_NO_CLOSE = 0x100 };
enum { JP_IDS = 0x01, JP_EACH_PROCESS = 0x02, JP_NUMBERED_IDS = 0x04, JP_LONG = 0x08,
       JP_NOTICE = 0x10 };
enum { JOB_STATUS_UNKNOWN = 127, PROCESS_ALIVE = -1 };

struct JobProcess {
    JobProcess *next;
    long pid;
    int status;             // PROCESS_ALIVE, or the status waitpid gave
    char text[1];           // allocated to fit
};

struct Job {
    int32_t number;
    int32_t state;
    int32_t flags;
    int32_t group;
    int32_t changes;
    int32_t free_level;
    int32_t status;
    char *text;
    JobProcess *first_process;
    JobProcess **tail;
    Job *next;
    // The console interrupts the shell had taken when the job began: one
    // since then is the Ctrl-C that may have ended it.
    unsigned long interrupts_at_start;
};

extern Job *job_list;
extern int coproc_fds[2];       // the shell writes to [0] and reads from [1]; -1 for none
extern int pipe_read_fd;

void jobs_init(void);
Job *job_create(int flags);
void job_add_process(long pid, const char *text);
int j_close(void);
long fork_for_job(int flags, const char *text);
int job_wait(Job *job);
long reap_child(int no_hang);
void reap_finished(void);
void job_notices(void);
void j_freejob(Job *job);
void jobs_free_all(void);
void job_print(Job *job, int mode);
Job *nth_job(int n);
Job *job_by_spec(const char *spec, int allow_pid_match);
// The shell's state in a forked copy: its traps, jobs and co-process.
void subshell_reset(int at_start);
// Test seam: the fork that fork_for_job tries, and its pause between tries.
extern long (*job_fork_call)(void);
extern unsigned job_fork_retry_seconds;
int jobs_builtin(int argc, char **argv);
int kill_builtin(int argc, char **argv);
int wait_builtin(int argc, char **argv);

// ---------------------------------------------------------------- pipelines

int run_pipeline(SyntaxNode *node, int flags);
int run_coprocess(SyntaxNode *node);

// ================================================================ end of traps, jobs and processes
// ================================================================ console toolbar
// The toolbar of interactive shells on Windows 95 (shell/gui/toolbar*).

// Starts the toolbar thread on Windows 95 (nothing elsewhere); 1 when its
// event cannot be made.
int toolbar_start(void);
// Set while the line editor waits for a key: only then does a toolbar
// button hand its command to the main thread.
extern volatile int editor_waiting_key;
// ================================================================ end of console toolbar

#endif
