// Expanding word lists and strings: the walk, field splitting and the
// pathname pass in order.
#include "expand.h"
#include <stdlib.h>
#include <string.h>

static char empty_word[1] = "";

// The front end's scanner; a program that expands strings links it.
extern int scan_word(WordBuilder *b, int flags) __attribute__((weak));

char *expand_words(ExpansionResult *r, const char *words, SyntaxNode **trees, SyntaxNode *nodes,
                   int flags)
{
    int rest_index = (flags & XF_READ) ? (int)r->marker - 1 : -1;
    memset(r, 0, sizeof *r);
    r->flags = (uint32_t)flags;
    r->rest_index = rest_index;
    Variable *ifs = var_find("IFS");
    const char *ifs_text = ifs ? var_text(ifs, 0) : var_unset_text;
    char *ifs_copy = text_is_unset(ifs_text) ? nullptr : save_string(ifs_text);
    r->ifs = ifs_copy ? ifs_copy : var_unset_text;
    r->ifs_first = ifs_copy && *ifs_copy ? *ifs_copy : ' ';
    if (words)
        substitute(r, words, trees);
    field_split(r);
    if (!(flags & XF_NO_GLOB_PASS))
        glob_words(r, flags);
    free(r->data);
    r->data = nullptr;
    r->capacity = r->length = 0;
    free(ifs_copy);
    r->ifs = var_unset_text;
    return r->word_count ? r->words[0] : empty_word;
}

char *expand_string(ExpansionResult *r, const char *text, int flags)
{
    if (!scan_word)
        fatal_error("1734##substitute: internal error");
    ExecContext context;
    context_push(&context, CTX_INPUT);
    context.view.input.kind = IN_STRING;
    context.view.input.source.string = "";
    context.view.input.position = text;
    WordBuilder builder;
    wordbuilder_init(&builder);
    scan_word(&builder, (flags & XF_WORDEXP) ? SCAN_WORDEXP : SCAN_STRING);
    ScannedWords words = wordbuilder_finish(&builder);
    context_pop(&context);
    char *first = expand_words(r, words.chars, words.trees, words.nodes, flags);
    scanned_words_free(words.chars, words.trees, words.nodes);
    return first;
}
