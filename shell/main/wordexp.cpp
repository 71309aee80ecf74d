// The -E service: one word expanded as the shell would, for the runtime's
// wordexp.  Each resulting word is written with a NUL after it; the exit
// status says what failed.
#include "../shell.h"
#include "command_line.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>

enum { WORDEXP_NO_MEMORY = 6, WORDEXP_OTHER = 7 };

void wordexp_service(int mode, const char *word)
{
    wordexp_mode = 1;
    const char *ifs = getenv("IFS");
    if (ifs)
        var_set_text(var_lookup("IFS", 0), 0, ifs);
    int flags = XF_WORDEXP | XF_TILDE | XF_SPLIT | XF_GLOB;
    if (mode == 'N')
        flags |= XF_NO_COMMAND_SUB;
    ExpansionResult x;
    char *text = save_string(word ? word : "");
    expand_string(&x, text, flags);
    free(text);
    for (uint32_t i = 0; i < x.word_count; i++) {
        fputs(x.words[i], stdout);
        putc(0, stdout);
    }
    expansion_free(&x);
    fflush(stdout);
    if (exit_status != 0 && wordexp_status == 0)
        wordexp_status = errno == ENOMEM ? WORDEXP_NO_MEMORY : WORDEXP_OTHER;
    exit(wordexp_status);
}
