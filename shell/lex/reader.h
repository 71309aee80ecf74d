// The scanner's and lexer's view of the current input: the position in the
// current line of the nearest input context, and moving on to its next
// line.
#ifndef SHELL_LEX_READER_H
#define SHELL_LEX_READER_H

#include "../shell.h"

static inline InputView &lex_input(void)
{
    return input_context()->view.input;
}

// The character k places ahead in the current text; 0 past its end.
static inline int lex_peek(int k = 0)
{
    const char *p = lex_input().position;
    if (!p)
        return 0;
    for (int i = 0; i < k; i++)
        if (!p[i])
            return 0;
    return (unsigned char)p[k];
}

static inline void lex_skip(int n = 1)
{
    lex_input().position += n;
}

// At the end of the current text inside a word: the next line of a string
// or stream; false at the end of input and at the end of an alias text.
bool lex_refill(void);

#endif
