// Buffered streams: text-mode translation both ways, buffering choices,
// positioning within the buffer, the record table, errors of every kind.
// Run with an argument the program is its own child for the cases that need
// fresh standard streams.
#include "check.h"
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <unistd.h>
#include <fcntl.h>
#include <errno.h>
#include <rt/stdio.h>

// ---- helpers ---------------------------------------------------------------

static bool write_fixture(const char *path, const char *bytes, size_t n)
{
    return test_write_file(path, bytes, n);
}

enum class ReadBy { GETC, FGETS, FREAD };

// Reads a whole stream by one of the reading paths.
static size_t read_all(FILE *f, ReadBy how, char *out, size_t cap)
{
    size_t n = 0;
    if (how == ReadBy::GETC) {
        int c;
        while (n < cap && (c = getc(f)) != EOF)
            out[n++] = (char)c;
    } else if (how == ReadBy::FGETS) {
        char line[7];   // small, so lines split across calls
        while (fgets(line, sizeof line, f)) {
            size_t k = strlen(line);
            memcpy(out + n, line, k);
            n += k;
        }
    } else {
        size_t k;
        while ((k = fread(out + n, 1, 5, f)) > 0)
            n += k;
    }
    return n;
}

// ---- text-mode input ----------------------------------------------------

struct InputCase {
    const char *name;
    const char *bytes;
    size_t len;
    const char *mode;
    const char *want;
    size_t want_len;
};

#define S(x) x, sizeof x - 1

static const InputCase input_cases[] = {
    { "crlf and lone cr", S("a\r\nb\rc"), "r", S("a\nb\rc") },
    { "cr cr lf", S("\r\r\n"), "r", S("\r\n") },
    { "ctrl-z dropped", S("a\x1a" "b"), "r", S("ab") },
    { "ctrl-z inside crlf", S("x\r\x1a\ny"), "r", S("x\ny") },
    { "cr at end", S("ab\r"), "r", S("ab\r") },
    { "ctrl-z alone", S("\x1a\x1a"), "r", S("") },
    { "binary untouched", S("a\r\nb\rc\x1a"), "rb", S("a\r\nb\rc\x1a") },
    { "explicit text", S("p\r\nq"), "rt", S("p\nq") },
};

static void test_text_input(void)
{
    static const ReadBy ways[] = { ReadBy::GETC, ReadBy::FGETS, ReadBy::FREAD };
    static const char *way_names[] = { "getc", "fgets", "fread" };
    for (const InputCase &c : input_cases) {
        for (int w = 0; w < 3; w++) {
            char name[80];
            strcpy(name, c.name);
            strcat(name, " / ");
            strcat(name, way_names[w]);
            test_case(name);
            CHECK(write_fixture("in.txt", c.bytes, c.len));
            FILE *f = fopen("in.txt", c.mode);
            CHECK(f != nullptr);
            if (!f)
                continue;
            char out[64];
            size_t n = read_all(f, ways[w], out, sizeof out);
            CHECK_MEM(out, n, c.want, c.want_len);
            CHECK(feof(f));
            CHECK(!ferror(f));
            CHECK_EQ(fclose(f), 0);
        }
    }
    // A CR LF pair split by the buffer's end, and a Ctrl-Z on the boundary.
    test_case("crlf across the buffer end");
    static char big[2100], want[2100];
    memset(big, 'x', sizeof big);
    big[1023] = '\r';
    big[1024] = '\n';
    big[2047] = '\x1a';
    size_t wn = 0;
    for (size_t i = 0; i < sizeof big; i++) {
        if (i == 1023 || i == 2047)
            continue;
        want[wn++] = big[i];
    }
    CHECK(write_fixture("big.txt", big, sizeof big));
    for (int w = 0; w < 3; w++) {
        FILE *f = fopen("big.txt", "r");
        static char out[2200];
        size_t n = read_all(f, ways[w], out, sizeof out);
        CHECK_MEM(out, n, want, wn);
        fclose(f);
    }
    test_case(nullptr);
}

// ---- text-mode output ---------------------------------------------------

