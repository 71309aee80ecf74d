// The output file of a $(...) substitution, named in its tree as an output
// redirection of descriptor 1.
#include "../shell.h"
#include <stdlib.h>
#include <unistd.h>

void add_substitution_output(SyntaxNode *node)
{
    // The file is made now, exclusively, so that the name stays ours until
    // the tree is freed and the file removed with it.
    char *name;
    int fd = temp_file_create(&name);
    if (fd < 0)
        fatal_error(MSG_HEREDOC_FILE, "");
    close(fd);
    Redirection *r = (Redirection *)check_alloc(calloc(1, sizeof *r));
    r->type = REDIR_OUTPUT;
    r->flags = RF_OUTPUT;
    r->fd = 1;
    WordBuilder b;
    wordbuilder_init(&b);
    wordbuilder_add_plain_word(&b, name);
    r->word = wordbuilder_finish(&b);
    r->file_name = name;
    r->next = node->redirections;
    node->redirections = r;
}
