// alias and unalias over the command name table's aliases and tracked
// aliases.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

// An alias is expanded only where its name is a whole plain word, so a
// name holding a blank, an operator, a quote, an expansion or a pattern
// character could never be used; "/" would make it a path.
bool alias_name_ok(const char *name)
{
    return *name && !name[strcspn(name, " \t\n;&|<>()$`\\\"'*?{}~#^/=")];
}

// The text is copied first: when memory runs out the alias stays as it was
// (an old text freed before a failed copy would be left dangling).
void alias_define(const char *name, const char *text, int flags)
{
    char *copy = save_string(text);
    NameEntry *e = name_lookup(name, NAME_ALIAS);
    if (!e)
        e = name_insert(name, NAME_ALIAS);
    else
        free(e->value);
    e->value = copy;
    e->flags = (uint8_t)flags;
}

namespace {

const char alias_usage[] = "4154##alias [-rtx] [name[=value] ...]";
const char unalias_usage[] = "1403##unalias [-a] [name ...]";
const char not_defined[] = "4961##%s not defined";
const char invalid_name[] = "%s: invalid alias name";

void list_entry(NameEntry *e)
{
    if (control_state)
        return;
    fputs(e->name, stdout);
    if (e->value) {
        putchar('=');
        fputs(quote_for_reinput((const char *)e->value), stdout);
    }
    putchar('\n');
}

// A tracked alias dropped and searched for again.
int retrack(const char *name)
{
    NameEntry *e = name_lookup(name, NAME_TRACKED);
    if (e)
        name_delete(e);
    if (command_lookup(name, NAME_TRACKED | CL_PATH | CL_TRACK))
        return 0;
    shell_error(not_defined, name);
    return 1;
}

int define_or_show(char *operand, bool exported)
{
    int flags = exported ? NAMEF_EXPORTED : 0;
    char *equals = strchr(operand, '=');
    if (equals) {
        *equals = '\0';
        bool ok = alias_name_ok(operand);
        if (ok)
            alias_define(operand, equals + 1, flags);
        *equals = '=';
        if (!ok)
            shell_error(invalid_name, operand);
        return ok ? 0 : 1;
    }
    NameEntry *e = name_lookup(operand, NAME_ALIAS);
    if (!e) {
        shell_error(not_defined, operand);
        return 1;
    }
    if (exported)
        e->flags |= NAMEF_EXPORTED;
    else
        list_entry(e);
    return 0;
}

} // namespace

int alias_builtin(int argc, char **argv)
{
    bool drop_tracked = false, tracked = false, exported = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1]; i++) {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        for (const char *p = argv[i] + 1; *p; p++) {
            if (*p == 'r')
                drop_tracked = true;
            else if (*p == 't')
                tracked = true;
            else if (*p == 'x')
                exported = true;
            else
                return builtin_usage(alias_usage, *p == '?' ? 0 : *p);
        }
    }
    if (drop_tracked)
        name_walk(NAME_TRACKED, 0, name_delete);
    if (i >= argc) {
        if (!drop_tracked)
            name_walk(tracked ? NAME_TRACKED : NAME_ALIAS, exported ? NAMEF_EXPORTED : 0,
                      list_entry);
        return builtin_output_status(0);
    }
    int failures = 0;
    for (; i < argc; i++)
        failures += tracked ? retrack(argv[i]) : define_or_show(argv[i], exported);
    return builtin_output_status(failures);
}

int unalias_builtin(int argc, char **argv)
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1]; i++) {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        if (strcmp(argv[i], "-a") != 0)
            return builtin_usage(unalias_usage, argv[i][1] == '?' ? 0 : argv[i][1]);
        name_walk(NAME_ALIAS, 0, name_delete);
        return 0;
    }
    int failures = 0;
    for (; i < argc; i++) {
        NameEntry *e = name_lookup(argv[i], NAME_ALIAS);
        if (!e)
            e = name_lookup(argv[i], NAME_TRACKED);
        if (e)
            name_delete(e);
        else
            failures++;
    }
    return failures;
}