struct OutputCase {
    const char *name;
    const char *mode;
    int how;   // 0 putc, 1 fputs, 2 fwrite, 3 fprintf, 4 unbuffered putc
    const char *text;
    const char *want;
    size_t want_len;
};

static const OutputCase output_cases[] = {
    { "putc text", "w", 0, "x\n", S("x\r\n") },
    { "putc binary", "wb", 0, "x\n", S("x\n") },
    { "fputs text", "w", 1, "a\nb\n\nc", S("a\r\nb\r\n\r\nc") },
    { "fwrite binary", "wb", 2, "a\nb", S("a\nb") },
    { "fprintf text", "w", 3, "n=%d\n", S("n=42\r\n") },
    { "unbuffered text", "w", 4, "u\nv", S("u\r\nv") },
    { "unbuffered binary", "wb", 4, "u\nv", S("u\nv") },
    { "cr kept", "w", 1, "a\rb", S("a\rb") },
};

static void test_text_output(void)
{
    for (const OutputCase &c : output_cases) {
        test_case(c.name);
        FILE *f = fopen("out.txt", c.mode);
        CHECK(f != nullptr);
        if (!f)
            continue;
        switch (c.how) {
        case 0:
            for (const char *p = c.text; *p; p++)
                CHECK_EQ(putc(*p, f), (unsigned char)*p);
            break;
        case 1: CHECK_EQ(fputs(c.text, f), 0); break;
        case 2: CHECK_EQ(fwrite(c.text, 1, strlen(c.text), f), strlen(c.text)); break;
        case 3: CHECK_EQ(fprintf(f, c.text, 42), 5); break;
        case 4:
            CHECK_EQ(setvbuf(f, nullptr, _IONBF, 0), 0);
            for (const char *p = c.text; *p; p++)
                CHECK_EQ(fputc(*p, f), (unsigned char)*p);
            break;
        }
        CHECK_EQ(fclose(f), 0);
        size_t n = 0;
        char *got = test_read_file("out.txt", &n);
        CHECK_MEM(got, n, c.want, c.want_len);
        free(got);
    }
    // LF as the last byte of a full buffer: its CR fills the buffer first.
    test_case("crlf across the buffer end");
    FILE *f = fopen("out.txt", "w");
    for (int i = 0; i < 1023; i++)
        putc('y', f);
    putc('\n', f);
    putc('z', f);
    fclose(f);
    size_t n = 0;
    char *got = test_read_file("out.txt", &n);
    CHECK_EQ(n, 1026);
    CHECK(got && memcmp(got + 1022, "y\r\nz", 4) == 0);
    free(got);
    // A byte of 0xFF is not mistaken for EOF.
    test_case("byte 255");
    f = fopen("out.txt", "wb");
    CHECK_EQ(putc(0xFF, f), 255);
    CHECK_EQ(fputs("\xff\xff", f), 0);
    fclose(f);
    f = fopen("out.txt", "rb");
    CHECK_EQ(getc(f), 255);
    fclose(f);
    test_case(nullptr);
}

// ---- positions ------------------------------------------------------------

static unsigned char pattern(long i) { return (unsigned char)(i * 7 + i / 256); }

struct SeekCase {
    const char *name;
    int read_first;   // bytes read with getc before the seek
    long offset;
    int whence;
    long want_pos;
    bool in_buffer;   // the descriptor must not move
};

static const SeekCase seek_cases[] = {
    { "back 10 after 100", 100, -10, SEEK_CUR, 90, true },
    { "back to the start", 100, 0, SEEK_SET, 0, true },
    { "set within data", 500, 200, SEEK_SET, 200, true },
    { "zero cur", 100, 0, SEEK_CUR, 100, true },
    { "forward beyond data", 100, 1500, SEEK_SET, 1500, false },
    { "back past the window", 1100, 10, SEEK_SET, 10, false },
    { "from the end", 10, -1, SEEK_END, 2999, false },
    { "cur forward", 100, 50, SEEK_CUR, 150, false },
};

