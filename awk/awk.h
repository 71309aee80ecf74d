// awk's shared records: the value node that names, constants, variables,
// arrays and functions share, the program tree, the token numbers the
// lexer, parser and evaluator agree on, and the entry points of each
// module.
#ifndef AWK_AWK_H
#define AWK_AWK_H

#include <stddef.h>
#include <stdint.h>
#include <regex.h>
#include <stdio.h>

// Token numbers of the grammar; node kinds are token numbers too.  The
// single-character tokens stand for themselves.
enum Token : uint16_t {
    T_EOF = 0,
    T_FIRST = 257,
    T_BEGIN = 257, T_END, T_BREAK, T_CONTINUE, T_FOR, T_IF, T_ELSE, T_IN, T_NEXT, T_WHILE,
    T_DO, T_PRINT, T_PRINTF, T_RETURN, T_FUNCTION, T_DELETE, T_EXIT,
    T_GETLINE, T_BUILTIN, T_FUNC_NAME, T_NUMBER, T_STRING, T_REGEX,
    T_CONCAT, T_INCR, T_DECR, T_POWER,
    T_ADD_ASSIGN, T_SUB_ASSIGN, T_MUL_ASSIGN, T_DIV_ASSIGN, T_MOD_ASSIGN, T_POW_ASSIGN,
    T_EQ, T_NE, T_LE, T_GE, T_MATCH, T_NOMATCH, T_AND, T_OR, T_APPEND,
    T_CONSTANT = 303,
    T_VARIABLE = 304,
    // Kinds of named nodes beside variables.
    T_KEYWORD, T_ARRAY, T_FUNCTION_DEF, T_PARAM, T_ALIAS,
    // Tree kinds that have no token of their own.
    N_RULE, N_LIST, N_CALL, N_BUILTIN_CALL, N_FIELD, N_ELEMENT, N_GROUP, N_NOT, N_NEGATE,
    N_PRE_INCR, N_PRE_DECR, N_POST_INCR, N_POST_DECR, N_COND, N_ASSIGN, N_LT, N_GT,
    N_ADD, N_SUB, N_MUL, N_DIV, N_MOD, N_FOR_IN, N_DELETE_ALL,
    N_OUT_FILE, N_APPEND_FILE, N_OUT_PIPE, N_IN_FILE, N_IN_PIPE, N_BLOCK, N_DO_WHILE,
};

// ValueNode flag bits.
enum : uint16_t {
    VF_OWNED = 0x1,       // the node owns its string
    VF_RANGE_OPEN = 0x2,  // rule node: the range is open
    VF_SPECIAL = 0x4,     // FS, RS, NF, ARGC: assignment goes the special path
    VF_ELEMENT = 0x8,     // linked into its array's element chain
    VF_PARAM_COPY = 0x20, // local made for a call
    VF_INT = 0x80,
    VF_REAL = 0x100,
    VF_STR = 0x200,
    VF_EXPR = 0x400,
    VF_NUM_INT = 0x800,   // numeric type integer
    VF_NUM_REAL = 0x1000, // numeric type real
    VF_ARRAY_REF = 0x2000,// a fresh caller variable that may become an array
};
constexpr uint16_t VF_WHERE = VF_INT | VF_REAL | VF_STR;
constexpr uint16_t VF_NUMTYPE = VF_NUM_INT | VF_NUM_REAL;
constexpr uint16_t VF_NUMERIC = VF_INT | VF_REAL | VF_NUMTYPE;

// A value: exactly one of VF_INT, VF_REAL, VF_STR says where it is, the
// numeric type bits travel with a string.  A string value may borrow its
// text from a variable, a constant or the field store.
struct Value {
    uint16_t flags;
    union {
        int32_t i;
        double d;
        struct {
            const char *s;
            int32_t len;
        } str;
    };
};

struct TreeNode;
struct ValueNode;
typedef Value (*BuiltinHandler)(TreeNode *args, ValueNode *self);

struct FunctionDef {
    TreeNode *params;     // list of parameter nodes
    int param_count;
    TreeNode *body;
};

