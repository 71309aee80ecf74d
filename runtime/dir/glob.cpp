// glob: expands a wildcard pattern component by component over the
// directory streams, matching each component with the shell's matcher.
#include <glob.h>
#include <dirent.h>
#include <errno.h>
#include <fnmatch.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <rt/dir.h>
#include <rt/startup.h>
#include <rt/path.h>
#include <rt/stat.h>
#include <rt/users.h>

// Internal flag of the walk: more components follow this one.
constexpr int GLOB_MORE = 0x80;

int glob_append(glob_t *g, const char *path)
{
    if (g->gl_offs + g->gl_pathc + 1 >= g->gl_slots) {
        size_t slots = g->gl_slots ? g->gl_slots * 2 : 8;
        while (g->gl_offs + g->gl_pathc + 1 >= slots)
            slots *= 2;
        char **v = (char **)realloc(g->gl_base, slots * sizeof(char *));
        if (!v)
            return GLOB_NOSPACE;
        g->gl_base = v;
        g->gl_pathv = v + g->gl_offs;
        g->gl_slots = slots;
    }
    char *copy = strdup(path);
    if (!copy)
        return GLOB_NOSPACE;
    g->gl_pathv[g->gl_pathc++] = copy;
    return 0;
}

void globfree(glob_t *g)
{
    if (g->gl_base)
        for (size_t i = 0; i < g->gl_pathc; i++)
            free(g->gl_base[g->gl_offs + i]);
    free(g->gl_base);
    g->gl_pathc = 0;
    g->gl_base = nullptr;
    g->gl_pathv = nullptr;
    g->gl_slots = 0;
}

// Heap sort of the new paths in strcmp order.
static void sift(char **v, size_t root, size_t n)
{
    for (;;) {
        size_t child = 2 * root + 1;
        if (child >= n)
            return;
        if (child + 1 < n && strcmp(v[child + 1], v[child]) > 0)
            child++;
        if (strcmp(v[root], v[child]) >= 0)
            return;
        char *t = v[root];
        v[root] = v[child];
        v[child] = t;
        root = child;
    }
}

static void sort_paths(char **v, size_t n)
{
    for (size_t i = n / 2; i-- > 0;)
        sift(v, i, n);
    while (n > 1) {
        char *t = v[0];
        v[0] = v[--n];
        v[n] = t;
        sift(v, 0, n);
    }
}

struct GlobWalk {
    glob_t *g;
    int flags;
    int (*errfunc)(const char *, int);
    char *buf;       // the path being built
    size_t cap;
};

static bool walk_room(GlobWalk *w, size_t need)
{
    if (need <= w->cap)
        return true;
    size_t cap = w->cap * 2;
    if (cap < need)
        cap = need;
    char *b = (char *)realloc(w->buf, cap);
    if (!b)
        return false;
    w->buf = b;
    w->cap = cap;
    return true;
}

