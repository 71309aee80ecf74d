// The arithmetic evaluator's records: the tree of ArithNodes and the
// parser's state, shared by the parser and the evaluator.
#ifndef SHELL_ARITH_H
#define SHELL_ARITH_H

#include "../shell.h"

// Kind word: the operation in the low byte, the precedence in bits 8-11.
enum : uint32_t {
    AK_BINARY = 0x2000, AK_PREFIX = 0x4000, AK_ASSIGN = 0x8000,
    AK_OP_MASK = 0xFF, AK_PREC_SHIFT = 8, AK_PREC_MASK = 0xF00
};

enum ArithOp : uint8_t {
    AO_NUMBER = 3, AO_NAME = 4, AO_PRE_INC = 32, AO_POST_INC = 34, AO_PRE_DEC = 35,
    AO_POST_DEC = 36,
    AO_START = 40, AO_OPEN_PAREN, AO_OPEN_BRACKET, AO_CLOSE_PAREN, AO_CLOSE_BRACKET, AO_END,
    AO_INC, AO_DEC,
    AO_PLUS, AO_MINUS, AO_NOT, AO_COMPLEMENT,
    AO_MUL, AO_DIV, AO_MOD, AO_ADD, AO_SUB, AO_SHL, AO_SHR, AO_LT, AO_LE, AO_GT, AO_GE,
    AO_EQ, AO_NE, AO_BIT_AND, AO_BIT_XOR, AO_BIT_OR, AO_AND, AO_OR, AO_ELSE, AO_COND,
    AO_SET
};

struct ArithNode {
    uint32_t kind;
    ArithNode *alloc_next;
    union {
        ArithNode *left;
        int32_t number;
        Variable *variable;
    } a;
    ArithNode *right;        // or the subscript of a name
};

static inline int arith_op(const ArithNode *n) { return (int)(n->kind & AK_OP_MASK); }
static inline int arith_prec(const ArithNode *n)
{
    return (int)((n->kind & AK_PREC_MASK) >> AK_PREC_SHIFT);
}

enum { ARITH_LOCAL_NODES = 16, ARITH_LOCAL_TEXT = 64 };

// One evaluation: its text, its nodes, and where parsing stands.  A short
// expression's text and nodes sit in the record itself, which lives on the
// evaluating frame; only longer ones take memory from the heap.
struct ArithState {
    char *text;
    const char *position;
    ArithNode *nodes;
    int parsing;
    ArithState *outer;
    int local_used;
    ArithNode local_nodes[ARITH_LOCAL_NODES];
    char local_text[ARITH_LOCAL_TEXT];
};

extern ArithState *arith_current;

ArithNode *arith_parse(ArithState *state);
int32_t arith_eval(ArithNode *node);
[[noreturn]] void arith_error(const char *message);

#endif
