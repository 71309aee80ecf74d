// cd and pwd.  The change itself, with PWD and OLDPWD, is the host's
// shell_chdir; cd picks the directory: HOME, OLDPWD for "-", a substitution
// in PWD for two operands, or an entry of CDPATH.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>
#include <rt/path.h>

namespace {

const char usage_text[] = "1373##cd [dir]\n\tcd old new";

const char *variable_text(const char *name)
{
    Variable *v = var_find(name);
    const char *text = v ? var_text(v, 0) : "";
    return text_is_unset(text) ? "" : text;
}

bool interactive(void) { return option_on(OPT_INTERACTIVE); }

bool is_absolute(const char *path)
{
    if (is_path_separator(path[0]))
        return true;
    return path[0] && path[1] == ':';
}

int change_to(const char *directory, bool print)
{
    char *copy = save_string(directory);
    int r = shell_chdir(copy);
    if (r != 0)
        shell_error("!%s", copy);
    else if (print)
        printf("%s\n", copy);
    free(copy);
    return r != 0;
}

// The first occurrence of old in PWD replaced by new.
int substitute_in_pwd(const char *old_text, const char *new_text)
{
    const char *pwd = variable_text("PWD");
    const char *at = *old_text ? strstr(pwd, old_text) : nullptr;
    if (!at) {
        shell_error("1360##pattern \"%s\" not found in \"%s\"", old_text, pwd);
        return 1;
    }
    size_t head = (size_t)(at - pwd);
    char *target = (char *)check_alloc(malloc(strlen(pwd) - strlen(old_text) + strlen(new_text) + 1));
    memcpy(target, pwd, head);
    strcpy(target + head, new_text);
    strcat(target, at + strlen(old_text));
    int r = change_to(target, interactive());
    free(target);
    return r;
}

// Each ";"-separated entry of CDPATH joined with the operand; an empty
// entry is the operand itself.  -1 when no entry works.
int search_cdpath(const char *operand, const char *cdpath)
{
    char *entries = save_string(cdpath);
    int result = -1;
    for (char *entry = entries; entry && result < 0;) {
        char *end = strchr(entry, ';');
        if (end)
            *end = '\0';
        char *path = save_string(*entry ? workbuf_path_join(entry, operand) : operand);
        if (shell_chdir(path) == 0) {
            if (*entry)
                printf("%s\n", path);
            result = 0;
        }
        free(path);
        entry = end ? end + 1 : nullptr;
    }
    free(entries);
    return result;
}

int change_directory(const char *operand)
{
    bool print = false;
    if (!operand) {
        operand = variable_text("HOME");
        if (!*operand) {
            shell_error("1358##no HOME directory");
            return 1;
        }
    } else if (strcmp(operand, "-") == 0) {
        operand = variable_text("OLDPWD");
        if (!*operand) {
            shell_error("1359##no previous directory");
            return 1;
        }
        print = interactive();
    } else if (!is_absolute(operand) && strcmp(operand, ".") != 0 && strcmp(operand, "..") != 0) {
        const char *cdpath = variable_text("CDPATH");
        if (*cdpath && search_cdpath(operand, cdpath) == 0)
            return 0;
    }
    return change_to(operand, print);
}

} // namespace

int cd_builtin(int argc, char **argv)
{
    if (restricted_mode) {
        // The message names the command itself; without its context's
        // name it is not named twice.
        current_context->name = nullptr;
        fatal_error("1315##%s: restricted", argv[0]);
    }
    int first = 1;
    if (first < argc && argv[first][0] == '-' && argv[first][1]) {
        const char *word = argv[first];
        if (strcmp(word, "--") == 0)
            first++;
        else if (option_on(OPT_KORN) && (strcmp(word, "-P") == 0 || strcmp(word, "-L") == 0))
            first++;
        else
            return builtin_usage(usage_text, strcmp(word, "-?") == 0 ? 0 : word[1]);
    }
    int operands = argc - first;
    if (operands > 2)
        return builtin_usage(usage_text, 0);
    if (operands == 2)
        return substitute_in_pwd(argv[first], argv[first + 1]);
    return change_directory(operands ? argv[first] : nullptr);
}

int pwd_builtin(int argc, char **argv)
{
    printf("%s\n", variable_text("PWD"));
    return builtin_output_status(0);
}