// Continues the walk with the path buf[0, len) and the rest of the pattern.
static int glob_walk(GlobWalk *w, size_t len, const char *pat, int flags)
{
    size_t prefix = len;      // end of the directory part without wildcards
    const char *comp = pat;   // start of the current component in the pattern
    bool wild = false;
    for (; *pat; pat++) {
        char c = *pat;
        if (is_path_separator(c) || (c == ':' && len == 1)) {
            if (wild)
                break;
            if (!walk_room(w, len + 2))
                return GLOB_NOSPACE;
            w->buf[len++] = c;
            prefix = len;
            comp = pat + 1;
            continue;
        }
        if (c == '*' || c == '?' || c == '[')
            wild = true;
        if (!walk_room(w, len + 2))
            return GLOB_NOSPACE;
        w->buf[len++] = c;
    }
    w->buf[len] = 0;

    if (!wild) {
        if (!((w->flags & GLOB_NOCHECK) && !(w->flags & GLOB_MARK) && !(flags & GLOB_MORE))) {
            struct stat st;
            if (stat(w->buf, &st) != 0)
                return 0;
            if ((w->flags & GLOB_MARK) && S_ISDIR(st.st_mode) && len && !is_path_separator(w->buf[len - 1])) {
                if (!walk_room(w, len + 2))
                    return GLOB_NOSPACE;
                w->buf[len++] = '/';
                w->buf[len] = 0;
            }
        }
        return glob_append(w->g, w->buf);
    }

    // The directory to read: the prefix, without a trailing separator unless
    // that follows a drive or is all there is.
    size_t dlen = prefix;
    if (dlen > 1 && is_path_separator(w->buf[dlen - 1]) && w->buf[dlen - 2] != ':')
        dlen--;
    char saved = w->buf[dlen];
    w->buf[dlen] = 0;
    DIR *d = opendir(dlen ? w->buf : ".");
    if (!d) {
        int err = errno;
        if ((w->errfunc && w->errfunc(dlen ? w->buf : ".", err)) || (w->flags & GLOB_ERR))
            return GLOB_ABORTED;
        return 0;
    }
    w->buf[dlen] = saved;

    size_t clen = (size_t)(pat - comp);
    char *component = (char *)malloc(clen + 1);
    if (!component) {
        closedir(d);
        return GLOB_NOSPACE;
    }
    memcpy(component, comp, clen);
    component[clen] = 0;
    int match_flags = FNM_PERIOD | ((w->flags & GLOB_NOESCAPE) ? FNM_NOESCAPE : 0);
    int next_flags = *pat ? flags | GLOB_MORE : flags & ~GLOB_MORE;

    int result = 0;
    while (struct dirent *e = readdir(d)) {
        if (fnmatch(component, e->d_name, match_flags) != 0)
            continue;
        size_t n = strlen(e->d_name);
        if (!walk_room(w, prefix + n + 1)) {
            result = GLOB_NOSPACE;
            break;
        }
        memcpy(w->buf + prefix, e->d_name, n + 1);
        result = glob_walk(w, prefix + n, pat, next_flags);
        if (result != 0)
            break;
    }
    free(component);
    closedir(d);
    return result;
}

int glob(const char *pattern, int flags, int (*errfunc)(const char *path, int err), glob_t *g)
{
    if (!(flags & GLOB_DOOFFS))
        g->gl_offs = 0;
    if (!(flags & GLOB_APPEND)) {
        g->gl_pathc = 0;
        g->gl_slots = g->gl_offs + 8;
        g->gl_base = (char **)calloc(g->gl_slots, sizeof(char *));
        g->gl_pathv = g->gl_base;
        if (!g->gl_base) {
            g->gl_slots = 0;
            return GLOB_NOSPACE;
        }
        g->gl_pathv = g->gl_base + g->gl_offs;
    }
    size_t old_count = g->gl_pathc;
    GlobWalk w = { g, flags, errfunc, nullptr, 0 };
    w.cap = strlen(pattern) + 2;
    w.buf = (char *)malloc(w.cap);
    if (!w.buf)
        return GLOB_NOSPACE;
    int r = glob_walk(&w, 0, pattern, 0);
    free(w.buf);

    if (!(flags & GLOB_NOSORT) && g->gl_pathc > old_count)
        sort_paths(g->gl_pathv + old_count, g->gl_pathc - old_count);
    if (r == 0 && g->gl_pathc == old_count) {
        if (flags & GLOB_NOCHECK)
            r = glob_append(g, pattern);
        else
            r = GLOB_NOMATCH;
    }
    if (g->gl_pathv)
        g->gl_pathv[g->gl_pathc] = nullptr;
    return r;
}

// Start-up expansion of an unquoted wildcard word of the command line: the
// argument list is handed to glob as its vector (both grow the same way), in
// append mode, keeping the word itself when nothing matches.
int startup_glob_word(const char *word, ArgList *list)
{
    glob_t g;
    g.gl_pathc = (size_t)list->count;
    g.gl_base = list->vector;
    g.gl_offs = 0;
    g.gl_pathv = list->vector;
    g.gl_slots = (size_t)list->capacity;
    int r = glob(word, GLOB_APPEND | GLOB_NOCHECK, nullptr, &g);
    list->count = (int)g.gl_pathc;
    list->vector = g.gl_base;
    list->capacity = (int)g.gl_slots;
    return r;
}
