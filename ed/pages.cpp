// The page store: every line ever entered or read is appended to a scratch
// file and never changed there; a small cache of 1 KB pages sits in front
// of it.  Lines are stored as their bytes and a newline.
#include "ed.h"
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>

struct PageSlot {
    unsigned long offset;      // a multiple of PAGE_BYTES
    unsigned char *buffer;
    bool in_use;
    bool dirty;
    unsigned stamp;            // the smallest is the least recently loaded
};

static PageSlot slots[PAGES_BIG];
static int slot_count;
static unsigned char *page_area;
static unsigned stamp_counter;
static int scratch_fd = -1;
static unsigned long append_offset;
static PageSlot *last_slot;

static bool write_all(int fd, const unsigned char *p, size_t n)
{
    while (n) {
        ssize_t w = write(fd, p, n);
        if (w <= 0)
            return false;
        p += w;
        n -= (size_t)w;
    }
    return true;
}

// The scratch file is created new (never an existing file), opened by no
// one else while ed runs, and deleted by the system when ed's handle
// closes, however ed ends: it may hold decrypted text.
static int create_scratch(void)
{
    for (int tries = 0; tries < 100; tries++) {
        char *name = tempnam(getenv("TMPDIR"), "ed");
        if (!name)
            return -1;
        int fd = open(name, O_RDWR | O_CREAT | O_EXCL | O_TEMPORARY, 0600);
        int err = errno;
        free(name);
        if (fd >= 0 || err != EEXIST)
            return fd;
    }
    return -1;
}

void pages_setup(int pages)
{
    page_area = (unsigned char *)malloc((size_t)pages * PAGE_BYTES);
    if (!page_area && pages > PAGES_SMALL) {
        pages = PAGES_SMALL;
        page_area = (unsigned char *)malloc((size_t)pages * PAGE_BYTES);
    }
    if (!page_area) {
        fprintf(stderr, "%s: %s\n", program_name, message_text("3088##no memory for pages"));
        exit(1);
    }
    slot_count = pages;
    for (int i = 0; i < pages; i++)
        slots[i].buffer = page_area + i * PAGE_BYTES;
    scratch_fd = create_scratch();
    if (scratch_fd < 0)
        temp_error();
    pages_reset();
}

void pages_reset(void)
{
    for (int i = 0; i < slot_count; i++)
        slots[i].in_use = slots[i].dirty = false;
    last_slot = nullptr;
    append_offset = 0;
}

void pages_close(void)
{
    if (scratch_fd >= 0)
        close(scratch_fd);
    scratch_fd = -1;
}

static void write_back(PageSlot *s)
{
    if (!s->in_use || !s->dirty)
        return;
    if (lseek(scratch_fd, (off_t)s->offset, SEEK_SET) < 0 || !write_all(scratch_fd, s->buffer, PAGE_BYTES))
        temp_error();
    s->dirty = false;
}

static PageSlot *page_for(unsigned long offset)
{
    unsigned long base = offset - offset % PAGE_BYTES;
    if (last_slot && last_slot->offset == base)
        return last_slot;
    PageSlot *pick = nullptr;
    for (int i = 0; i < slot_count; i++) {
        PageSlot *s = &slots[i];
        if (s->in_use && s->offset == base)
            return last_slot = s;
        if (!pick || (pick->in_use && (!s->in_use || s->stamp < pick->stamp)))
            pick = s;
    }
    write_back(pick);
    memset(pick->buffer, 0, PAGE_BYTES);
    if (base < append_offset) {
        if (lseek(scratch_fd, (off_t)base, SEEK_SET) < 0)
            temp_error();
        size_t got = 0;
        while (got < PAGE_BYTES) {
            ssize_t r = read(scratch_fd, pick->buffer + got, PAGE_BYTES - got);
            if (r < 0)
                temp_error();
            if (r == 0)
                break;
            got += (size_t)r;
        }
    }
    pick->offset = base;
    pick->in_use = true;
    pick->dirty = false;
    pick->stamp = ++stamp_counter;
    return last_slot = pick;
}

// The line's bytes up to its newline, at most LINE_MAX_BYTES, NUL-terminated;
// the length counts bytes after a stored NUL too.
int fetch_line(int n, char *buf)
{
    return fetch_at(line_offset(n), buf);
}