static void test_seek(void)
{
    static char data[3000];
    for (long i = 0; i < 3000; i++)
        data[i] = (char)pattern(i);
    CHECK(write_fixture("seek.bin", data, sizeof data));
    for (const SeekCase &c : seek_cases) {
        test_case(c.name);
        FILE *f = fopen("seek.bin", "rb");
        for (int i = 0; i < c.read_first; i++)
            getc(f);
        CHECK_EQ(ftell(f), c.read_first);
        long fd_before = lseek(fileno(f), 0, SEEK_CUR);
        CHECK_EQ(fseek(f, c.offset, c.whence), 0);
        if (c.in_buffer)
            CHECK_EQ(lseek(fileno(f), 0, SEEK_CUR), fd_before);
        CHECK_EQ(ftell(f), c.want_pos);
        CHECK_EQ(getc(f), pattern(c.want_pos));
        CHECK_EQ(ftell(f), c.want_pos + 1);
        fclose(f);
    }

    // A stream opened at offset 100: its buffer window starts at 100, and a
    // seek below that must go to the file.
    test_case("window starts mid-buffer");
    int fd = open("seek.bin", O_RDONLY);
    CHECK_EQ(lseek(fd, 100, SEEK_SET), 100);
    FILE *w = fdopen(fd, "rb");
    for (int i = 0; i < 10; i++)
        CHECK_EQ(getc(w), pattern(100 + i));
    CHECK_EQ(lseek(fd, 0, SEEK_CUR), 1024);   // the read filled up to the window's end
    CHECK_EQ(fseek(w, 105, SEEK_SET), 0);
    CHECK_EQ(getc(w), pattern(105));
    CHECK_EQ(fseek(w, 50, SEEK_SET), 0);
    CHECK_EQ(ftell(w), 50);
    CHECK_EQ(getc(w), pattern(50));
    fclose(w);

    // The same on a CR LF file in text mode: 100 characters are 110 bytes.
    test_case("text file back 10");
    static char text[1500];
    size_t tn = 0;
    for (int line = 0; line < 100; line++) {
        for (int k = 0; k < 9; k++)
            text[tn++] = (char)('a' + (line + k) % 26);
        text[tn++] = '\r';
        text[tn++] = '\n';
    }
    CHECK(write_fixture("seek.txt", text, tn));
    FILE *f = fopen("seek.txt", "r");
    for (int i = 0; i < 100; i++)
        getc(f);
    CHECK_EQ(ftell(f), 110);
    long fd_before = lseek(fileno(f), 0, SEEK_CUR);
    CHECK_EQ(fseek(f, -10, SEEK_CUR), 0);
    CHECK_EQ(lseek(fileno(f), 0, SEEK_CUR), fd_before);
    CHECK_EQ(getc(f), (unsigned char)text[100]);
    // Landing on a CR still translates the pair.
    CHECK_EQ(fseek(f, 9, SEEK_SET), 0);
    CHECK_EQ(getc(f), '\n');
    CHECK_EQ(getc(f), (unsigned char)text[11]);
    fclose(f);

    // A lone CR makes the stream read one character ahead and hold it:
    // positions count it as not yet read, buffered or not.
    CHECK(write_fixture("cr.txt", "a\rbc", 4));
    for (int buffered = 1; buffered >= 0; buffered--) {
        test_case(buffered ? "held after a lone CR" : "held after a lone CR, unbuffered");
        f = fopen("cr.txt", "r");
        if (!buffered)
            setvbuf(f, nullptr, _IONBF, 0);
        CHECK_EQ(getc(f), 'a');
        CHECK_EQ(getc(f), '\r');
        long at = ftell(f);
        CHECK_EQ(at, 2);
        CHECK_EQ(fseek(f, 0, SEEK_CUR), 0);
        CHECK_EQ(getc(f), 'b');
        CHECK_EQ(getc(f), 'c');
        CHECK_EQ(fseek(f, 1, SEEK_SET), 0);
        CHECK_EQ(getc(f), '\r');
        CHECK_EQ(fseek(f, at, SEEK_SET), 0);
        CHECK_EQ(getc(f), 'b');
        fclose(f);
    }

    test_case("rewind clears the flags");
    f = fopen("seek.bin", "rb");
    while (getc(f) != EOF) {
    }
    CHECK(feof(f));
    rewind(f);
    CHECK(!feof(f));
    CHECK_EQ(getc(f), pattern(0));
    fpos_t pos;
    CHECK_EQ(fgetpos(f, &pos), 0);
    CHECK_EQ(pos, 1);
    getc(f);
    CHECK_EQ(fsetpos(f, &pos), 0);
    CHECK_EQ(getc(f), pattern(1));
    CHECK_EQ(fseek(f, 0, 7), -1);
    fclose(f);

    // Reading then writing on one stream, with and without a seek between.
    test_case("update in place");
    CHECK(write_fixture("upd.txt", "abcdef", 6));
    f = fopen("upd.txt", "rb+");
    CHECK_EQ(getc(f), 'a');
    CHECK_EQ(getc(f), 'b');
    CHECK_EQ(fseek(f, 0, SEEK_CUR), 0);
    CHECK_EQ(putc('X', f), 'X');
    CHECK_EQ(getc(f), 'd');
    CHECK_EQ(putc('Y', f), 'Y');
    CHECK_EQ(fseek(f, 0, SEEK_SET), 0);
    char buf[16] = "";
    CHECK_EQ(fread(buf, 1, sizeof buf, f), 6);
    CHECK_MEM(buf, 6, "abXdYf", 6);
    fclose(f);
    test_case(nullptr);
}

