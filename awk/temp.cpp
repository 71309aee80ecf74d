// The temporaries of a running program: texts made while expressions are
// evaluated (concatenations, numbers turned into text, copies of borrowed
// strings).  They live on a stack of blocks; a statement list marks the
// stack when it starts and releases back to that mark before each of its
// statements, so a statement run inside a user function never releases
// what the caller is still holding.
#include "awk.h"
#include <stdlib.h>

namespace {

constexpr size_t BLOCK_SIZE = 64 * 1024;

struct TempBlock {
    TempBlock *prev;
    size_t size;
    size_t used;
    char data[1];
};

TempBlock *top;
TempBlock *spare;   // one emptied block kept, so a loop does not allocate anew

TempBlock *new_block(size_t need)
{
    size_t size = need > BLOCK_SIZE ? need : BLOCK_SIZE;
    TempBlock *b;
    if (spare && spare->size >= size) {
        b = spare;
        spare = nullptr;
    } else {
        b = (TempBlock *)awk_alloc(offsetof(TempBlock, data) + size);
        b->size = size;
    }
    b->used = 0;
    b->prev = top;
    return top = b;
}

void drop_block(TempBlock *b)
{
    if (!spare && b->size == BLOCK_SIZE)
        spare = b;
    else
        free(b);
}

} // namespace

char *temp_alloc(size_t n)
{
    n = (n + 7) & ~(size_t)7;
    if (!top || top->size - top->used < n)
        new_block(n);
    char *p = top->data + top->used;
    top->used += n;
    return p;
}

TempMark temp_mark()
{
    return TempMark{ top, top ? top->used : 0 };
}

void temp_release(TempMark mark)
{
    while (top && top != mark.block) {
        TempBlock *b = top;
        top = b->prev;
        drop_block(b);
    }
    if (top)
        top->used = mark.used;
}