// Every named thing and every variable: keywords, built-ins, variables,
// array elements, arrays, functions and parameter names.
struct ValueNode {
    uint16_t kind;
    uint16_t flags;
    uint16_t depth;       // locals: the call depth they belong to
    uint32_t hash;        // named nodes: the hash of the name
    ValueNode *next;      // hash chain
    ValueNode *prev;
    ValueNode *link;      // array: first element; element: next element
    ValueNode *link_prev; // element: previous element (null at the head)
    ValueNode *ref;       // element: its array; parameter: the bound local;
                          // local: the caller's node (VF_ARRAY_REF); alias: the array
    Value value;
    uint32_t name_len;
    union {
        int token;            // keyword
        BuiltinHandler builtin;
        FunctionDef *function;
        char *prefix;         // array: its element names' prefix (owned)
    };
    char name[1];         // named nodes: the name, stored inline
};

// A node of the program tree.
struct TreeNode {
    uint16_t kind;
    uint16_t flags;
    uint16_t line;
    uint16_t impure;      // evaluating it may change variables or fields
    TreeNode *left;
    TreeNode *right;
    TreeNode *extra;      // a third operand (conditions, for, if)
    ValueNode *sym;       // leaves: the constant or named node
    regex_t *regex;       // regular-expression constants
};

// --- symbols and values (symtab.cpp, value.cpp) ---
// The chains: 1024 at first, doubled as the table fills (never while a
// for-in walks the table itself).
extern ValueNode **symbol_chains;
extern uint32_t symbol_chain_count;
extern ValueNode *var_NF, *var_NR, *var_FNR, *var_FS, *var_RS, *var_OFS, *var_ORS, *var_OFMT,
    *var_CONVFMT, *var_SUBSEP, *var_FILENAME, *var_ARGC, *var_ARGV, *var_ENVIRON, *var_SYMTAB;
extern const char empty_string[];
extern char data_decimal_point;   // the locale's, for data

uint32_t name_hash(const char *name, size_t len);
ValueNode *findsymbol(const char *name, int lookup_only);
ValueNode *findsymbol_n(const char *name, size_t len, int lookup_only);
bool is_identifier(const char *s, size_t len);
ValueNode *new_named(const char *name, size_t len, uint16_t kind);
void insert_symbol(ValueNode *n);
void remove_symbol(ValueNode *n);
void free_node(ValueNode *n);
void free_all_symbols();
void initsymbols();

ValueNode *new_program_node(const char *name, size_t len, uint16_t kind);
ValueNode *new_constant_int(int32_t v);
ValueNode *new_constant_real(double v);
ValueNode *new_constant_string(const char *text, size_t len, int classify);

// Arrays and elements.
bool is_fresh(const ValueNode *n);
ValueNode *as_array(ValueNode *n);          // follows parameters, converts fresh variables
ValueNode *element(ValueNode *array, const char *sub, size_t len, int create);
void element_unlink(ValueNode *array, ValueNode *e);
void delete_element(ValueNode *e);
void delete_array(ValueNode *array);
void delete_depth_arrays(int depth);

// for-in cursors: what deleting an element moves on.
constexpr int FOR_IN_LIMIT = 10;
struct ForInCursor {
    ValueNode *node;
    int bucket;           // SYMTAB walks: the chain being walked, else -1
};
extern ForInCursor for_in_cursors[FOR_IN_LIMIT];
extern int for_in_depth;

// Reading and setting values.
uint16_t classify(const char *s, size_t len);
int32_t value_int(const Value &v);
double value_real(const Value &v);
const char *value_text(const Value &v, int32_t *len);     // CONVFMT for doubles
const char *value_text_fmt(const Value &v, int32_t *len, const char *fmt);
bool value_true(const Value &v);
bool value_is_real(const Value &v);
Value int_value(int32_t i);
Value real_value(double d);
Value string_value(const char *s, int32_t len, uint16_t numtype);
Value empty_value();
Value number_value(double d);   // an integer when it is one and fits
Value stable(const Value &v);   // a copy whose text lives in the temporaries
int32_t clamp_to_int(double d);
void assign(ValueNode *target, const Value &v);
void setvalue(ValueNode *target, const char *text, size_t len, uint16_t numtype);

// --- temporaries (temp.cpp) ---
struct TempMark {
    void *block;
    size_t used;
};
char *temp_alloc(size_t n);
TempMark temp_mark();
void temp_release(TempMark mark);