// ---- append --------------------------------------------------------------

static void test_append(void)
{
    test_case("a writes at the end every time");
    CHECK(write_fixture("app.txt", "start", 5));
    FILE *f = fopen("app.txt", "ab");
    CHECK_EQ(fputs("-one", f), 0);
    CHECK_EQ(fflush(f), 0);
    int fd = open("app.txt", O_WRONLY | O_APPEND);
    CHECK_EQ(write(fd, "-other", 6), 6);
    close(fd);
    CHECK_EQ(fputs("-two", f), 0);
    CHECK_EQ(fclose(f), 0);
    size_t n;
    char *got = test_read_file("app.txt", &n);
    CHECK_MEM(got, n, "start-one-other-two", 19);
    free(got);

    test_case("a+ ignores a seek for writing");
    f = fopen("app.txt", "a+b");
    CHECK_EQ(fseek(f, 0, SEEK_SET), 0);
    CHECK_EQ(getc(f), 's');
    CHECK_EQ(fseek(f, 0, SEEK_SET), 0);
    CHECK_EQ(fputs("!", f), 0);
    CHECK_EQ(fclose(f), 0);
    got = test_read_file("app.txt", &n);
    CHECK_MEM(got, n, "start-one-other-two!", 20);
    free(got);
    test_case(nullptr);
}

// ---- the table, ungetc, setvbuf, lines, strings ---------------------------------

static void test_table(void)
{
    test_case("21st fopen");
    FILE *open_files[STREAM_MAX] = {};
    int opened = 0;
    CHECK(write_fixture("t.txt", "t", 1));
    while (opened < STREAM_MAX) {
        FILE *f = fopen("t.txt", "r");
        if (!f)
            break;
        open_files[opened++] = f;
    }
    CHECK_EQ(opened, STREAM_MAX - 3);   // stdin, stdout and stderr hold the rest
    CHECK(fopen("t.txt", "r") == nullptr);
    CHECK_EQ(fclose(stdin), 0);
    FILE *again = fopen("t.txt", "r");
    CHECK(again == &stream_table[0]);
    CHECK_EQ(getc(again), 't');
    CHECK(fopen("t.txt", "r") == nullptr);
    fclose(again);
    FILE *mid = open_files[5];
    fclose(mid);
    CHECK(fopen("t.txt", "r") == stream_table);   // the lowest free record first
    fclose(stream_table);
    for (int i = 0; i < opened; i++)
        if (i != 5)
            fclose(open_files[i]);
    test_case("freopen");
    CHECK(write_fixture("r1.txt", "one\r\n", 5));
    CHECK(write_fixture("r2.txt", "two\r\n", 5));
    FILE *f = fopen("r1.txt", "r");
    CHECK_EQ(getc(f), 'o');
    CHECK(freopen("r2.txt", "r", f) == f);
    char buf[8] = "";
    CHECK(fgets(buf, sizeof buf, f) == buf);
    CHECK_STR(buf, "two\n");
    CHECK_EQ(fseek(f, 0, SEEK_SET), 0);
    CHECK(freopen(nullptr, "rb", f) == f);   // same descriptor, binary now
    CHECK(fgets(buf, sizeof buf, f) == buf);
    CHECK_STR(buf, "two\r\n");
    CHECK(freopen("missing.txt", "r", f) == nullptr);
    CHECK(!(f->flags & F_INUSE));
    test_case("bad modes");
    CHECK(fopen(nullptr, "r") == nullptr);
    CHECK(fopen("t.txt", "x") == nullptr);
    CHECK(fopen("t.txt", "") == nullptr);
    CHECK(fopen("no-such-dir/f", "r") == nullptr);
    CHECK(fopen("missing.txt", "r") == nullptr);
    CHECK_EQ(errno, ENOENT);
    test_case(nullptr);
}

