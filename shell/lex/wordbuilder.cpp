// The growable builder behind a scanned word list, and the helpers that
// read single words of such a list.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

constexpr uint32_t CHARS_FIRST = 64, TREES_FIRST = 3, SPARE_CHARS = 2, SPARE_TREES = 2;

void wordbuilder_init(WordBuilder *b)
{
    memset(b, 0, sizeof *b);
}

static void grow_chars(WordBuilder *b)
{
    size_t used = b->chars ? (size_t)(b->cursor - b->chars) : 0;
    uint32_t capacity = b->char_capacity ? b->char_capacity * 2 : CHARS_FIRST;
    if (capacity < b->char_capacity)
        fatal_error(MSG_NO_MEMORY, "word");
    b->chars = (char *)check_alloc(realloc_or_free(b->chars, (size_t)capacity + SPARE_CHARS));
    b->char_capacity = capacity;
    b->cursor = b->chars + used;
}

void wordbuilder_putc(WordBuilder *b, int c)
{
    if (!b->chars || b->cursor >= b->chars + b->char_capacity)
        grow_chars(b);
    *b->cursor++ = (char)c;
}

void wordbuilder_add_tree(WordBuilder *b, SyntaxNode *tree)
{
    size_t used = b->trees ? (size_t)(b->tree_cursor - b->trees) : 0;
    if (used >= WORD_TREES_MAX)
        fatal_error(MSG_TOO_MANY_SUBS);
    if (!b->trees || used >= b->tree_capacity) {
        uint32_t capacity = b->tree_capacity ? b->tree_capacity * 2 : TREES_FIRST;
        b->trees = (SyntaxNode **)check_alloc(
            realloc_or_free(b->trees, ((size_t)capacity + SPARE_TREES) * sizeof *b->trees));
        b->tree_capacity = capacity;
        b->tree_cursor = b->trees + used;
    }
    *b->tree_cursor++ = tree;
    wordbuilder_putc(b, W_COMMAND_SUB);
    wordbuilder_putc(b, (int)used);
}

ScannedWords wordbuilder_finish(WordBuilder *b)
{
    wordbuilder_putc(b, 0);
    ScannedWords w;
    size_t used = (size_t)(b->cursor - b->chars);
    w.chars = (char *)check_alloc(realloc_or_free(b->chars, used));
    w.trees = nullptr;
    if (b->trees) {
        size_t n = (size_t)(b->tree_cursor - b->trees);
        w.trees = (SyntaxNode **)check_alloc(realloc_or_free(b->trees, (n + 1) * sizeof *w.trees));
        w.trees[n] = nullptr;
    }
    w.nodes = b->nodes;
    wordbuilder_init(b);
    return w;
}

void wordbuilder_add_plain_word(WordBuilder *b, const char *text)
{
    wordbuilder_putc(b, W_LITERAL);
    while (*text)
        wordbuilder_putc(b, *text++);
    wordbuilder_putc(b, 0);
    wordbuilder_putc(b, W_END_WORD);
}

void wordbuilder_free(WordBuilder *b)
{
    free(b->chars);
    free(b->trees);
    tree_free(b->nodes);
    wordbuilder_init(b);
}

void scanned_words_free(char *chars, SyntaxNode **trees, SyntaxNode *nodes)
{
    free(chars);
    free(trees);
    tree_free(nodes);
}

const char *word_plain_text(const char *word)
{
    if (!word || (unsigned char)word[0] != W_LITERAL)
        return nullptr;
    const char *text = word + 1;
    size_t n = strlen(text);
    return (unsigned char)text[n + 1] == W_END_WORD ? text : nullptr;
}

// Segment walking: the bytes that follow each marker.
bool modifier_byte(unsigned char b)
{
    unsigned low = b & 0x0F;
    return b == MOD_SUBSTRING || (b < 0x80 && (low == 0x07 || low == 0x08 || low == 0x0D));
}

static const char *skip_segment(const char *p);

static const char *skip_nested(const char *p)
{
    while (*p && (unsigned char)*p != W_END_PART)
        p = skip_segment(p);
    return *p ? p + 1 : p;
}

static const char *skip_segment(const char *p)
{
    unsigned char m = (unsigned char)*p++;
    switch (m & ~W_QUOTED) {
    case W_LITERAL:
    case W_OPERAND_LITERAL:
    case W_BACKQUOTE:
        return p + strlen(p) + 1;
    case W_QUOTE_MARK & ~W_QUOTED:   // 0x01: the quote mark alone
        return p;
    case W_ARITH:
        return skip_nested(p);
    case W_COMMAND_SUB:
        return p + 1;
    case W_PARAM: {
        p += strlen(p) + 1;
        unsigned char mod = (unsigned char)*p;
        return modifier_byte(mod) ? skip_nested(p + 1) : p;
    }
    default:   // W_ASSIGN and anything unknown: one byte
        return p;
    }
}

const char *word_next(const char *word)
{
    const char *p = word;
    while (*p && (unsigned char)*p != W_END_WORD) {
        if ((unsigned char)*p == W_END_PART)
            p++;
        else
            p = skip_segment(p);
    }
    return *p ? p + 1 : p;
}
