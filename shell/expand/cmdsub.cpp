// The expansion side of command substitution: the tree (parsed from a
// backquoted text, or scanned with $(...)) runs with its output in a
// temporary file, which is read back in text mode, as it was written, so
// that removing the trailing newlines leaves no carriage return behind.
#include "expand.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MSG_NO_COMMAND_SUBSTITUTION "1733##no command substitution permitted"
#define MSG_SUBSTITUTION_OUTPUT "!cannot read the output of a command substitution (%s)"
#define MSG_NO_EXECUTOR "1734##substitute: internal error"
enum { REFUSED_STATUS = 5, READ_CHUNK = 1024 };

int last_substitution_status;
int (*run_substitution_tree)(SyntaxNode *tree, int from_backquotes);
SyntaxNode *(*parse_backquoted)(const char *text, int inside_double_quotes);

int substitution_read_back(ExpansionResult *r, char *file_name)
{
    FILE *f = fopen(file_name, "r");
    if (!f) {
        int saved = errno;
        unlink(file_name);
        errno = saved;
        exit_status = 1;
        shell_error(MSG_SUBSTITUTION_OUTPUT, file_name);
        shell_unwind();
    }
    size_t length = 0, capacity = READ_CHUNK;
    char *text = (char *)check_alloc(malloc(capacity + 1));
    size_t got;
    while ((got = fread(text + length, 1, capacity - length, f)) > 0) {
        length += got;
        if (length == capacity) {
            capacity *= 2;
            text = (char *)check_alloc(realloc_or_free(text, capacity + 1));
        }
    }
    fclose(f);
    unlink(file_name);
    while (length > 0 && text[length - 1] == '\n')
        length--;
    text[length] = 0;
    expansion_put_text(r, text);
    free(text);
    return 0;
}

static char *output_file(SyntaxNode *tree)
{
    for (Redirection *redirection = tree->redirections; redirection; redirection = redirection->next)
        if (redirection->fd == 1 && redirection->file_name)
            return redirection->file_name;
    return nullptr;
}

const char *command_substitution(Walk *w, unsigned char marker, const char *p)
{
    ExpansionResult *r = w->r;
    if (r->flags & XF_NO_COMMAND_SUB)
        expansion_fail(REFUSED_STATUS, MSG_NO_COMMAND_SUBSTITUTION, nullptr);
    SyntaxNode *tree;
    bool backquoted = (marker & 0x0F) == W_BACKQUOTE;
    if (backquoted) {
        const char *text = p;
        p += strlen(p) + 1;
        if (!parse_backquoted)
            fatal_error(MSG_NO_EXECUTOR);
        tree = parse_backquoted(text, (marker & W_QUOTED) != 0);
    } else {
        unsigned index = (unsigned char)*p++;
        tree = w->trees ? w->trees[index] : nullptr;
    }
    if (!tree)
        return p;
    // $(<file) alone: a command that copies its input to its output
    if (tree->type == N_REDIRECTS)
        tree->type = N_COPY_INPUT;
    char *file = output_file(tree);
    if (!run_substitution_tree || !file)
        fatal_error(MSG_NO_EXECUTOR);
    last_substitution_status = run_substitution_tree(tree, backquoted);
    r->marker = marker;
    substitution_read_back(r, file);
    return p;
}