static void test_ungetc_setvbuf(void)
{
    test_case("ungetc");
    CHECK(write_fixture("u.txt", "abc", 3));
    FILE *f = fopen("u.txt", "r");
    CHECK_EQ(getc(f), 'a');
    CHECK_EQ(ungetc('z', f), 'z');
    CHECK_EQ(ungetc('y', f), EOF);
    CHECK_EQ(getc(f), 'z');
    CHECK_EQ(getc(f), 'b');
    CHECK_EQ(ungetc(EOF, f), EOF);
    CHECK_EQ(getc(f), 'c');
    CHECK_EQ(getc(f), EOF);
    CHECK(feof(f));
    CHECK_EQ(ungetc('q', f), 'q');
    CHECK(feof(f));                 // ungetc leaves the end-of-file flag
    CHECK_EQ(getc(f), 'q');
    fclose(f);

    test_case("setvbuf");
    f = fopen("u.txt", "r");
    CHECK_EQ(setvbuf(f, nullptr, 99, 64), -1);
    CHECK_EQ(setvbuf(f, nullptr, _IOFBF, 0), -1);
    CHECK_EQ(getc(f), 'a');
    CHECK_EQ(setvbuf(f, nullptr, _IOFBF, 64), -1);   // decided by the read
    fclose(f);
    static char mine[16];
    f = fopen("u.txt", "r");
    CHECK_EQ(setvbuf(f, mine, _IOFBF, sizeof mine), 0);
    CHECK_EQ(getc(f), 'a');
    CHECK_MEM(mine, 3, "abc", 3);
    CHECK_EQ(setvbuf(f, mine, _IOFBF, sizeof mine), -1);
    fclose(f);
    // A small buffer on a longer file: windows of 4 bytes.
    CHECK(write_fixture("u.txt", "0123456789", 10));
    char small[4];
    f = fopen("u.txt", "r");
    CHECK_EQ(setvbuf(f, small, _IOFBF, sizeof small), 0);
    char all[16] = "";
    CHECK_EQ(fread(all, 1, 15, f), 10);
    CHECK_STR(all, "0123456789");
    CHECK_EQ(fseek(f, 9, SEEK_SET), 0);
    CHECK_EQ(getc(f), '9');
    CHECK_EQ(fseek(f, 3, SEEK_SET), 0);
    CHECK_EQ(getc(f), '3');
    fclose(f);
    test_case(nullptr);
}

struct LineCase {
    const char *name;
    const char *bytes;
    size_t len;
    int buflen;
    int status;
    const char *want;
    size_t want_len;
};

static const LineCase line_cases[] = {
    { "line", S("ab\ncd"), 16, 0, S("ab\n") },
    { "empty", S(""), 16, 1, S("") },
    { "partial", S("ab"), 16, 2, S("ab") },
    { "full", S("abcdef\n"), 4, 3, S("abc") },
    { "nul", S("a\0b\n"), 16, 4, S("a") },
    { "crlf", S("x\r\n"), 16, 0, S("x\n") },
};

