// What the harnesses share.  They compile against the runtime's headers,
// host.cpp against the host's, so everything crossing between the two is
// plain bytes, sizes and ints.
#ifndef FUZZ_FUZZ_H
#define FUZZ_FUZZ_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// Prints what failed, with both byte strings (either may be null), and
// aborts, which libFuzzer reports as a crash with the input saved.
[[noreturn]] void fuzz_fail(const char *what, const void *a, size_t alen, const void *b,
                            size_t blen);
#define FUZZ_CHECK(cond, what) ((cond) ? (void)0 : fuzz_fail(what, nullptr, 0, nullptr, 0))

// zlib: a gzip member of data at the level (0-9) and strategy (0-4) into
// out; returns its length, 0 when it does not fit.
size_t zlib_gzip(const void *data, size_t len, int level, int strategy, void *out, size_t room);
// zlib's decoding of raw deflate data (window_bits -15) or of gzip members
// one after another (window_bits 31; zero bytes may follow the last).
// Returns 1 when zlib accepts all of the input (its output in out,
// *out_len), 0 when it refuses it or the output exceeds room.  *header_crc
// is set when a gzip header carries a header CRC.
int zlib_inflate(const void *data, size_t len, int window_bits, void *out, size_t room,
                 size_t *out_len, int *header_crc);
uint32_t zlib_crc32(uint32_t crc, const void *data, size_t len);

// The host's snprintf with one argument after the format (what kind:
// below), or with an int before it (for a "*").  Returns the length.
enum HostArg { HOST_INT, HOST_LONG, HOST_UNSIGNED, HOST_ULONG, HOST_DOUBLE, HOST_STRING, HOST_CHAR };
struct HostValue {
    long long i;
    double d;
    const char *s;
};
int host_format(char *buf, size_t room, const char *format, int stars, const int *star_values,
                HostArg kind, const HostValue *value);

// The fuzzer's input read front to back; past its end every read is 0.
struct FuzzInput {
    const uint8_t *p;
    size_t left;
    unsigned byte()
    {
        if (!left)
            return 0;
        left--;
        return *p++;
    }
    // Up to n bytes, or up to (not including) the first stop byte when stop
    // is 0..255, which is then consumed; *len gets the length.
    const uint8_t *take(size_t n, int stop, size_t *len)
    {
        const uint8_t *start = p;
        size_t k = 0;
        while (k < n && k < left && p[k] != stop)
            k++;
        *len = k;
        p += k;
        left -= k;
        if (left && stop >= 0 && *p == stop) {
            p++;
            left--;
        }
        return start;
    }
    // take(n, 0, len) as a NUL-terminated copy that the caller frees.
    char *string(size_t n, size_t *len)
    {
        const uint8_t *from = take(n, 0, len);
        char *s = (char *)malloc(*len + 1);
        memcpy(s, from, *len);
        s[*len] = 0;
        return s;
    }
};

#endif
