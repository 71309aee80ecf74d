#ifndef _STDIO_H_
#define _STDIO_H_

#include <stddef.h>
#include <stdarg.h>
#include <sys/types.h>
#include <rt/cdefs.h>

/* A buffered stream; see runtime/stdio for the meaning of each field. */
typedef struct FILE {
    unsigned char *ptr;      /* next byte to read, or next free byte to write */
    int count;               /* reading: bytes left; writing: minus the room left */
    unsigned char *boundary; /* reading: end of data; writing: start of unwritten output */
    unsigned char *base;     /* buffer (null when unbuffered) */
    unsigned char *end;      /* end of the buffer */
    unsigned char *window;   /* buffer position of the last alignment */
    int fd;
    unsigned flags;
    int pushed;              /* ungetc character, -1 for none */
    int held;                /* character kept after a CR in text mode, -1 for none */
} FILE;

typedef long fpos_t;

#define STREAM_MAX 20
#define FOPEN_MAX STREAM_MAX
#define BUFSIZ 1024
#define EOF (-1)
#define _IONBF 8
#define _IOLBF 12
#define _IOFBF 136
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#define FILENAME_MAX 260
#define P_tmpdir "/tmp"

RT_BEGIN
extern FILE stream_table[STREAM_MAX];
#define stdin (&stream_table[0])
#define stdout (&stream_table[1])
#define stderr (&stream_table[2])

FILE *fopen(const char *path, const char *mode);
FILE *fdopen(int fd, const char *mode);
FILE *freopen(const char *path, const char *mode, FILE *f);
int fclose(FILE *f);
int fflush(FILE *f);
int setvbuf(FILE *f, char *buf, int mode, size_t size);
void setbuf(FILE *f, char *buf);

int fgetc(FILE *f);
int getc(FILE *f);
int getchar(void);
int ungetc(int c, FILE *f);
char *fgets(char *buf, int n, FILE *f);
size_t fread(void *buf, size_t size, size_t n, FILE *f);
int fputc(int c, FILE *f);
int putc(int c, FILE *f);
int putchar(int c);
int fputs(const char *s, FILE *f);
int puts(const char *s);
size_t fwrite(const void *buf, size_t size, size_t n, FILE *f);

int fseek(FILE *f, long offset, int whence);
long ftell(FILE *f);
void rewind(FILE *f);
int fgetpos(FILE *f, fpos_t *pos);
int fsetpos(FILE *f, const fpos_t *pos);
int feof(FILE *f);
int ferror(FILE *f);
void clearerr(FILE *f);
int fileno(FILE *f);

int printf(const char *fmt, ...) RT_PRINTF(1, 2);
int fprintf(FILE *f, const char *fmt, ...) RT_PRINTF(2, 3);
int sprintf(char *buf, const char *fmt, ...) RT_PRINTF(2, 3);
int snprintf(char *buf, size_t n, const char *fmt, ...) RT_PRINTF(3, 4);
int vprintf(const char *fmt, va_list ap);
int vfprintf(FILE *f, const char *fmt, va_list ap);
int vsprintf(char *buf, const char *fmt, va_list ap);
int vsnprintf(char *buf, size_t n, const char *fmt, va_list ap);

/* The fast paths of getc and putc: a count test and a pointer step.  LF on
   output, and every byte that needs translation on input, go to the slow
   paths in runtime/stdio. */
int stream_fill(FILE *f);
int stream_flush_put(int c, FILE *f);
static inline int stream_getc(FILE *f)
{
    if (f->count > 0) {
        f->count--;
        return *f->ptr++;
    }
    return stream_fill(f);
}
static inline int stream_putc(int c, FILE *f)
{
    if (c != '\n' && f->count < 0) {
        f->count++;
        return *f->ptr++ = (unsigned char)c;
    }
    return stream_flush_put(c, f);
}
#define getc(f) stream_getc(f)
#define putc(c, f) stream_putc((c), (f))
#define getchar() stream_getc(stdin)
#define putchar(c) stream_putc((c), stdout)

void perror(const char *s);
int remove(const char *path);
int rename(const char *from, const char *to);
char *tempnam(const char *dir, const char *prefix);
FILE *popen(const char *command, const char *mode);
int pclose(FILE *f);
RT_END

#endif
