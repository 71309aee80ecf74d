// What the settings pages share: the shell's variables as their fields
// show them, and assignments that may be refused.
#include "gset.h"
#include "gui_calls.h"
#include <stdlib.h>
#include <string.h>

const char *variable_text(const char *name)
{
    Variable *v = var_find(name);
    const char *text = v ? var_text(v, 0) : var_unset_text;
    return text_is_unset(text) ? "" : text;
}

int page_evaluation(void (*operation)(void *), void *data, int quiet)
{
    int errors = error_count;
    int failed = guarded_evaluation(operation, data, quiet);
    error_count = errors;
    return failed;
}

struct Assignment {
    const char *name;
    const char *text;
};

static void assign(void *data)
{
    Assignment *a = (Assignment *)data;
    var_set_text(var_lookup(a->name, 0), 0, a->text);
}

int assign_if_changed(const char *name, const char *text)
{
    if (strcmp(variable_text(name), text) == 0)
        return 0;
    Assignment a = {name, text};
    return page_evaluation(assign, &a, 0);
}
