// The "." built-in: a script found along PATH runs in the shell itself.
// The search goes on past a found script only when it cannot be opened; a
// script that ran ends it, whatever its status (126 included), so a second
// script of the same name never runs after the first.
#include "../shell.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <rt/path.h>

namespace {

const char usage_text[] = "1370##. file [arg ...]";

// The directory part of a found path, where a resumed search starts after.
char *directory_of(const char *path)
{
    char *copy = save_string(path);
    char *last = nullptr;
    for (char *p = copy; *p; p++)
        if (is_path_separator(*p))
            last = p;
    if (last)
        *last = '\0';
    return copy;
}

int run_found_script(const char *name)
{
    char *resume = nullptr;
    bool found_any = false;
    int last_errno = 0;
    for (;;) {
        char *found = command_search(name, CS_PATH | CS_SCRIPT, resume);
        free(resume);
        resume = nullptr;
        if (!found)
            break;
        found_any = true;
        char *path = save_string(found);
        FILE *f = open_high_stream(path, "r");
        if (f) {
            int status = run_script_stream(f, path);
            free(path);
            return status;
        }
        last_errno = errno;
        resume = command_name_has_path(name) ? nullptr : directory_of(path);
        free(path);
        if (!resume)
            break;
    }
    if (found_any || last_errno == EACCES) {
        shell_error(MSG_CANNOT_OPEN_SCRIPT, name);
        return 126;
    }
    shell_error(MSG_NOT_FOUND, name);
    return 1;
}

} // namespace

int dot_builtin(int argc, char **argv)
{
    int first = 1;
    if (first < argc && argv[first][0] == '-') {
        if (strcmp(argv[first], "--") != 0)
            return builtin_usage(usage_text, argv[first][1] == '?' ? 0 : argv[first][1]);
        first++;
    }
    if (first >= argc)
        return builtin_usage(usage_text, 0);
    if (first + 1 < argc)
        set_positional(argv + first + 1);
    return run_found_script(argv[first]);
}