// Lines read whole from the buffer must be the bytes getc gives: across
// buffer refills, CR LF pairs split by a refill, lone CRs and a NUL.
static void test_lines_match_getc(void)
{
    test_case("read_line_status agrees with getc across refills");
    static char text[5000];
    size_t n = 0;
    for (int i = 0; n < sizeof text - 40; i++) {
        int width = (i * 37) % 300;
        for (int k = 0; k < width; k++)
            text[n++] = (char)('a' + (i + k) % 26);
        if (i % 7 == 3)
            text[n++] = '\r';   // a lone CR stays
        if (i % 3 == 0)
            text[n++] = '\r';
        text[n++] = '\n';
    }
    text[n++] = 0;
    text[n++] = 'z';
    CHECK(write_fixture("l.txt", text, n));
    FILE *by_line = fopen("l.txt", "r");
    FILE *by_char = fopen("l.txt", "r");
    char line[64], want[64];
    int status;
    do {
        // A small buffer makes lines longer than it: LINE_FULL, then the rest.
        status = read_line_status(line, sizeof line, by_line);
        int got = 0, c = 0;
        while (got < (int)sizeof want - 1 && (c = getc(by_char)) != EOF) {
            want[got++] = (char)c;
            if (c == '\n' || c == 0)
                break;
        }
        want[got] = 0;
        CHECK_STR(line, want);
        if (c == 0)
            CHECK_EQ(status, 4);
    } while (status == 0 || status == 3);
    CHECK_EQ(status, 4);
    fclose(by_line);
    fclose(by_char);
}

static void test_lines(void)
{
    for (const LineCase &c : line_cases) {
        test_case(c.name);
        CHECK(write_fixture("l.txt", c.bytes, c.len));
        FILE *f = fopen("l.txt", "r");
        char buf[16];
        memset(buf, 'Q', sizeof buf);
        CHECK_EQ(read_line_status(buf, c.buflen, f), c.status);
        CHECK_MEM(buf, strlen(buf), c.want, c.want_len);
        fclose(f);
    }
    test_case("read error");
    FILE *f = fdopen(77, "r");
    char buf[8];
    CHECK_EQ(read_line_status(buf, sizeof buf, f), 5);
    fclose(f);

    test_case("fgets");
    CHECK(write_fixture("l.txt", "one\ntwo\nlast", 12));
    f = fopen("l.txt", "r");
    CHECK(fgets(buf, 0, f) == nullptr);
    CHECK(fgets(buf, 1, f) == buf);
    CHECK_STR(buf, "");
    CHECK(fgets(buf, sizeof buf, f) == buf);
    CHECK_STR(buf, "one\n");
    CHECK(fgets(buf, 3, f) == buf);
    CHECK_STR(buf, "tw");
    CHECK(fgets(buf, sizeof buf, f) == buf);
    CHECK_STR(buf, "o\n");
    CHECK(fgets(buf, sizeof buf, f) == buf);
    CHECK_STR(buf, "last");
    CHECK(fgets(buf, sizeof buf, f) == nullptr);
    fclose(f);

    test_case("fread and fwrite in records");
    f = fopen("rec.bin", "wb");
    CHECK_EQ(fwrite("abcdefghij", 3, 3, f), 3);
    CHECK_EQ(fwrite("x", 0, 5, f), 0);
    fclose(f);
    f = fopen("rec.bin", "rb");
    char rec[16];
    CHECK_EQ(fread(rec, 2, 8, f), 4);   // 9 bytes: four whole records
    CHECK_EQ(fread(rec, 1, 0, f), 0);
    CHECK_EQ(fread(rec, 0x10000, 0x10001, f), 0);   // the product overflows
    fclose(f);
    test_case(nullptr);
}

