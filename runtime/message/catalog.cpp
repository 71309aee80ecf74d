// Catalogue files in the "<gencat>" format: catopen, catgets, catclose and
// the NLSPATH search.
//
// Layout (little-endian 32-bit words, offsets from the start of the file):
//   0      "<gencat>" and a NUL
//   9      texts (each NUL-terminated) and message indexes, in any order
//   S      set index: {set number, offset of its message index} per set,
//          sorted by set number
//   end-8  a word nobody reads
//   end-4  S
// A set's message index is a run of {message number, text offset} entries
// sorted by number, from its offset to the next set's (the last one to S).
//
// A catalogue is chosen through environment variables, so its content is
// outside input: the trailer, every index offset and every text offset are
// checked against the file size, and a damaged catalogue gives the defaults.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <nl_types.h>
#include <rt/fd.h>
#include <rt/message.h>
#include <rt/path.h>
#include "message_impl.h"
#include <locale.h>
#include <windows.h>

struct CatalogHandle {
    int fd;
    unsigned sets;            // entries of the set index
    unsigned set_index_at;    // S, the offset the trailer names
    unsigned *set_index;      // {set number, message-index offset} pairs
    unsigned size;            // file size
};

static const nl_catd NO_CATALOG = (nl_catd)-1;
enum { LOW_DESCRIPTORS = 10 };

static unsigned le32(const unsigned char *p)
{
    return p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24;
}

// Reads up to n bytes at offset; the count read, or -1 when the seek fails.
static long read_at(int fd, unsigned offset, void *buf, unsigned n)
{
    if (lseek(fd, (off_t)offset, SEEK_SET) != (off_t)offset)
        return -1;
    unsigned got = 0;
    while (got < n) {
        ssize_t r = read(fd, (char *)buf + got, n - got);
        if (r <= 0)
            break;
        got += (unsigned)r;
    }
    return (long)got;
}

// The catalogue's descriptor stays clear of 0 to 9, which programs and the
// shell's redirections use by number.  The handle that open made (not
// inheritable, so children never see it) moves to the first free slot from 10.
static int move_high(int fd)
{
    if (fd >= LOW_DESCRIPTORS)
        return fd;
    int to = LOW_DESCRIPTORS;
    while (fd_handle(to) != FD_FREE)
        to++;
    if (fd_install(to, fd_handle(fd)) < 0) {
        close(fd);
        return -1;
    }
    fd_release(fd);
    return to;
}

// The whole structure above must hold: magic, trailer, a set index inside the
// file and sorted, and message indexes that lie between the texts and S.
static bool load_index(CatalogHandle *c)
{
    unsigned char magic[CATALOG_MAGIC_SIZE];
    if (read_at(c->fd, 0, magic, sizeof magic) != (long)sizeof magic ||
        memcmp(magic, CATALOG_MAGIC, CATALOG_MAGIC_SIZE) != 0)
        return false;
    off_t end = lseek(c->fd, 0, SEEK_END);
    if (end < (off_t)(CATALOG_MAGIC_SIZE + CATALOG_TRAILER_SIZE))
        return false;
    c->size = (unsigned)end;
    unsigned char trailer[CATALOG_TRAILER_SIZE];
    if (read_at(c->fd, c->size - CATALOG_TRAILER_SIZE, trailer, sizeof trailer) != (long)sizeof trailer)
        return false;
    unsigned s = c->set_index_at = le32(trailer + 4);
    unsigned index_end = c->size - CATALOG_TRAILER_SIZE;
    if (s < CATALOG_MAGIC_SIZE || s > index_end || (index_end - s) % 8 != 0)
        return false;
    unsigned bytes = index_end - s;
    c->sets = bytes / 8;
    c->set_index = (unsigned *)malloc(bytes ? bytes : 1);
    if (!c->set_index)
        return false;
    if (bytes && read_at(c->fd, s, c->set_index, bytes) != (long)bytes)
        return false;
    unsigned previous_offset = CATALOG_MAGIC_SIZE;
    for (unsigned i = 0; i < c->sets; i++) {
        unsigned char *row = (unsigned char *)&c->set_index[2 * i];
        unsigned number = le32(row), offset = le32(row + 4);
        c->set_index[2 * i] = number;
        c->set_index[2 * i + 1] = offset;
        if (i > 0 && number <= c->set_index[2 * i - 2])
            return false;
        if (offset < previous_offset || offset > s)
            return false;
        previous_offset = offset;
    }
    for (unsigned i = 0; i < c->sets; i++) {
        unsigned next = i + 1 < c->sets ? c->set_index[2 * i + 3] : s;
        if ((next - c->set_index[2 * i + 1]) % 8 != 0)
            return false;
    }
    return true;
}