// --- the program tree (tree.cpp) ---
TreeNode *new_tree(uint16_t kind, TreeNode *left, TreeNode *right);
TreeNode *new_leaf(uint16_t kind, ValueNode *sym);
void *program_alloc(size_t n);
void program_free_all();
extern unsigned source_line;       // stamped into new tree nodes

// --- the lexer (lexer.cpp) ---
struct LexToken {
    int token;
    ValueNode *sym;
    regex_t *regex;
};
void lexer_init(const char *program_text, const char *const *files, int file_count);
LexToken gettoken();
LexToken lexer_read_regex();           // after a '/' in an operand place
void lexer_set_operand();              // the parser: a ')' closed an expression
void lexer_param_list(int on);
extern int lexer_paren_depth;
extern int lexer_print_context;
extern int lexer_in_begin;
extern int lexer_called_function;
extern int eager_split;
extern int environ_used;
const char *lexer_source_name();
unsigned lexer_line();
int lexer_context(char *out, size_t room);   // the last characters read, oldest first
int lexer_active();
const char *convert_escapes(const char *text, size_t *len);
void lexer_keep_regex(regex_t *re);
void lexer_done();
void lexer_free_all();

// --- the parser (parser.cpp) ---
struct Program {
    TreeNode *rules;       // list of rule nodes
    int main_rules;        // rules other than BEGIN rules
};
extern Program program;
int parseprogram();

// --- diagnostics (diagnostics.cpp, or a harness of its own) ---
enum { ERR_PLAIN = 0, ERR_SYSTEM = 1 };
[[noreturn]] void awkerror(int kind, const char *format, ...);
void *awk_alloc(size_t n);
void *awk_realloc(void *p, size_t n);
char *awk_strndup(const char *s, size_t n);
char *visible_char(int c, char *out);

// --- the interpreter (interp.cpp, expr.cpp) ---
extern int phase;                  // 0, T_BEGIN or T_END
extern int next_pending;
extern int call_depth;
extern TreeNode *current_statement;
constexpr int CALL_DEPTH_LIMIT = 3000;
void runpatterns(TreeNode *rules);
int runstatements(TreeNode *list);
Value exprreduce(TreeNode *node);
Value callfunction(TreeNode *call);
ValueNode *resolve_lvalue(TreeNode *node);
// Where an assignment goes: a variable or element node, or field `field`.
struct LRef {
    ValueNode *node;
    int32_t field;
};
LRef lref(TreeNode *n);
Value lref_get(const LRef &r);
Value lref_put(const LRef &r, const Value &v);
regex_t *regex_of(TreeNode *n);
regex_t *dynamic_regex(const Value &text);   // compiled, and kept among the last few
ValueNode *resolve_name(ValueNode *n);
[[noreturn]] void awk_exit(int status);
extern uintptr_t stack_floor;      // deeper than this, calls stop
// The stack the executable reserves (its link options say the same), and
// what is kept free below the deepest call for the statements it runs.
constexpr uintptr_t AWK_STACK_RESERVE = 64u << 20;
constexpr uintptr_t AWK_STACK_MARGIN = 4u << 20;

// --- records and fields (records.cpp) ---
constexpr int RECORD_LIMIT = 20000;
constexpr int FIELD_LIMIT = 4000;
void set_field_separator(const char *fs, size_t len);
void set_record_separator(const char *rs, size_t len);
Value field_value(int32_t n);
void set_record(const char *text, size_t len);
void setfield(int32_t n, const Value &v);
void split_if_needed();
typedef void (*PieceSink)(void *ctx, const char *piece, int len);
// Splits text with the regular expression, or with FS's splitter when null.
void split_text(const char *text, int len, regex_t *re, PieceSink sink, void *ctx);
int nextrecord();
extern int input_status;
// "name=value" whose name is an identifier: an assignment, not a file name.
bool is_operand_assignment(const char *arg);

// --- output and streams (output.cpp) ---
Value getline_value(TreeNode *node);
void print_statement(TreeNode *node);
void printf_statement(TreeNode *node);
Value formatprintf(TreeNode *args, FILE *stream);   // null stream: the text as a value
int close_stream(const char *name);
void flush_output();
void output_close_all();

#endif
