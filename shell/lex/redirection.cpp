// A redirection record from the operator the lexer matched and the word
// after it; here-documents also wait on the line's pending list.
#include "../shell.h"
#include <stdlib.h>

void parse_redirection(Redirection **list, ParserState *state)
{
    Redirection *r = (Redirection *)check_alloc(calloc(1, sizeof *r));
    r->type = state->redirection_template.type;
    r->flags = state->redirection_template.flags;
    r->fd = state->redirection_template.fd;
    // On the node's list at once, so that a failure below frees it too.
    Redirection **end = list;
    while (*end)
        end = &(*end)->next;
    *end = r;
    int t = lex_token(0, state);
    if (t != TOK_WORD)
        syntax_error(t, TOK_WORD);
    r->word = state->last_word;
    state->last_word = ScannedWords{};
    state->last_word_text = nullptr;
    if (r->type != REDIR_HEREDOC)
        return;
    if (state->pending_count >= HEREDOCS_PER_LINE)
        fatal_error(MSG_TOO_MANY_HEREDOCS);
    state->pending_heredocs[state->pending_count++] = r;
}
