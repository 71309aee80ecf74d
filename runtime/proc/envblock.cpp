// The parent's side of the ArgBlock and the environment block a child gets.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/argblock.h>
#include <rt/startup.h>
#include <rt/fd.h>
#include <rt/users.h>
#include <stdint.h>
#include <windows.h>

static char fold_upper(char c)
{
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

// Letters compare as upper case, so "_" sorts after them; entries that are
// equal that way are ordered by their plain bytes.
static int entry_compare(const char *a, const char *b)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (;; p++, q++) {
        unsigned char x = (unsigned char)fold_upper((char)*p), y = (unsigned char)fold_upper((char)*q);
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            break;
    }
    return strcmp(a, b);
}

// A stable merge sort of the entry pointers.
static void sort_entries(const char **v, const char **tmp, size_t n)
{
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = lo + width < n ? lo + width : n;
            size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                tmp[k++] = entry_compare(v[j], v[i]) < 0 ? v[j++] : v[i++];
            while (i < mid)
                tmp[k++] = v[i++];
            while (j < hi)
                tmp[k++] = v[j++];
        }
        memcpy(v, tmp, n * sizeof *v);
    }
}

static bool has_prefix_nocase(const char *s, const char *prefix)
{
    for (; *prefix; s++, prefix++)
        if (fold_upper(*s) != fold_upper(*prefix))
            return false;
    return true;
}

static void hex8(char *out, unsigned long v)
{
    for (int i = 7; i >= 0; i--, v >>= 4)
        out[i] = "0123456789abcdef"[v & 15];
}

enum { ARGBLOCK_ENTRY_LEN = 16, BLOCK_SPARE = 10 };   // "ZQVARGS=" and eight digits

char *environment_block(char **envp, void *mapping, int windows_nt)
{
    if (!envp)
        envp = environ;
    size_t n = 0;
    for (char **e = envp; e && *e; e++)
        n++;
    const char **v = (const char **)malloc((2 * n + 4) * sizeof *v);
    char *path_entry = nullptr;
    if (!v)
        return nullptr;
    size_t count = 0;
    const char *upper = nullptr, *mixed = nullptr;
    for (char **e = envp; e && *e; e++) {
        if (has_prefix_nocase(*e, "path=")) {
            if (!upper && strncmp(*e, "PATH=", 5) == 0)
                upper = *e;
            if (!mixed && strncmp(*e, "Path=", 5) == 0)
                mixed = *e;
            continue;
        }
        // A stale entry could make the child refuse its own block.
        if (has_prefix_nocase(*e, "ZQVARGS="))
            continue;
        v[count++] = *e;
    }
    if (windows_nt && upper) {
        size_t len = strlen(upper);
        path_entry = (char *)malloc(len + 1);
        if (!path_entry) {
            free(v);
            return nullptr;
        }
        memcpy(path_entry, upper, len + 1);
        memcpy(path_entry, "Path", 4);
        v[count++] = path_entry;
    } else if (windows_nt && mixed) {
        v[count++] = mixed;
    } else if (!windows_nt && upper) {
        v[count++] = upper;
    }
    char zqvargs[ARGBLOCK_ENTRY_LEN + 1] = "ZQVARGS=";
    if (mapping) {
        hex8(zqvargs + 8, (unsigned long)(uintptr_t)mapping);
        zqvargs[ARGBLOCK_ENTRY_LEN] = 0;
        v[count++] = zqvargs;
    }
    sort_entries(v, v + count, count);

    size_t total = 1 + BLOCK_SPARE;
    for (char **d = drive_entries; d && *d; d++)
        total += strlen(*d) + 1;
    for (size_t i = 0; i < count; i++)
        total += strlen(v[i]) + 1;
    char *block = (char *)malloc(total);
    if (block) {
        char *out = block;
        for (char **d = drive_entries; d && *d; d++) {
            size_t len = strlen(*d) + 1;
            memcpy(out, *d, len);
            out += len;
        }
        for (size_t i = 0; i < count; i++) {
            size_t len = strlen(v[i]) + 1;
            memcpy(out, v[i], len);
            out += len;
        }
        *out = 0;
        memset(out + 1, 0, BLOCK_SPARE);
    }
    free(path_entry);
    free(v);
    return block;
}

char *build_environment(char **envp, void *mapping)
{
    return environment_block(envp, mapping, system_is_nt());
}

size_t environment_block_length(const char *block)
{
    const char *p = block;
    while (*p)
        p += strlen(p) + 1;
    return (size_t)(p - block);
}

// Some Windows versions fail a creation with error 234 when the entries
// fill an exact multiple of 2048 bytes; one more entry changes the length.
// The spare bytes of the block hold it.
void environment_block_add_bug(char *block)
{
    static const char bug[] = "_bug_=x";
    char *end = block + environment_block_length(block);
    memcpy(end, bug, sizeof bug);
    end[sizeof bug] = 0;
}

int argblock_create(int argc, char *const *argv, size_t size, ArgBlockMapping *out)
{
    out->handle = nullptr;
    out->view = nullptr;
    if (argc < 0) {
        errno = EINVAL;
        return -1;
    }
    size_t need = ARGBLOCK_HEADER;
    for (int i = 0; i < argc; i++)
        need += strlen(argv[i]) + 1;
    if (size < need)
        size = need;
    SECURITY_ATTRIBUTES sa = { sizeof sa, nullptr, TRUE };
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE | SEC_COMMIT, 0,
                                  (DWORD)size, nullptr);
    if (!h)
        return errno_from_code(GetLastError());
    unsigned char *view = (unsigned char *)MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view) {
        DWORD err = GetLastError();
        CloseHandle(h);
        return errno_from_code(err);
    }
    memset(view, 0, ARGBLOCK_HEADER);
    *(unsigned long *)(view + ARGBLOCK_ARGC_OFFSET) = (unsigned long)argc;
    unsigned char *s = view + ARGBLOCK_HEADER;
    for (int i = 0; i < argc; i++) {
        size_t len = strlen(argv[i]) + 1;
        memcpy(s, argv[i], len);
        s += len;
    }
    out->handle = h;
    out->view = view;
    return 0;
}

void argblock_release(ArgBlockMapping *m)
{
    if (m->view)
        UnmapViewOfFile(m->view);
    if (m->handle)
        CloseHandle(m->handle);
    m->view = nullptr;
    m->handle = nullptr;
}
