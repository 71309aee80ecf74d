// Syntax nodes: allocation on a list owned by whoever asked for the parse,
// freeing such a list, function bodies and their stored text.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

int discarding_functions;

// The line count of the input being parsed: jump contexts of the parse
// and alias texts above it count no lines of their own.
static uint32_t input_line(void)
{
    for (ExecContext *c = current_context; c; c = c->previous)
        if ((c->flags & CTX_INPUT) && (c->view.input.kind & IN_SOURCE) != IN_ALIAS)
            return c->line;
    return 0;
}

SyntaxNode *node_alloc(int type, SyntaxNode *left, SyntaxNode *right, ParserState *state,
                       uint32_t flags)
{
    SyntaxNode *n = (SyntaxNode *)check_alloc(calloc(1, sizeof *n));
    n->type = (uint32_t)type;
    n->line = input_line();
    n->flags = flags ? flags : (uint32_t)NODE_FLAGS_DEFAULT;
    n->left = left;
    n->right = right;
    n->alloc_next = *state->node_list;
    *state->node_list = n;
    return n;
}

static void redirections_free(Redirection *r)
{
    while (r) {
        Redirection *next = r->next;
        scanned_words_free(r->word.chars, r->word.trees, r->word.nodes);
        if (r->type == REDIR_HEREDOC && discarding_functions)
            free(r->file_name);
        else
            temp_file_remove(r->file_name);
        free(r);
        r = next;
    }
}

void function_body_release(FunctionBody *body)
{
    if (!body || --body->references > 0)
        return;
    tree_free(body->nodes);
    free(body->text);
    free(body);
}

void tree_free(SyntaxNode *list)
{
    while (list) {
        SyntaxNode *next = list->alloc_next;
        redirections_free(list->redirections);
        if (list->type == N_FUNCTION || list->type == N_FUNCTION_PAREN)
            function_body_release(list->function);
        scanned_words_free(list->words.chars, list->words.trees, list->words.nodes);
        scanned_words_free(list->second_words.chars, list->second_words.trees,
                           list->second_words.nodes);
        free(list);
        list = next;
    }
}

void function_text_print(NameEntry *entry)
{
    FunctionBody *body = (FunctionBody *)entry->value;
    if (body && body->text && !(entry->flags & NAMEF_UNDEFINED))
        printf("%s", body->text);
    else
        printf("function %s\n", entry->name);
}