static void test_strings(void)
{
    test_case("sprintf");
    char buf[64];
    memset(buf, 'Q', sizeof buf);
    CHECK_EQ(sprintf(buf, "%s-%d-%c-%x", "ab", -12, 'z', 255), 11);
    CHECK_STR(buf, "ab--12-z-ff");
    CHECK_EQ(sprintf(buf, "line\n"), 5);
    CHECK_STR(buf, "line\n");   // string streams are binary
    test_case("snprintf truncates");
    memset(buf, 'Q', sizeof buf);
    CHECK_EQ(snprintf(buf, 5, "%s", "abcdefgh"), 8);
    CHECK_STR(buf, "abcd");
    CHECK_EQ(buf[5], 'Q');
    CHECK_EQ(snprintf(nullptr, 0, "%d", 12345), 5);
    CHECK_EQ(snprintf(buf, 1, "xyz"), 3);
    CHECK_STR(buf, "");
    test_case("string stream reading");
    FILE s;
    char text[] = "a\r\nb";
    string_stream_open(text, 4, "rt", &s);
    CHECK_EQ(getc(&s), 'a');
    CHECK_EQ(getc(&s), '\n');
    CHECK_EQ(getc(&s), 'b');
    CHECK_EQ(getc(&s), EOF);
    CHECK(feof(&s));
    string_stream_open(text, 4, "r", &s);
    CHECK_EQ(getc(&s), 'a');
    CHECK_EQ(getc(&s), '\r');
    test_case(nullptr);
}

// ---- errors -----------------------------------------------------------------

static void test_errors(void)
{
    test_case("bad descriptor");
    FILE *f = fdopen(77, "r");
    CHECK(f != nullptr);
    CHECK_EQ(getc(f), EOF);
    CHECK(ferror(f));
    CHECK(!feof(f));
    clearerr(f);
    CHECK(!ferror(f));
    fclose(f);
    f = fdopen(77, "w");
    CHECK_EQ(fputs("lost", f), 0);   // buffered: the failure shows at the flush
    CHECK_EQ(fflush(f), EOF);
    CHECK(ferror(f));
    CHECK_EQ(fflush(f), EOF);        // sticky, though nothing is pending
    CHECK_EQ(fclose(f), EOF);
    CHECK(fdopen(-1, "r") == nullptr);

    test_case("fflush(NULL) reports a failed stream");
    f = fdopen(78, "w");
    fputs("x", f);
    FILE *g = fopen("ok.txt", "w");
    fputs("y", g);
    CHECK_EQ(fflush(nullptr), EOF);
    fclose(f);
    CHECK_EQ(fflush(nullptr), 0);
    fclose(g);

    test_case("closed stream");
    f = fopen("ok.txt", "r");
    CHECK_EQ(fclose(f), 0);
    CHECK_EQ(fclose(f), EOF);
    CHECK_EQ(getc(f), EOF);
    CHECK_EQ(putc('x', f), EOF);
    CHECK_EQ(fputs("abc", f), EOF);
    CHECK_EQ(fflush(f), EOF);
    CHECK_EQ(ftell(f), -1);
    CHECK_EQ(fseek(f, 0, SEEK_SET), -1);
    CHECK_EQ(ungetc('a', f), EOF);
    char buf[8];
    CHECK(fgets(buf, sizeof buf, f) == nullptr);
    CHECK_EQ(fread(buf, 1, 4, f), 0);
    CHECK_EQ(fwrite("ab", 1, 2, f), 0);
    CHECK_EQ(fileno(f), -1);
    CHECK(!(f->flags & F_INUSE));

    test_case("writing to the read end of a pipe");
    int fds[2];
    CHECK_EQ(pipe(fds), 0);
    f = fdopen(fds[0], "w");
    CHECK_EQ(fputs("data\n", f), 0);
    CHECK_EQ(fflush(f), EOF);
    CHECK(ferror(f));
    fclose(f);
    g = fdopen(fds[1], "w");
    CHECK_EQ(setvbuf(g, nullptr, _IONBF, 0), 0);
    close(fds[1]);   // the record keeps a descriptor that is gone
    CHECK_EQ(putc('z', g), EOF);
    CHECK(ferror(g));
    fclose(g);

    // fflush on input that cannot be read again keeps it.
    test_case("unread pipe input survives fflush");
    CHECK_EQ(pipe(fds), 0);
    CHECK_EQ(write(fds[1], "abcdef", 6), 6);
    close(fds[1]);
    f = fdopen(fds[0], "r");
    CHECK_EQ(getc(f), 'a');
    CHECK_EQ(fflush(f), 0);
    CHECK_EQ(fflush(nullptr), 0);
    char rest[8] = "";
    CHECK_EQ(fread(rest, 1, sizeof rest, f), 5);
    CHECK_MEM(rest, 5, "bcdef", 5);
    fclose(f);

    test_case("fflush of a file moves the descriptor back");
    CHECK(write_fixture("ok.txt", "0123456789", 10));
    f = fopen("ok.txt", "rb");
    CHECK_EQ(getc(f), '0');
    CHECK_EQ(getc(f), '1');
    CHECK_EQ(fflush(f), 0);
    CHECK_EQ(lseek(fileno(f), 0, SEEK_CUR), 2);
    CHECK_EQ(getc(f), '2');
    fclose(f);

    test_case("reading a write-only stream");
    f = fopen("ok.txt", "w");
    CHECK_EQ(getc(f), EOF);
    CHECK(ferror(f));
    fclose(f);
    test_case(nullptr);
}

