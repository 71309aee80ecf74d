// Expanding word lists and strings: the walk, field splitting and the
// pathname pass in order.
#include "expand.h"
#include <stdlib.h>
#include <string.h>

static char empty_word[1] = "";
// The usual IFS is read from this constant: nothing the expansion does can
// change it, so it needs no copy of its own.
static const char default_ifs[] = " \t\n";

char *expand_words(ExpansionResult *r, const char *words, SyntaxNode **trees, SyntaxNode *nodes,
                   int flags)
{
    int rest_index = (flags & XF_READ) ? (int)r->marker - 1 : -1;
    memset(r, 0, sizeof *r);
    r->flags = (uint32_t)flags;
    r->rest_index = rest_index;
    Variable *ifs = var_find("IFS");
    const char *ifs_text = ifs ? var_text(ifs, 0) : var_unset_text;
    bool plain = !text_is_unset(ifs_text) && strcmp(ifs_text, default_ifs) == 0;
    char *ifs_copy = text_is_unset(ifs_text) || plain ? nullptr : save_string(ifs_text);
    r->ifs_copy = ifs_copy;
    r->ifs = plain ? default_ifs : ifs_copy ? ifs_copy : var_unset_text;
    r->ifs_first = !text_is_unset(r->ifs) && *r->ifs ? *r->ifs : ' ';
    if (words)
        substitute(r, words, trees);
    field_split(r);
    if (!(flags & XF_NO_GLOB_PASS))
        glob_words(r, flags);
    free(r->data);
    r->data = nullptr;
    r->capacity = r->length = 0;
    free(r->ifs_copy);
    r->ifs_copy = nullptr;
    r->ifs = var_unset_text;
    return r->word_count ? r->words[0] : empty_word;
}

// A scanner error unwinds from inside the scan: the builder is freed on
// the way.
static ScannedWords scan_string(const char *text, int flags)
{
    ExecContext context;
    context_push(&context, CTX_INPUT);
    context.view.input.kind = IN_STRING;
    context.view.input.source.string = text;
    WordBuilder builder;
    wordbuilder_init(&builder);
    ExecContext guard;
    context_push(&guard, CTX_JUMP);
    if (setjmp(guard.view.jump)) {
        wordbuilder_free(&builder);
        context_pop(&context);
        shell_unwind();
    }
    fetch_line();
    scan_word(&builder, (flags & XF_WORDEXP) ? SCAN_WORDEXP : SCAN_STRING);
    current_context = guard.previous;   // popping a jump context would jump
    ScannedWords words = wordbuilder_finish(&builder);
    context_pop(&context);
    return words;
}

char *expand_string(ExpansionResult *r, const char *text, int flags)
{
    ScannedWords words = scan_string(text, flags);
    ExecContext guard;
    context_push(&guard, CTX_JUMP);
    if (setjmp(guard.view.jump)) {
        scanned_words_free(words.chars, words.trees, words.nodes);
        shell_unwind();
    }
    char *first = expand_words(r, words.chars, words.trees, words.nodes, flags);
    current_context = guard.previous;
    scanned_words_free(words.chars, words.trees, words.nodes);
    return first;
}

char *expand_string_copy(const char *text)
{
    ExpansionResult r = {};
    ExecContext guard;
    context_push(&guard, CTX_JUMP);
    if (setjmp(guard.view.jump)) {
        expansion_free(&r);
        shell_unwind();
    }
    char *copy = save_string(expand_string(&r, text, 0));
    current_context = guard.previous;
    expansion_free(&r);
    return copy;
}
