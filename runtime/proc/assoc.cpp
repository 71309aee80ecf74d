// Running a document through the command that Windows has registered for its
// extension (HKEY_CLASSES_ROOT\.ext names a type, whose Shell\Open\Command
// holds the command with %1, %L, %2.., %* placeholders).
#include <stdlib.h>
#include <string.h>
#include <stdio.h>
#include <errno.h>
#include <process.h>
#include <rt/proc.h>
#include <rt/win32.h>
#include <windows.h>
#include "proc_impl.h"

// A growing string on the heap.
struct Text {
    char *s;
    size_t len, cap;
    bool failed;
};

static void text_add(Text *t, const char *s, size_t n)
{
    if (t->failed)
        return;
    if (t->len + n + 1 > t->cap) {
        size_t cap = (t->len + n + 1) * 2;
        char *p = (char *)realloc(t->s, cap);
        if (!p) {
            t->failed = true;
            return;
        }
        t->s = p;
        t->cap = cap;
    }
    memcpy(t->s + t->len, s, n);
    t->len += n;
    t->s[t->len] = 0;
}

static void text_add_str(Text *t, const char *s) { text_add(t, s, strlen(s)); }

char *expand_association_command(const char *command, const char *path, char *const *argv)
{
    char full[MAX_PATH + 1], short_path[MAX_PATH + 1];
    char *file_part;
    DWORD n = GetFullPathNameA(path, sizeof full, full, &file_part);
    const char *document = n && n <= MAX_PATH ? full : (argv && argv[0] ? argv[0] : path);
    n = GetShortPathNameA(document, short_path, sizeof short_path);
    const char *short_name = n && n <= MAX_PATH ? short_path : document;
    int argc = 0;
    while (argv && argv[argc])
        argc++;

    Text t = {};
    text_add(&t, "", 0);
    for (const char *p = command; *p; p++) {
        if (*p != '%') {
            text_add(&t, p, 1);
            continue;
        }
        char c = p[1];
        if (!c) {
            text_add(&t, "%", 1);
            break;
        }
        p++;
        if (c == '1')
            text_add_str(&t, short_name);
        else if (c == 'L' || c == 'l')
            text_add_str(&t, document);
        else if (c >= '2' && c <= '9') {
            int i = c - '1';
            if (i < argc)
                text_add_str(&t, argv[i]);
        } else if (c == '*') {
            for (int i = 1; i < argc; i++) {
                text_add(&t, " ", 1);
                text_add_str(&t, argv[i]);
            }
        } else
            text_add(&t, &c, 1);
    }
    if (t.failed) {
        free(t.s);
        return nullptr;
    }
    return t.s;
}

// Words at blanks outside double quotes, the quotes removed; the words are
// written in place into line, the vector is on the heap.
static char **split_words(char *line, int *count)
{
    int cap = 8, n = 0;
    char **v = (char **)malloc(cap * sizeof *v);
    if (!v)
        return nullptr;
    char *p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            break;
        char *out = p, *word = p;
        bool quoted = false;
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '"')
                quoted = !quoted;
            else
                *out++ = *p;
            p++;
        }
        bool more = *p != 0;
        *out = 0;
        if (n + 2 > cap) {
            cap *= 2;
            char **w = (char **)realloc(v, cap * sizeof *v);
            if (!w) {
                free(v);
                return nullptr;
            }
            v = w;
        }
        v[n++] = word;
        if (!more)
            break;
        p++;
    }
    v[n] = nullptr;
    *count = n;
    return v;
}

// The document has no registered command: errno 11 (bad format).
static int no_association(void)
{
    errno = ERROR_BAD_FORMAT;
    return -1;
}

int run_association(const char *path, char *const *argv, char *const *envp, int spawn)
{
    bool trace = getenv("DEBUGFTYPE") != nullptr;
    const char *base = path_base_name(path);
    const char *ext = strrchr(base, '.');
    if (!ext)
        return no_association();
    char *type = (char *)registry_value_alloc(HKEY_CLASSES_ROOT, ext, nullptr, nullptr, nullptr);
    if (!type || !*type) {
        if (trace)
            fprintf(stderr, "No association for `%s'\n", ext);
        free(type);
        return no_association();
    }
    size_t tl = strlen(type);
    static const char OPEN_COMMAND[] = "\\Shell\\Open\\Command";
    char *key = (char *)malloc(tl + sizeof OPEN_COMMAND);
    if (!key) {
        free(type);
        return -1;
    }
    memcpy(key, type, tl);
    memcpy(key + tl, OPEN_COMMAND, sizeof OPEN_COMMAND);
    char *command = (char *)registry_value_alloc(HKEY_CLASSES_ROOT, key, nullptr, nullptr, nullptr);
    if (!command || !*command) {
        if (trace)
            fprintf(stderr, "No ftype for `%s'/`%s'\n", ext, key);
        free(command);
        free(key);
        free(type);
        return no_association();
    }
    if (trace)
        fprintf(stderr, "%s: Association: %s, Command: %s\n", path, type, command);
    free(key);
    free(type);

    char *expanded = expand_association_command(command, path, argv);
    free(command);
    if (!expanded)
        return -1;
    if (trace)
        fprintf(stderr, "Expanded Command: %s\n", expanded);
    int count = 0;
    char **words = split_words(expanded, &count);
    if (!words) {
        free(expanded);
        return -1;
    }
    if (trace)
        for (int i = 0; i < count; i++)
            fprintf(stderr, "Arg %d: `%s'\n", i, words[i]);
    int result;
    if (count == 0)
        result = no_association();
    else if (spawn)
        result = spawnvpe(words[0], words, envp);
    else
        result = execvpe(words[0], words, envp);
    int saved = errno;
    free(words);
    free(expanded);
    errno = saved;
    return result;
}