// ---- child cases: fresh standard streams -------------------------------------

// Each child case writes through the streams and marks the moment with a
// direct write, so the order in the captured file shows the buffering.
static int child_main(const char *which)
{
    if (strcmp(which, "stderr") == 0) {
        fputs("ab\n", stderr);
        fputs("cd", stderr);
        write(2, "|", 1);
        fputs("ef\n", stderr);
        write(2, "|", 1);
        return 0;
    }
    if (strcmp(which, "stdout") == 0) {
        fputs("ab\n", stdout);
        write(1, "|", 1);
        return 0;   // exit flushes
    }
    if (strcmp(which, "read-flushes") == 0) {
        fputs("partial", stderr);
        fputs("out", stdout);
        int c = getc(stdin);
        write(2, "|", 1);
        write(1, "|", 1);
        putc(c, stderr);
        return 0;
    }
    if (strcmp(which, "puts") == 0) {
        puts("line");
        putchar('c');
        printf("%d%s", 7, "\n");
        return getchar() == 'i' ? 3 : 4;
    }
    if (strcmp(which, "no-reader") == 0) {
        int fds[2];
        if (pipe(fds) != 0)
            return 98;
        close(fds[0]);
        FILE *f = fdopen(fds[1], "w");
        fputs("lost\n", f);
        int r = fflush(f);
        // Reached only when SIGPIPE does not end the process.
        write(2, r == EOF && ferror(f) ? "E" : "?", 1);
        return 5;
    }
    return 99;
}

struct ChildCase {
    const char *which;
    const char *input;
    unsigned long code;
    const char *out;
    const char *err;
};

static const ChildCase child_cases[] = {
    { "stderr", "", 0, "", "ab\r\n|cdef\r\n|" },
    { "stdout", "", 0, "|ab\r\n", "" },
    { "read-flushes", "q", 0, "|out", "partial|q" },
    { "puts", "in", 3, "line\r\nc7\r\n", "" },
    { "no-reader", "", 256 + 13, "", "" },   // SIGPIPE's default action, not a crash
};

static void test_children(void)
{
    for (const ChildCase &c : child_cases) {
        test_case(c.which);
        ChildResult r;
        CHECK(run_child(test_command("test_stdio", c.which), nullptr, c.input, strlen(c.input), &r));
        CHECK_EQ(r.exit_code, c.code);
        CHECK_MEM(r.out, r.out_len, c.out, strlen(c.out));
        CHECK_MEM(r.err, r.err_len, c.err, strlen(c.err));
        child_result_free(&r);
    }
    test_case(nullptr);
}

int main(int argc, char **argv, char **)
{
    if (argc > 1)
        return child_main(argv[1]);
    test_text_input();
    test_text_output();
    test_seek();
    test_append();
    test_table();
    test_ungetc_setvbuf();
    test_lines();
    test_lines_match_getc();
    test_strings();
    test_errors();
    test_children();
    return check_summary();
}
