// set (options and positional parameters) and unset (variables and
// functions).
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

namespace {

const char set_usage[] =
    "4155##set [+-abCefhikKmnptuvxX] [+-o option] [-s] [+-A name] [arg ...]";
const char unset_usage[] = "1404##unset [-f] [name ...]";

struct SetRequest {
    bool sort, dashdash;
    const char *array;
    bool array_minus;
};

int compare_words(const void *a, const void *b)
{
    return strcmp(*(char *const *)a, *(char *const *)b);
}

// The letters of one option word; 0, or the status to end with.  *i moves
// past any word that a letter takes.
int set_letters(int argc, char **argv, int *i, SetRequest *r)
{
    const char *word = argv[*i];
    bool on = word[0] == '-';
    for (const char *p = word + 1; *p; p++) {
        if (*p == '?')
            return builtin_usage(set_usage, 0);
        if (*p == 's') {
            r->sort = true;
        } else if (*p == 'A') {
            if (*i + 1 >= argc)
                return builtin_usage(set_usage, 0);
            r->array = argv[++*i];
            r->array_minus = on;
        } else if (*p == 'o') {
            if (*i + 1 >= argc) {
                option_by_name(nullptr);
                continue;
            }
            const char *name = argv[++*i];
            unsigned char *byte = option_by_name(name);
            if (!byte) {
                shell_error(MSG_UNKNOWN_OPTION_NAME, name);
                return 1;
            }
            option_set(byte, on);
        } else {
            unsigned char *byte = option_by_letter(*p);
            if (!byte)
                return builtin_usage_signed(set_usage, *p, on);
            option_set(byte, on);
        }
    }
    return 0;
}

void set_array(const SetRequest &r, char **operands, int count)
{
    Variable *v = var_lookup(r.array, 0);
    if (r.array_minus)
        var_free_elements(v);
    for (int i = 0; i < count; i++)
        var_set_text(v, i, operands[i]);
}

int remove_variable(const char *name)
{
    int32_t index = 0;
    int kind = PK_PLAIN;
    if (!builtin_identifier_start(name))
        return 1;
    Variable *v = resolve_parameter(name, RP_IDENTIFIER, 0, &index, &kind);
    if (!v || v == positional_var || (v->flags & VF_SPECIAL && !v->elements) || !v->elements)
        return 1;
    if (v->flags & VF_READONLY) {
        shell_error("1316##%s: readonly variable", v->name);
        return 1;
    }
    if (kind != PK_ELEMENT) {
        var_unset(v);
        return 0;
    }
    // One element goes: the others are stored again without it.
    int count = var_element_count(v);
    int32_t *indexes = (int32_t *)check_alloc(malloc(count * sizeof *indexes));
    char **texts = (char **)check_alloc(malloc(count * sizeof *texts));
    int n = 0;
    for (VariableElement *e = v->elements; e; e = e->next) {
        if (e->index == index)
            continue;
        indexes[n] = e->index;
        texts[n++] = save_string(var_text(v, e->index));
    }
    bool found = n < count;
    var_free_elements(v);
    for (int i = 0; i < n; i++) {
        var_set_text(v, indexes[i], texts[i]);
        free(texts[i]);
    }
    free(indexes);
    free(texts);
    return found ? 0 : 1;
}

} // namespace

int set_builtin(int argc, char **argv)
{
    if (argc < 2) {
        var_list(0, 1);
        return 0;
    }
    SetRequest r = { false, false, nullptr, false };
    int i = 1;
    for (; i < argc && (argv[i][0] == '-' || argv[i][0] == '+'); i++) {
        if (strcmp(argv[i], "--") == 0) {
            r.dashdash = true;
            i++;
            break;
        }
        if (strcmp(argv[i], "-") == 0) {
            option_set(&option_flags[OPT_VERBOSE], 0);
            option_set(&option_flags[OPT_XTRACE], 0);
            i++;
            break;
        }
        int status = set_letters(argc, argv, &i, &r);
        if (status)
            return status;
    }
    char **operands = argv + i;
    int count = argc - i;
    char **copy = nullptr;
    if (r.sort && !r.array && count == 0 && !r.dashdash) {
        char **positional = var_element_vector(positional_var);
        for (count = 0; positional[count]; count++) {
        }
        copy = (char **)check_alloc(malloc((count + 1) * sizeof *copy));
        for (int k = 1; k < count; k++)
            copy[k - 1] = save_string(positional[k]);
        count = count > 0 ? count - 1 : 0;
        copy[count] = nullptr;
        operands = copy;
    }
    if (r.sort)
        qsort(operands, (size_t)count, sizeof *operands, compare_words);
    if (r.array)
        set_array(r, operands, count);
    else if (count > 0 || r.dashdash || copy) {
        char **vector = (char **)check_alloc(malloc((count + 1) * sizeof *vector));
        memcpy(vector, operands, count * sizeof *vector);
        vector[count] = nullptr;
        set_positional(vector);
        free(vector);
    }
    if (copy) {
        for (int k = 0; k < count; k++)
            free(copy[k]);
        free(copy);
    }
    return last_substitution_status;
}

int unset_builtin(int argc, char **argv)
{
    bool functions = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1]; i++) {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        if (argv[i][1] == 'f')
            functions = true;
        else if (argv[i][1] == 'v')
            functions = false;
        else
            return builtin_usage(unset_usage, argv[i][1] == '?' ? 0 : argv[i][1]);
    }
    int failures = 0;
    for (; i < argc; i++) {
        if (!functions) {
            failures += remove_variable(argv[i]);
            continue;
        }
        NameEntry *e = name_lookup(argv[i], NAME_FUNCTION);
        if (e)
            name_delete(e);
        else
            failures++;
    }
    return failures;
}
