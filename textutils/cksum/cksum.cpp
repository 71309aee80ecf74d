// cksum: a checksum, a size and a name for each file.  Under its own name
// the POSIX CRC-32 and a byte count; under any other name the System V sum
// and 512-byte blocks.  -c, -i, -p and -r choose another algorithm (never
// another block size); -t adds a total line.
#include "strbuf.h"
#include <fcntl.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/path.h>
#include <rt/report.h>

typedef unsigned long (*SumFunction)(unsigned long state, const unsigned char *bytes, size_t count);
typedef unsigned long (*SumFinish)(unsigned long state, unsigned long long length);

static unsigned long sysv_step(unsigned long state, const unsigned char *p, size_t n)
{
    uint32_t s = (uint32_t)state;
    while (n--)
        s += *p++;
    return s;
}

static unsigned long sysv_finish(unsigned long state, unsigned long long)
{
    unsigned long s = (state & 0xFFFF) + (state >> 16);
    return (s & 0xFFFF) + (s >> 16);
}

static unsigned long bsd_step(unsigned long state, const unsigned char *p, size_t n)
{
    unsigned s = (unsigned)state;
    while (n--)
        s = (((s >> 1) | ((s & 1) << 15)) + *p++) & 0xFFFF;
    return s;
}

static unsigned long crc16_step(unsigned long state, const unsigned char *p, size_t n)
{
    uint16_t c = (uint16_t)state;
    while (n--)
        crc16_update(&c, *p++);
    return c;
}

static unsigned long ccitt_step(unsigned long state, const unsigned char *p, size_t n)
{
    uint16_t c = (uint16_t)state;
    while (n--)
        crc16_ccitt_update(&c, *p++);
    return c;
}

static unsigned long low16_finish(unsigned long state, unsigned long long)
{
    return state & 0xFFFF;
}

static unsigned long crc32_step(unsigned long state, const unsigned char *p, size_t n)
{
    Crc32State s = { (uint32_t)state };
    crc32_update(&s, p, n);
    return s.crc;
}

// The length goes through the CRC too, lowest byte first, as many bytes as
// it takes (none for an empty input); then the register is complemented.
static unsigned long crc32_finish(unsigned long state, unsigned long long length)
{
    Crc32State s = { (uint32_t)state };
    for (; length; length >>= 8) {
        unsigned char b = (unsigned char)length;
        crc32_update(&s, &b, 1);
    }
    return ~s.crc & 0xFFFFFFFFul;
}

struct Algorithm {
    char option;        // 0 for System V sum, the default of other names
    SumFunction step;
    SumFinish finish;
    const char *format;
};

static const Algorithm algorithms[] = {
    { 0, sysv_step, sysv_finish, "%lu" },
    { 'c', crc16_step, low16_finish, "%lu" },
    { 'i', ccitt_step, low16_finish, "%lu" },
    { 'p', crc32_step, crc32_finish, "%lu" },
    { 'r', bsd_step, low16_finish, "%05.5lu" },
};

static struct {
    const Algorithm *algorithm;
    unsigned long block_size;
    bool print_names;
    bool total;
    unsigned long total_state;
    unsigned long long total_bytes;
    const char *stdin_name;
} ck;

static const Algorithm *find_algorithm(char option)
{
    for (const Algorithm &a : algorithms)
        if (a.option == option)
            return &a;
    return nullptr;
}

static unsigned long blocks(unsigned long long bytes)
{
    return (unsigned long)((bytes + ck.block_size - 1) / ck.block_size);
}

// Returns 0, or 1 when the file could not be opened or read.
static int sum_file(const char *operand)
{
    bool is_stdin = strcmp(operand, "-") == 0;
    const char *name = is_stdin ? ck.stdin_name : operand;
    int fd = is_stdin ? 0 : open(operand, O_RDONLY);
    if (fd < 0) {
        warn_errno(message_text("3##input file \"%s\""), operand);
        return 1;
    }
    // Large reads: a read costs a system call, and more under Wine.
    enum { PIECE = 65536 };
    static unsigned char buf[PIECE];
    unsigned long state = 0;
    unsigned long long bytes = 0;
    bool read_error = false;
    for (;;) {
        ssize_t n = read(fd, buf, PIECE);
        if (n <= 0) {
            read_error = n < 0;
            break;
        }
        state = ck.algorithm->step(state, buf, (size_t)n);
        if (ck.total)
            ck.total_state = ck.algorithm->step(ck.total_state, buf, (size_t)n);
        bytes += (unsigned long long)n;
    }
    if (!is_stdin)
        close(fd);
    ck.total_bytes += bytes;
    printf(ck.algorithm->format, ck.algorithm->finish(state, bytes));
    printf("\t%lu", blocks(bytes));
    if (ck.print_names)
        printf("\t%s", name);
    if (read_error)
        fputs(message_text("199## [read error]"), stdout);
    putchar('\n');
    return read_error ? 1 : 0;
}

int main(int argc, char **argv)
{
    setlocale(LC_ALL, "");
    program_name = command_name(argv[0]);
    bool own_name = program_name && strcmp(program_name, "cksum") == 0;
    ck.algorithm = find_algorithm(own_name ? 'p' : 0);
    ck.block_size = own_name ? 1 : 512;
    ck.stdin_name = message_text("177##[standard input]");

    int c;
    while ((c = getopt(argc, argv, "ciprt")) != -1) {
        if (c == 't') {
            ck.total = true;
        } else if (const Algorithm *a = find_algorithm((char)c)) {
            ck.algorithm = a;
        } else {
            fprintf(stderr, message_text("200##Usage: %s [-ciprt] [file ...]\n"),
                    program_name ? program_name : "cksum");
            return 2;
        }
    }
    int status = 0;
    if (optind == argc) {
        status |= sum_file("-");
    } else {
        ck.print_names = true;
        for (int i = optind; i < argc; i++)
            status |= sum_file(argv[i]);
    }
    if (ck.total) {
        printf(ck.algorithm->format, ck.algorithm->finish(ck.total_state, ck.total_bytes));
        printf(message_text("198##\t%lu\t   Total\n"), blocks(ck.total_bytes));
    }
    if (fflush(stdout) != 0)
        status = 1;
    return status;
}