extern "C" nl_catd catopen(const char *name, int use_locale)
{
    char *path = name ? find_catalog(name, use_locale) : nullptr;
    if (!path)
        return NO_CATALOG;
    CatalogHandle *c = (CatalogHandle *)calloc(1, sizeof *c);
    if (!c) {
        free(path);
        return NO_CATALOG;
    }
    c->fd = open(path, O_RDONLY | O_BINARY);
    free(path);
    if (c->fd >= 0)
        c->fd = move_high(c->fd);
    if (c->fd < 0) {
        free(c);
        return NO_CATALOG;
    }
    if (!load_index(c)) {
        close(c->fd);
        free(c->set_index);
        free(c);
        return NO_CATALOG;
    }
    return c;
}

// The lookup state of catgets: the set of the last lookup and one page of
// its message index.
static struct {
    CatalogHandle *catalogue;
    int set;
    unsigned index_offset;        // of the set's message index
    unsigned entries;             // in it
    int page;                     // cached page, -1 none
    unsigned page_entries;
    unsigned char page_data[CATALOG_PAGE_ENTRIES * 8];
    char text[CATALOG_TEXT_MAX + 1];
} lookup = { nullptr, 0, 0, 0, -1, 0, {}, {} };

static int set_search(const CatalogHandle *c, unsigned set)
{
    unsigned lo = 0, hi = c->sets;
    while (lo < hi) {
        unsigned mid = lo + (hi - lo) / 2;
        unsigned n = c->set_index[2 * mid];
        if (n == set)
            return (int)mid;
        if (n < set)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

// Entry i of the current message index, read through the page cache.
static bool index_entry(unsigned i, unsigned *number, unsigned *offset)
{
    int page = (int)(i / CATALOG_PAGE_ENTRIES);
    if (page != lookup.page) {
        lookup.page = -1;
        unsigned first = (unsigned)page * CATALOG_PAGE_ENTRIES;
        unsigned count = lookup.entries - first;
        if (count > CATALOG_PAGE_ENTRIES)
            count = CATALOG_PAGE_ENTRIES;
        if (read_at(lookup.catalogue->fd, lookup.index_offset + first * 8, lookup.page_data,
                    count * 8) != (long)(count * 8))
            return false;
        lookup.page = page;
        lookup.page_entries = count;
    }
    const unsigned char *row = lookup.page_data + (i % CATALOG_PAGE_ENTRIES) * 8;
    *number = le32(row);
    *offset = le32(row + 4);
    return true;
}

// A found text is read into out (out_size bytes with its NUL).
static const char *lookup_text(CatalogHandle *c, int set, int number, const char *default_text,
                               char *out, size_t out_size)
{
    if (c != lookup.catalogue || set != lookup.set) {
        lookup.catalogue = nullptr;
        int k = set_search(c, (unsigned)set);
        if (k < 0)
            return default_text;
        unsigned offset = c->set_index[2 * k + 1];
        unsigned next = (unsigned)k + 1 < c->sets ? c->set_index[2 * k + 3] : c->set_index_at;
        lookup.catalogue = c;
        lookup.set = set;
        lookup.index_offset = offset;
        lookup.entries = (next - offset) / 8;
        lookup.page = -1;
    }
    unsigned lo = 0, hi = lookup.entries, want = (unsigned)number;
    while (lo < hi) {
        unsigned mid = lo + (hi - lo) / 2, n, text_offset;
        if (!index_entry(mid, &n, &text_offset))
            return default_text;
        if (n < want) {
            lo = mid + 1;
        } else if (n > want) {
            hi = mid;
        } else {
            if (text_offset < CATALOG_MAGIC_SIZE || text_offset >= c->size)
                return default_text;
            unsigned room = c->size - text_offset;
            if (room > CATALOG_TEXT_MAX)
                room = CATALOG_TEXT_MAX;
            if (room > out_size - 1)
                room = (unsigned)(out_size - 1);
            long got = read_at(c->fd, text_offset, out, room);
            if (got <= 0)
                return default_text;
            out[got] = 0;   // a text without its NUL ends here
            return out;
        }
    }
    return default_text;
}

extern "C" char *catgets(nl_catd catalogue, int set, int number, const char *default_text)
{
    if (!catalogue || catalogue == NO_CATALOG)
        return (char *)default_text;
    int saved = errno;
    const char *r = lookup_text(catalogue, set, number, default_text, lookup.text,
                                sizeof lookup.text);
    errno = saved;
    return (char *)r;
}

const char *catgets_into(nl_catd catalogue, int set, int number, const char *default_text,
                         char *buffer, size_t size)
{
    if (!catalogue || catalogue == NO_CATALOG || !buffer || size == 0)
        return default_text;
    int saved = errno;
    const char *r = lookup_text(catalogue, set, number, default_text, buffer, size);
    errno = saved;
    return r;
}

extern "C" int catclose(nl_catd catalogue)
{
    if (!catalogue || catalogue == NO_CATALOG)
        return -1;
    if (lookup.catalogue == catalogue) {
        lookup.catalogue = nullptr;
        lookup.page = -1;
    }
    int r = close(catalogue->fd);
    free(catalogue->set_index);
    free(catalogue);
    return r;
}

enum { CATALOG_PATH_MAX = 260 };

// Appends n bytes; false when the path would reach the buffer's size.
static bool put(char *buf, size_t *len, const char *s, size_t n)
{
    if (*len + n >= CATALOG_PATH_MAX)
        return false;
    memcpy(buf + *len, s, n);
    *len += n;
    return true;
}

// The parts of a locale name "language_territory.codeset@modifier".
static void locale_part(const char *locale, char which, const char **start, size_t *n)
{
    const char *s = locale;
    const char *e;
    switch (which) {
    case 'l':
        *start = s;
        *n = strcspn(s, "_.");
        return;
    case 't':
        e = strchr(s, '_');
        break;
    case 'c':
        e = strchr(s, '.');
        break;
    default:   // 'm'
        e = strchr(s, '@');
        break;
    }
    if (!e) {
        *start = s;
        *n = 0;
        return;
    }
    *start = e + 1;
    *n = which == 't' ? strcspn(e + 1, ".") : strlen(e + 1);
}

extern "C" char *find_catalog(const char *name, int use_locale)
{
    if (!name)
        return nullptr;
    if (strchr(name, '/') || strchr(name, '\\') || strchr(name, ':'))
        return strdup(name);
    const char *tmpl = getenv("NLSPATH");
    if (!tmpl)
        tmpl = rootdir_path("/etc/nls/locale/%L/%N.cat");
    const char *locale = use_locale ? setlocale(LC_MESSAGES, nullptr) : getenv("LANG");
    if (!locale)
        return nullptr;
    char path[CATALOG_PATH_MAX];
    const char *t = tmpl;
    for (;;) {
        size_t len = 0;
        const char *alt_end = strchr(t, ';');
        if (!alt_end)
            alt_end = t + strlen(t);
        for (const char *p = t; p < alt_end; p++) {
            bool ok;
            if (*p != '%' || p + 1 >= alt_end) {
                ok = put(path, &len, p, 1);
            } else {
                char k = *++p;
                const char *part;
                size_t n;
                switch (k) {
                case '%': ok = put(path, &len, "%", 1); break;
                case 'N': ok = put(path, &len, name, strlen(name)); break;
                case 'L': ok = put(path, &len, locale, strlen(locale)); break;
                case 'l': case 't': case 'c': case 'm':
                    locale_part(locale, k, &part, &n);
                    ok = put(path, &len, part, n);
                    break;
                default: ok = put(path, &len, p - 1, 2); break;
                }
            }
            if (!ok)
                return nullptr;
        }
        if (len == 0 && !put(path, &len, name, strlen(name)))
            return nullptr;
        path[len] = 0;
        if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            return strdup(path);
        if (!*alt_end)
            return nullptr;
        t = alt_end + 1;
    }
}
