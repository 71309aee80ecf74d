// The toolbar's own built-ins, run on the toolbar thread: "about" and
// "winhelp [-q] [-C cid] file".
#include "toolbar.h"
#include "gui_calls.h"
#include <stdlib.h>
#include <string.h>

enum { WORDS_MAX = 64 };

static void winhelp(int count, char **words)
{
    bool quit = false, with_context = false;
    unsigned long context = 0;
    const char *file = nullptr;
    bool bad = false;
    for (int i = 1; i < count && !bad; i++) {
        if (strcmp(words[i], "-q") == 0) {
            quit = true;
        } else if (strcmp(words[i], "-C") == 0) {
            char *end = nullptr;
            bad = i + 1 >= count;
            if (!bad)
                context = strtoul(words[++i], &end, 0);
            bad = bad || end == words[i] || *end;
            with_context = true;
        } else {
            bad = file != nullptr;
            file = words[i];
        }
    }
    if (bad || !file) {
        shell_error(MSG_TB_WINHELP_USAGE);
        return;
    }
    UINT how = quit ? HELP_QUIT : with_context ? HELP_CONTEXT : HELP_FINDER;
    user32.WinHelpA(toolbar_state.console, file, how, with_context ? context : 0);
}

void toolbar_special_builtin(ToolbarButton *slot)
{
    size_t n = strlen(slot->command) + 1;
    char *copy = (char *)malloc(n);
    if (!copy) {
        shell_error(MSG_TB_NO_MEMORY);
        return;
    }
    memcpy(copy, slot->command, n);
    char *words[WORDS_MAX];
    // Split in place (strtok's state would be shared with the main thread).
    int count = hashbang_words(copy, words, WORDS_MAX);
    if (count > 0 && strcasecmp(words[0], "about") == 0)
        show_about(toolbar_state.console);
    else if (count > 0 && strcasecmp(words[0], "winhelp") == 0)
        winhelp(count, words);
    else
        shell_error(MSG_TB_NOT_SPECIAL, slot->command);
    free(copy);
}
