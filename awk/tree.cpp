// The program tree.  Its nodes live as long as the program, so they come
// from blocks that are only ever freed all at once (a failed parse in the
// fuzz build drops them that way too).
#include "awk.h"
#include <stdlib.h>
#include <string.h>

unsigned source_line = 1;

namespace {

constexpr size_t BLOCK_SIZE = 32 * 1024;

struct ProgramBlock {
    ProgramBlock *prev;
    size_t used;
    size_t size;
    alignas(8) char data[1];
};

ProgramBlock *blocks;

// Impure nodes may change what a borrowed string points at: an operand
// evaluated before one of them keeps a copy of its text.
bool changes_state(uint16_t kind)
{
    switch (kind) {
    case N_CALL: case N_BUILTIN_CALL: case N_ASSIGN: case T_ADD_ASSIGN: case T_SUB_ASSIGN:
    case T_MUL_ASSIGN: case T_DIV_ASSIGN: case T_MOD_ASSIGN: case T_POW_ASSIGN:
    case N_PRE_INCR: case N_PRE_DECR: case N_POST_INCR: case N_POST_DECR: case T_GETLINE:
        return true;
    default:
        return false;
    }
}

} // namespace

void *program_alloc(size_t n)
{
    n = (n + 7) & ~(size_t)7;
    if (!blocks || blocks->size - blocks->used < n) {
        size_t size = n > BLOCK_SIZE ? n : BLOCK_SIZE;
        ProgramBlock *b = (ProgramBlock *)awk_alloc(offsetof(ProgramBlock, data) + size);
        b->size = size;
        b->used = 0;
        b->prev = blocks;
        blocks = b;
    }
    void *p = blocks->data + blocks->used;
    blocks->used += n;
    memset(p, 0, n);
    return p;
}

void program_free_all()
{
    while (blocks) {
        ProgramBlock *b = blocks;
        blocks = b->prev;
        free(b);
    }
}

TreeNode *new_tree(uint16_t kind, TreeNode *left, TreeNode *right)
{
    TreeNode *t = (TreeNode *)program_alloc(sizeof(TreeNode));
    t->kind = kind;
    t->flags = VF_EXPR;
    t->line = (uint16_t)source_line;
    t->left = left;
    t->right = right;
    t->impure = changes_state(kind) || (left && left->impure) || (right && right->impure);
    return t;
}

TreeNode *new_leaf(uint16_t kind, ValueNode *sym)
{
    TreeNode *t = new_tree(kind, nullptr, nullptr);
    t->sym = sym;
    return t;
}
