// File-name completion of the word at the cursor through the shell's
// pathname expansion: list the matches (mode 0), insert them all (mode 1)
// or their longest common prefix (mode 2).
#include <stdlib.h>
#include <string.h>
#include "edit.h"

enum : int { COMPLETE_LIST = 0, COMPLETE_ALL = 1, COMPLETE_PREFIX = 2 };

static const char SEPARATORS[] = " \t();&<>|\"`";

static bool is_separator(int c)
{
    return c == 0 || strchr(SEPARATORS, c) != nullptr;
}

static char *word_start(void)
{
    char *p = edit.cursor;
    while (p > edit.buffer && is_separator((unsigned char)*p))
        p--;
    while (p > edit.buffer && !is_separator((unsigned char)p[-1]))
        p--;
    return p;
}

static void insert_quoted(const char *text, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        int c = (unsigned char)text[i];
        if (is_separator(c))
            edit_insert('\\');
        edit_insert(c);
    }
}

static size_t common_prefix(char **matches, int count)
{
    size_t n = strlen(matches[0]);
    for (int i = 1; i < count; i++) {
        size_t k = 0;
        while (k < n && matches[i][k] == matches[0][k])
            k++;
        n = k;
    }
    return n;
}

// markdirs is the completion's for the time of the expansion, and comes
// back whatever the expansion does, also after a fatal error in it.
static int expand_word(const char *word, int mode, char ***matches)
{
    int markdirs = edit_option(EOPT_MARKDIRS);
    if (edit_host.set_option)
        edit_host.set_option(EOPT_MARKDIRS, mode != COMPLETE_ALL);
    edit_set_terminal_mode(0);
    int count = edit_host.expand ? edit_host.expand(word, matches) : 0;
    if (edit_host.set_option)
        edit_host.set_option(EOPT_MARKDIRS, markdirs);
    edit_set_terminal_mode(1);
    return count;
}

static void list_matches(char **matches, int count)
{
    edit_putc(CH_LF);
    for (int i = 0; i < count; i++) {
        for (const char *p = matches[i]; *p; p++)
            edit_putc((unsigned char)*p);
        edit_putc(CH_LF);
    }
    edit_redraw();
}

int edit_complete(int mode)
{
    char *start = word_start();
    edit_move(start - edit.cursor);
    char *stop = start;
    while (!is_separator((unsigned char)*stop))
        stop++;
    size_t n = (size_t)(stop - start);
    char *word = (char *)edit_check_alloc(malloc(n + 2), "completion");
    memcpy(word, start, n);
    word[n] = 0;
    if (!strpbrk(word, "*?["))
        strcat(word, "*");
    char **matches = nullptr;
    int count = expand_word(word, mode, &matches);
    free(word);
    if (count <= 0) {
        edit_move((long)n);
        edit_bell();
        return 0;
    }
    if (mode == COMPLETE_LIST) {
        edit_move((long)n);
        list_matches(matches, count);
    } else {
        edit_delete((long)n);
        if (mode == COMPLETE_ALL) {
            for (int i = 0; i < count; i++) {
                insert_quoted(matches[i], strlen(matches[i]));
                edit_insert(' ');
            }
        } else {
            size_t k = common_prefix(matches, count);
            insert_quoted(matches[0], k);
            if (count == 1 && (k == 0 || matches[0][k - 1] != '/'))
                edit_insert(' ');
        }
    }
    if (edit_host.expansion_free)
        edit_host.expansion_free(matches, count);
    return count;
}
