// Field splitting: one pass over the classed bytes that cuts the words at
// IFS delimiters and marks quoted characters with a backslash for the
// pathname pass.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

enum SplitMode { SPLIT_NONE, SPLIT_DEFAULT, SPLIT_CUSTOM };
enum Item { ITEM_ORDINARY, ITEM_WHITE, ITEM_DELIMITER, ITEM_WORD_END };
enum State { BETWEEN, AFTER_DELIMITER, IN_WORD, AFTER_WHITE };

struct Splitter {
    ExpansionResult *r;
    SplitMode mode;
    State state;
    char *word;              // local until a word outgrows it
    size_t length, capacity;
    char local[64];
    bool rest;               // read mode: this word takes the rest of the line
    size_t rest_keep;        // its length without trailing delimiters
    bool source_word_made;   // the current source word gave a word already
};

static SplitMode split_mode(const ExpansionResult *r)
{
    if (!(r->flags & XF_SPLIT))
        return SPLIT_NONE;
    if (text_is_unset(r->ifs) || strcmp(r->ifs, " \t\n") == 0)
        return SPLIT_DEFAULT;
    return *r->ifs ? SPLIT_CUSTOM : SPLIT_NONE;
}

static void put(Splitter *s, char c)
{
    if (s->length + 2 > s->capacity) {
        size_t grown = s->capacity * 2;
        char *word = (char *)check_alloc(malloc(grown));
        memcpy(word, s->word, s->length);
        if (s->word != s->local)
            free(s->word);
        s->word = word;
        s->capacity = grown;
    }
    s->word[s->length++] = c;
}

static void start_word(Splitter *s)
{
    s->state = IN_WORD;
    s->length = 0;
    s->rest = (s->r->flags & XF_READ) && (int)s->r->word_count == s->r->rest_index;
    s->rest_keep = 0;
}

static void end_word(Splitter *s)
{
    if (s->rest)
        s->length = s->rest_keep;
    put(s, 0);
    expansion_add_word(s->r, save_string(s->word));
    s->source_word_made = true;
}

static void empty_word(Splitter *s)
{
    expansion_add_word(s->r, save_string(""));
    s->source_word_made = true;
}

static Item classify(const Splitter *s, unsigned char cls, unsigned char c)
{
    if (cls != XB_EXPANDED && !(cls == XB_LITERAL && (s->r->flags & XF_READ)))
        return ITEM_ORDINARY;
    bool white = c == ' ' || c == '\t' || c == '\n';
    bool in_ifs = s->mode == SPLIT_CUSTOM && c && strchr(s->r->ifs, c);
    if (white && (s->mode == SPLIT_DEFAULT || in_ifs))
        return ITEM_WHITE;
    return in_ifs ? ITEM_DELIMITER : ITEM_ORDINARY;
}

static void put_character(Splitter *s, unsigned char cls, unsigned char c)
{
    bool pattern_quotes = s->r->flags & XF_PATTERN_QUOTES;
    if (cls == XB_QUOTED) {
        if (!pattern_quotes || c == '*' || c == '?' || c == '[' || c == '\\')
            put(s, '\\');
    } else if (c == '\\' && (cls == XB_EXPANDED || !pattern_quotes)) {
        put(s, '\\');
    }
    put(s, (char)c);
}

static void ordinary(Splitter *s, unsigned char cls, unsigned char c, bool has_char)
{
    if (s->state != IN_WORD)
        start_word(s);
    if (has_char)
        put_character(s, cls, c);
    s->rest_keep = s->length;
}

static void delimiter(Splitter *s, Item item, unsigned char c)
{
    if (s->state == IN_WORD && s->rest) {
        put(s, (char)c);
        return;
    }
    if (item == ITEM_WHITE) {
        if (s->state == IN_WORD) {
            end_word(s);
            s->state = AFTER_WHITE;
        }
        return;
    }
    if (s->state == IN_WORD)
        end_word(s);
    else if (s->state != AFTER_WHITE)
        empty_word(s);
    s->state = AFTER_DELIMITER;
}

// A source word that gave no word at all gives an empty one in a
// conditional expression ([[ -z $x ]] with x empty has its operand).
static void source_word_end(Splitter *s)
{
    if (s->state == IN_WORD)
        end_word(s);
    else if (!s->source_word_made && (s->r->flags & XF_PATTERN_QUOTES))
        empty_word(s);
    s->state = BETWEEN;
    s->source_word_made = false;
}

void field_split(ExpansionResult *r)
{
    Splitter s = {};
    s.r = r;
    s.word = s.local;
    s.capacity = sizeof s.local;
    s.mode = split_mode(r);
    const unsigned char *p = r->data, *end = r->data + r->length;
    while (p && p < end && *p != XB_END) {
        unsigned char cls = *p++;
        if (cls == XB_WORD_END) {
            source_word_end(&s);
            continue;
        }
        if (cls == XB_EMPTY_QUOTES) {
            ordinary(&s, cls, 0, false);
            continue;
        }
        unsigned char c = p < end ? *p++ : 0;
        Item item = classify(&s, cls, c);
        if (item == ITEM_ORDINARY)
            ordinary(&s, cls, c, true);
        else
            delimiter(&s, item, c);
    }
    if (s.state == IN_WORD)
        end_word(&s);
    if (s.word != s.local)
        free(s.word);
    expansion_end_words(r);
}
