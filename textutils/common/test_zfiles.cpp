// The decompression stream over files made by standard compressors (the
// script test_zstream.sh makes them).
//   test_zfiles LIST         each line of LIST: "compressed original"; every
//                            pair is decoded with 1-byte callback pieces and
//                            1-byte reads, and with large ones, and compared
//   test_zfiles -fuzz N SEED FILE...
//                            N seeded mutations of each file (bit flips,
//                            byte changes, cuts, repeats); each must end in
//                            the end of the data or a clean error
#include "check.h"
#include "zread.h"
#include <stdlib.h>
#include <string.h>

static const unsigned char *src;
static int last_error;      // the error number before the stream was closed
static size_t src_len, src_pos, src_piece;

static int feed(void *buf, int count)
{
    size_t n = src_len - src_pos;
    if (n > (size_t)count)
        n = (size_t)count;
    if (n > src_piece)
        n = src_piece;
    memcpy(buf, src + src_pos, n);
    src_pos += n;
    return (int)n;
}

// Decodes and compares with want (when given).  Returns the zread result
// of the last call (0 at a clean end, -1 on an error), or -2 when the
// output went past the limit.
static int run(const unsigned char *in, size_t len, size_t piece, int chunk,
               const unsigned char *want, size_t want_len, size_t limit, bool *same)
{
    src = in;
    src_len = len;
    src_pos = 0;
    src_piece = piece;
    *same = true;
    int r = zread_open(feed);
    last_error = zread_error();
    if (r != 1)
        return r == 0 ? -1 : r;
    static unsigned char buf[65536];
    size_t total = 0;
    for (;;) {
        r = zread_read(buf, chunk);
        if (r <= 0)
            break;
        if (want && (total + r > want_len || memcmp(buf, want + total, (size_t)r) != 0))
            *same = false;
        total += (size_t)r;
        if (total > limit) {
            r = -2;
            break;
        }
    }
    if (want && total != want_len)
        *same = false;
    last_error = zread_error();
    if (zread_close(1) != 0)
        r = -3;
    return r;
}

static unsigned long rng_state;
static unsigned long rng(void)
{
    rng_state = rng_state * 1103515245ul + 12345ul;
    return (rng_state >> 8) & 0xFFFFFF;
}

static int fuzz(int count, unsigned long seed, int nfiles, char **files)
{
    rng_state = seed;
    for (int f = 0; f < nfiles; f++) {
        test_case(files[f]);
        size_t len;
        unsigned char *orig = (unsigned char *)test_read_file(files[f], &len);
        CHECK(orig != nullptr);
        if (!orig)
            continue;
        // Room for up to four repeated pieces of 64 bytes.
        unsigned char *m = (unsigned char *)malloc(len + 4 * 64 + 16);
        int ends = 0, errors = 0, bad = 0;
        for (int i = 0; i < count; i++) {
            size_t n = len;
            memcpy(m, orig, len);
            int kind = (int)(rng() % 5);
            int times = 1 + (int)(rng() % 4);
            for (int t = 0; t < times && n; t++) {
                size_t at = rng() % n;
                if (kind == 0)
                    m[at] ^= (unsigned char)(1u << (rng() % 8));
                else if (kind == 1)
                    m[at] = (unsigned char)rng();
                else if (kind == 2)
                    n = at;
                else if (kind == 3 && at + 1 < n) {
                    size_t k = 1 + rng() % (n - at - 1 < 64 ? n - at - 1 : 64);
                    memcpy(m + n, m + at, k);    // a repeated piece at the end
                    n += k;
                } else
                    m[at] = (unsigned char)(m[at] + 1);
            }
            bool same;
            size_t piece = (rng() & 1) ? 1 + rng() % 300 : (size_t)1 << 30;
            int r = run(m, n, piece, 1 + (int)(rng() % 5000), nullptr, 0, 64u << 20, &same);
            if (r == 0)
                ends++;
            else if (r == -1 && last_error >= 1 && last_error <= 14 && last_error != 8)
                errors++;
            else
                bad++;
        }
        CHECK_EQ(bad, 0);
        test_say(files[f]);
        test_say(": ");
        test_say_int(ends);
        test_say(" ended, ");
        test_say_int(errors);
        test_say(" errors\n");
        free(m);
        free(orig);
    }
    return check_summary();
}

static unsigned long number(const char *s)
{
    unsigned long v = 0;
    while (*s >= '0' && *s <= '9')
        v = v * 10 + (unsigned long)(*s++ - '0');
    return v;
}

int main(int argc, char **argv)
{
    if (argc >= 4 && strcmp(argv[1], "-fuzz") == 0)
        return fuzz((int)number(argv[2]), number(argv[3]), argc - 4, argv + 4);
    if (argc != 2) {
        test_say("usage: test_zfiles LIST | -fuzz N SEED FILE...\n");
        return 2;
    }
    size_t list_len;
    char *list = test_read_file(argv[1], &list_len);
    CHECK(list != nullptr);
    for (char *line = list; line && *line;) {
        char *nl = strchr(line, '\n');
        if (nl)
            *nl = '\0';
        char *sp = strchr(line, ' ');
        if (sp) {
            *sp = '\0';
            test_case(line);
            size_t zlen, olen;
            unsigned char *z = (unsigned char *)test_read_file(line, &zlen);
            unsigned char *o = (unsigned char *)test_read_file(sp + 1, &olen);
            CHECK(z && o);
            if (z && o) {
                bool same;
                CHECK_EQ(run(z, zlen, 1, 1, o, olen, (size_t)-1, &same), 0);
                CHECK(same);
                CHECK_EQ(run(z, zlen, (size_t)1 << 30, 65536, o, olen, (size_t)-1, &same), 0);
                CHECK(same);
                CHECK_EQ(run(z, zlen, 4093, 1000, o, olen, (size_t)-1, &same), 0);
                CHECK(same);
            }
            free(z);
            free(o);
        }
        line = nl ? nl + 1 : nullptr;
    }
    free(list);
    return check_summary();
}
