// Scripts started through their "#!" line, when HASHBANG asks for it.
#include "../shell.h"
#include <errno.h>
#include <fcntl.h>
#include <process.h>
#include <rt/path.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { HASHBANG_WORDS_MAX = HASHBANG_BUFFER / 2 };

static bool hashbang_enabled(void)
{
    const char *text = variable_or_null("HASHBANG");
    return text && strtol(text, nullptr, 0) != 0;
}

static long bad_format(void)
{
    errno = ERRNO_BAD_FORMAT;
    return -1;
}

// The interpreter's path (heap), or null: a "/bin/sh" that is not there
// is looked for as "sh" along PATH.
static char *find_interpreter(const char *name)
{
    char *found = program_search(name);
    if (!found && name[0] == '/') {
        const char *base = path_base_name(name);
        if (!strchr(base, '.'))
            found = command_search(base, CS_PATH, nullptr);
    }
    return found ? save_string(found) : nullptr;
}

static int read_head(const char *path, char *head)
{
    int fd = open(path, O_RDONLY | O_BINARY);
    if (fd < 0)
        return -1;
    int n = (int)read(fd, head, HASHBANG_BUFFER);
    close(fd);
    return n;
}

long hashbang_start(const char *path, char **argv, char **envp, int spawn)
{
    if (!hashbang_enabled())
        return bad_format();
    static char line[HASHBANG_BUFFER];
    char head[HASHBANG_BUFFER];
    int n = read_head(path, head);
    if (n < 0)
        return -1;
    if (!hashbang_line(head, n, line))
        return bad_format();
    char *words[HASHBANG_WORDS_MAX];
    int count = hashbang_words(line, words, HASHBANG_WORDS_MAX);
    if (count == 0)
        return bad_format();
    char *interpreter = find_interpreter(words[0]);
    if (!interpreter) {
        errno = ENOENT;
        return -1;
    }
    int argc = 0;
    while (argv[argc])
        argc++;
    char **vector = (char **)check_alloc(malloc((count + argc + 2) * sizeof *vector));
    memcpy(vector, words, count * sizeof *vector);
    const char *script = argv[0] && command_name_has_path(argv[0]) ? argv[0] : path;
    vector[count] = (char *)script;
    for (int i = 1; i < argc; i++)
        vector[count + i] = argv[i];
    vector[count + (argc ? argc : 1)] = nullptr;
    long result = spawn ? spawnve(interpreter, vector, envp)
                        : exec_emulation(interpreter, vector, envp);
    int saved = errno;
    free(vector);
    free(interpreter);
    errno = saved;
    return result;
}
