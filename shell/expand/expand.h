// Word expansion's internal records: the state of one walk over a word
// list's marker bytes, shared by the walk, the modifiers, tilde expansion
// and command substitution.
#ifndef SHELL_EXPAND_H
#define SHELL_EXPAND_H

#include "../shell.h"

struct Walk {
    ExpansionResult *r;
    SyntaxNode **trees;
    bool word_start;          // the next literal may begin with a tilde
    uint32_t word_offset;     // where the current source word began in the buffer
};

// A parameter reference being expanded: what resolve_parameter found and
// where its value began in the buffer.
struct ParamRef {
    const char *name;
    Variable *variable;
    int32_t index;
    int kind;
    unsigned char marker;
    uint32_t start;
    bool unset;
};

const char *walk_segments(Walk *w, const char *p);
const char *skip_operand(const char *p);
const char *apply_modifier(Walk *w, ParamRef *ref, unsigned char modifier, const char *operand);
// The buffer's characters from start as a new string (the buffer stays).
char *segment_text_copy(ExpansionResult *r, uint32_t start, int how);
// The text with its tildes expanded: at its start when at_start, and
// after each ":" of an assignment's value.  Static buffer or text itself.
const char *expand_tilde_text(Walk *w, const char *text, bool at_start);
const char *command_substitution(Walk *w, unsigned char marker, const char *p);
[[noreturn]] void expansion_fail(int status, const char *format, const char *argument);

#endif
