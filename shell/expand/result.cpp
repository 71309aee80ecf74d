// The expansion result: its byte buffer of classed characters and its
// vector of finished words.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

enum { BUFFER_GROWTH = 128, WORDS_GROWTH = 16 };

void expansion_free(ExpansionResult *r)
{
    free(r->data);
    r->data = nullptr;
    r->capacity = r->length = 0;
    for (uint32_t i = 0; i < r->word_count; i++)
        free(r->words[i]);
    free(r->words);
    r->words = nullptr;
    r->word_count = r->word_capacity = 0;
}

void expansion_add_word(ExpansionResult *r, char *word)
{
    if (r->word_count + 1 >= r->word_capacity) {
        r->word_capacity += WORDS_GROWTH;
        r->words = (char **)check_alloc(realloc_or_free(r->words, r->word_capacity * sizeof(char *)));
    }
    r->words[r->word_count++] = word;
    r->words[r->word_count] = nullptr;
}

static void reserve(ExpansionResult *r, uint32_t more)
{
    if (r->length + more + 1 <= r->capacity)
        return;
    uint32_t grow = more + 1 > (uint32_t)BUFFER_GROWTH ? more + 1 : (uint32_t)BUFFER_GROWTH;
    r->capacity += grow;
    r->data = (unsigned char *)check_alloc(realloc_or_free(r->data, r->capacity));
}

void expansion_put_byte(ExpansionResult *r, unsigned char b)
{
    reserve(r, 1);
    r->data[r->length++] = b;
    r->data[r->length] = 0;
}

static unsigned char text_class(const ExpansionResult *r)
{
    if (r->marker & W_QUOTED)
        return XB_QUOTED;
    if (r->marker == W_LITERAL && !(r->flags & XF_READ))
        return XB_LITERAL;
    return XB_EXPANDED;
}

void expansion_put_text(ExpansionResult *r, const char *text)
{
    size_t n = strlen(text);
    reserve(r, (uint32_t)(2 * n));
    unsigned char cls = text_class(r);
    for (size_t i = 0; i < n; i++) {
        r->data[r->length++] = cls;
        r->data[r->length++] = (unsigned char)text[i];
    }
    r->data[r->length] = 0;
}

// Classes 2 and 3 give their character; class 4 its character, behind a
// backslash when how asks for pattern text; bytes 1 and 5 are dropped.
char *expansion_segment_text(ExpansionResult *r, uint32_t start, int how)
{
    unsigned char *in = r->data + start, *end = r->data + r->length;
    char *out = (char *)in;
    while (in < end && *in != XB_END) {
        unsigned char b = *in++;
        if (b == XB_WORD_END || b == XB_EMPTY_QUOTES || in >= end)
            continue;
        unsigned char c = *in++;
        if (b == XB_QUOTED && (how & 4))
            *out++ = '\\';
        *out++ = (char)c;
    }
    *out = 0;
    return (char *)(r->data + start);
}