int fetch_at(unsigned long offset, char *buf)
{
    int length = 0;
    while (length < LINE_MAX_BYTES) {
        PageSlot *s = page_for(offset);
        size_t at = offset % PAGE_BYTES;
        size_t room = PAGE_BYTES - at;
        if (room > (size_t)(LINE_MAX_BYTES - length))
            room = (size_t)(LINE_MAX_BYTES - length);
        const unsigned char *from = s->buffer + at;
        const unsigned char *nl = (const unsigned char *)memchr(from, '\n', room);
        size_t take = nl ? (size_t)(nl - from) : room;
        memcpy(buf + length, from, take);
        length += (int)take;
        offset += take;
        if (nl)
            break;
    }
    buf[length] = 0;
    return length;
}

static void append_bytes(const char *text, size_t length)
{
    while (length) {
        PageSlot *s = page_for(append_offset);
        size_t at = append_offset % PAGE_BYTES;
        size_t take = PAGE_BYTES - at;
        if (take > length)
            take = length;
        memcpy(s->buffer + at, text, take);
        s->dirty = true;
        text += take;
        length -= take;
        append_offset += take;
    }
}

unsigned append_line(const char *text, size_t length)
{
    unsigned long start = append_offset;
    if (start + length + 1 > ENTRY_OFFSET)
        temp_error();
    append_bytes(text, length);
    append_bytes("\n", 1);
    return (unsigned)start;
}

// What reading a whole file found besides lines.
struct ReadCounts {
    long too_long;
    long cut;
    int length;            // of the line being read
    bool cut_here;         // the line being read was cut
    bool after_cr;         // the previous byte was a CR
};

// CR, Ctrl-Z and NUL end a line's text where they stand; a CR right before
// the newline is a line end of its own and loses nothing.
static void scan_chunk(unsigned char *p, size_t n, ReadCounts &rc)
{
    for (size_t i = 0; i < n; i++) {
        unsigned char c = p[i];
        if (rc.after_cr && c != '\n' && !rc.cut_here) {
            rc.cut_here = true;
            rc.cut++;
        }
        rc.after_cr = false;
        if (c == '\n') {
            rc.length = 0;
            rc.cut_here = false;
            continue;
        }
        if (c == 13) {
            rc.after_cr = true;
            p[i] = 0;
        } else if (c == 26 || c == 0) {
            p[i] = 0;
            if (!rc.cut_here) {
                rc.cut_here = true;
                rc.cut++;
            }
        }
        if (++rc.length == LINE_MAX_BYTES + 1)
            rc.too_long++;
    }
}

// Reads the file into the empty buffer in chunks as large as the page area,
// written to the scratch file as they are.  Returns the bytes read; *full
// is set when the file had more lines than a buffer holds.  An interrupt
// or a full buffer stops the read, and the caller reports it once the file
// is closed.
long read_whole_file(int fd, bool *full)
{
    pages_reset();
    size_t area = (size_t)slot_count * PAGE_BYTES;
    ReadCounts rc = {};
    bool line_start = true;
    long total = 0;
    *full = false;
    while (!*full && !interrupt_seen) {
        ssize_t n = read(fd, page_area, area);
        if (n < 0) {
            warning("3620##!File read error");
            break;
        }
        if (n == 0)
            break;
        scan_chunk(page_area, (size_t)n, rc);
        if (lseek(scratch_fd, (off_t)append_offset, SEEK_SET) < 0 || !write_all(scratch_fd, page_area, (size_t)n))
            temp_error();
        unsigned long base = append_offset;
        append_offset += (unsigned long)n;
        total += n;
        if (append_offset >= ENTRY_OFFSET)
            temp_error();
        for (const unsigned char *p = page_area, *end = page_area + n; p < end;) {
            if (line_start && line_count() >= LINE_LIMIT) {
                *full = true;
                break;
            }
            if (line_start)
                line_insert((int)line_count(), (unsigned)(base + (unsigned long)(p - page_area)));
            const unsigned char *nl = (const unsigned char *)memchr(p, '\n', (size_t)(end - p));
            line_start = nl != nullptr;
            p = nl ? nl + 1 : end;
        }
    }
    if (rc.after_cr && !rc.cut_here)
        rc.cut++;
    // A last line without a newline gets one, so that the next line
    // appended never runs into it.
    if (!line_start)
        append_bytes("\n", 1);
    if (rc.too_long)
        warning("3621##%d line(s) too long -- truncated", (int)rc.too_long);
    if (rc.cut)
        warning("0##%d line(s) cut at a carriage return, Ctrl-Z or NUL byte", (int)rc.cut);
    return total;
}
