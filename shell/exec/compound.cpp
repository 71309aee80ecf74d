// case, for and select, and function definitions.
#include "../shell.h"
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <rt/pattern.h>

enum { CASE_SUBJECT_FLAGS = XF_TILDE, CASE_PATTERN_FLAGS = XF_TILDE | XF_NO_GLOB_PASS,
       FOR_WORD_FLAGS = XF_TILDE | XF_SPLIT | XF_GLOB };

static bool is_identifier(const char *s)
{
    if (!s || !(isalpha((unsigned char)*s) || *s == '_'))
        return false;
    for (; *s; s++)
        if (!isalnum((unsigned char)*s) && *s != '_')
            return false;
    return true;
}

// Patterns written as plain text, as most are, expand to themselves: they
// are matched as they stand.  A tilde or a backslash needs the expansion.
static bool plain_patterns(const char *words, const char *subject, bool *matched)
{
    for (const char *w = words; w && *w; w = word_next(w)) {
        const char *text = word_plain_text(w);
        if (!text || *text == '~' || strchr(text, '\\'))
            return false;
    }
    *matched = false;
    for (const char *w = words; w && *w && !*matched; w = word_next(w))
        *matched = pattern_match(word_plain_text(w), subject, 0, nullptr) == 0;
    return true;
}

static bool item_matches(SyntaxNode *item, const char *subject)
{
    bool plain_matched;
    if (plain_patterns(item->words.chars, subject, &plain_matched))
        return plain_matched;
    ExpansionResult patterns;
    expand_words(&patterns, item->words.chars, item->words.trees, item->words.nodes,
                 CASE_PATTERN_FLAGS);
    bool matched = false;
    for (uint32_t i = 0; i < patterns.word_count && !matched; i++)
        matched = pattern_match(patterns.words[i], subject, 0, nullptr) == 0;
    expansion_free(&patterns);
    return matched;
}

int run_case(SyntaxNode *node)
{
    ExpansionResult x;
    char *subject = save_string(expand_words(&x, node->words.chars, node->words.trees,
                                             node->words.nodes, CASE_SUBJECT_FLAGS));
    expansion_free(&x);
    int status = 0;
    for (SyntaxNode *item = node->left; item; item = item->left) {
        if (item_matches(item, subject)) {
            status = execute(item->right, 0);
            break;
        }
    }
    free(subject);
    return status;
}

// The loop variable's name, and its words: the list given, or each
// positional parameter as one word.
static const char *loop_words(SyntaxNode *node, ExpansionResult *x)
{
    const char *name = word_plain_text(node->second_words.chars);
    if (!is_identifier(name))
        fatal_error(MSG_NOT_IDENTIFIER);
    if (node->words.chars) {
        expand_words(x, node->words.chars, node->words.trees, node->words.nodes, FOR_WORD_FLAGS);
    } else {
        memset(x, 0, sizeof *x);
        // Element 0 of the parameters is $0.
        int count = var_element_count(positional_var);
        for (int32_t i = 1; i < count; i++)
            expansion_add_word(x, save_string(var_text(positional_var, i)));
    }
    return name;
}

int run_for(SyntaxNode *node)
{
    ExpansionResult x;
    const char *name = loop_words(node, &x);
    Variable *v = var_lookup(name, 0);
    int status = 0;
    for (uint32_t i = 0; i < x.word_count; i++) {
        var_set_text(v, 0, x.words[i]);
        exit_status = 0;
        status = execute(node->left, 0);
        if (loop_should_end())
            break;
    }
    expansion_free(&x);
    return status;
}

static void select_menu(const ExpansionResult *x)
{
    stderr_hold();
    for (uint32_t i = 0; i < x->word_count; i++)
        fprintf(stderr, "%u\t%s\n", (unsigned)(i + 1), x->words[i]);
    stderr_release();
}

static const char *ps3_prompt(void)
{
    Variable *v = var_find("PS3");
    const char *text = v ? var_text(v, 0) : var_unset_text;
    return text_is_unset(text) ? "#? " : text;
}

int run_select(SyntaxNode *node)
{
    ExpansionResult x;
    const char *name = loop_words(node, &x);
    Variable *v = var_lookup(name, 0);
    int status = 0;
    bool show_menu = true;
    for (;;) {
        if (show_menu)
            select_menu(&x);
        show_menu = false;
        FILE *in = shell_input ? shell_input : stdin;
        if (read_input_line(in, ps3_prompt()) != 0)
            break;
        char *line = save_string(work_buffer.data);
        size_t n = strlen(line);
        if (n && line[n - 1] == '\n')
            line[--n] = 0;
        if (n && line[n - 1] == '\r')
            line[--n] = 0;
        if (!*line) {
            free(line);
            show_menu = true;
            continue;
        }
        var_set_text(var_lookup("REPLY", 0), 0, line);
        int32_t choice = parse_decimal(line);
        free(line);
        if (choice >= 1 && (uint32_t)choice <= x.word_count)
            var_set_text(v, 0, x.words[choice - 1]);
        else
            var_unset(v);
        exit_status = 0;
        status = execute(node->left, 0);
        if (loop_should_end())
            break;
    }
    expansion_free(&x);
    return status;
}

void define_function(SyntaxNode *node)
{
    const char *name = word_plain_text(node->words.chars);
    if (!name || !*name || isdigit((unsigned char)*name))
        fatal_error(MSG_NOT_IDENTIFIER);
    FunctionBody *body = node->function;
    NameEntry *entry = name_lookup(name, NAME_FUNCTION);
    if (entry) {
        if (entry->flags & NAMEF_UNDEFINED)
            entry->flags &= ~NAMEF_UNDEFINED;
        else
            function_body_release((FunctionBody *)entry->value);
    } else {
        entry = name_insert(name, NAME_FUNCTION);
    }
    entry->value = body;
    body->references++;
}
