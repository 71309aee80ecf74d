// Tilde expansion: "~" is HOME, "~+" PWD, "~-" OLDPWD and "~name" the
// home directory of that user (from the account files under ROOTDIR);
// anything else stays as written.
#include "expand.h"
#include <pwd.h>
#include <stdlib.h>
#include <string.h>

static const char *variable_value(const char *name)
{
    Variable *v = var_find(name);
    const char *text = v ? var_text(v, 0) : var_unset_text;
    return text_is_unset(text) ? nullptr : text;
}

// The directory a tilde prefix names, or null.
static const char *tilde_directory(const char *name)
{
    if (*name == 0)
        return variable_value("HOME");
    if (strcmp(name, "+") == 0)
        return variable_value("PWD");
    if (strcmp(name, "-") == 0)
        return variable_value("OLDPWD");
    struct passwd *pw = getpwnam(name);
    return pw && pw->pw_dir && *pw->pw_dir ? pw->pw_dir : nullptr;
}

struct Growing {
    char *data;
    size_t length;
    size_t capacity;
};

static void put(Growing *g, const char *s, size_t n)
{
    if (g->length + n + 1 > g->capacity) {
        g->capacity = (g->length + n + 1) * 2;
        g->data = (char *)check_alloc(realloc_or_free(g->data, g->capacity));
    }
    memcpy(g->data + g->length, s, n);
    g->length += n;
    g->data[g->length] = 0;
}

// Copies one tilde prefix at p (expanded or as written); returns the
// position after it.
static const char *one_prefix(Growing *g, const char *p, bool in_value)
{
    size_t n = 1;
    while (p[n] && p[n] != '/' && !(in_value && p[n] == ':'))
        n++;
    char *name = (char *)check_alloc(malloc(n));
    memcpy(name, p + 1, n - 1);
    name[n - 1] = 0;
    const char *directory = tilde_directory(name);
    if (directory)
        put(g, directory, strlen(directory));
    else
        put(g, p, n);
    free(name);
    return p + n;
}

const char *expand_tilde_text(Walk *w, const char *text, bool at_start)
{
    bool in_value = w->r->flags & XF_ASSIGN_VALUE;
    if (!(at_start && *text == '~') && !(in_value && strstr(text, ":~")))
        return text;
    static Growing out;
    out.length = 0;
    put(&out, "", 0);
    const char *p = text;
    if (at_start && *p == '~')
        p = one_prefix(&out, p, in_value);
    while (*p) {
        const char *colon = in_value ? strchr(p, ':') : nullptr;
        if (!colon) {
            put(&out, p, strlen(p));
            break;
        }
        put(&out, p, (size_t)(colon - p) + 1);
        p = colon + 1;
        if (*p == '~')
            p = one_prefix(&out, p, in_value);
    }
    return out.data;
}
