// Status objects: see status.h.
#include "status.h"
#include <rt/message.h>
#include <stdlib.h>
#include <string.h>

static const char *const generic_texts[] = {
    "0##Can't open file \"%1$s\": %9$s",
    "0##Can't generate temporary file name",
    "0##Fatal error in %1$s",
    "0##Insufficient memory",
    "0##Unexpected EOF",
    "0##File %1$s is binary",
    "0##Internal error",
    "0##Read error on file \"%1$s\": %9$s",
    "0##Write error on file \"%1$s\": %9$s",
    "0##Assertion failed: file %1$s, line %2$d",
};
static const char *const tagcmp_texts[] = {
    "0##Syntax error in input line %1$s",
    "0##Syntax error in change line %1$s",
    "0##Syntax error in file 2 when expecting ---",
    "0##Syntax error, expected initial > in line %1$s",
    "0##Syntax error, expected initial < in line %1$s",
    "0##Diff failed",
    "0##Out of sync line numbers %1$d %2$d",
};
static const char *const diff_texts[] = {
    "0##files differ",
    "0##too many lines in file %1$s",
    "0##cannot specify -m with either -e or -f",
    "0##only one file may be -",
};

const StatusTable status_generic_table = { 0, generic_texts, sizeof generic_texts / sizeof *generic_texts };
const StatusTable status_tagcmp_table = { 1, tagcmp_texts, sizeof tagcmp_texts / sizeof *tagcmp_texts };
const StatusTable status_diff_table = { 2, diff_texts, sizeof diff_texts / sizeof *diff_texts };

static char out_of_memory_text[] = "Out of memory attempting to report an error";
Status status_out_of_memory = { 0, 8, out_of_memory_text };

Status *status_new(const StatusTable *table, Status *status, unsigned code, int error,
                   const char *letters, ...)
{
    if (status == &status_out_of_memory)
        status = nullptr;
    if (!status) {
        status = (Status *)calloc(1, sizeof *status);
        if (!status)
            return &status_out_of_memory;
    }
    status->code = (unsigned short)code;
    status->error = error;
    va_list args;
    va_start(args, letters);
    int r = status_format(table, status, letters, args);
    va_end(args);
    if (r != STATUS_FORMAT_OK) {
        free(status->text);
        free(status);
        return &status_out_of_memory;
    }
    return status;
}

unsigned status_code(const Status *status) { return status ? status->code : 0; }
int status_errno(const Status *status) { return status ? status->error : 0; }
const char *status_text(const Status *status) { return status && status->text ? status->text : ""; }

void status_free(Status *status)
{
    if (!status || status == &status_out_of_memory)
        return;
    free(status->text);
    free(status);
}

// "%<digits>$d" and "%<digits>$s" lose the digits and the "$"; any other
// "%" sequence stays as it is.
static void strip_position_markers(char *s)
{
    char *out = s;
    while (*s) {
        if (s[0] == '%' && s[1] >= '0' && s[1] <= '9') {
            const char *p = s + 1;
            while (*p >= '0' && *p <= '9')
                p++;
            if (p[0] == '$' && (p[1] == 'd' || p[1] == 's')) {
                *out++ = '%';
                *out++ = p[1];
                s = (char *)p + 2;
                continue;
            }
        }
        *out++ = *s++;
    }
    *out = '\0';
}

static char *copy_text(const char *s)
{
    size_t n = strlen(s) + 1;
    char *p = (char *)malloc(n);
    if (p)
        memcpy(p, s, n);
    return p;
}

static int format_int(char *buf, int v)
{
    char tmp[16];
    int n = 0;
    unsigned long u = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v;
    do {
        tmp[n++] = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    int len = 0;
    if (v < 0)
        buf[len++] = '-';
    while (n)
        buf[len++] = tmp[--n];
    buf[len] = '\0';
    return len;
}

// The arguments are formatted in order into the stripped text: "%s" and
// "%d" take the next argument, "%%" is one "%", anything else is copied.
int status_format(const StatusTable *table, Status *status, const char *letters, va_list args)
{
    enum { MAX_ARGS = 16 };
    const char *strings[MAX_ARGS];
    char numbers[MAX_ARGS][16];
    size_t total = 0;
    unsigned nargs = 0;
    for (const char *l = letters ? letters : ""; *l; l++) {
        if (*l != 'd' && *l != 's')
            return STATUS_FORMAT_BAD_LETTER;
        if (nargs == MAX_ARGS)
            return STATUS_FORMAT_BAD_LETTER;
        if (*l == 'd') {
            format_int(numbers[nargs], va_arg(args, int));
            strings[nargs] = numbers[nargs];
        } else {
            const char *s = va_arg(args, const char *);
            strings[nargs] = s ? s : "(null)";
        }
        total += strlen(strings[nargs]);
        nargs++;
    }

    unsigned index = status->code - table->facility * STATUS_FACILITY_SPAN;
    const char *entry = index < table->count ? table->texts[index] : "";
    const char *translated = message_text(entry);
    if (!translated)
        translated = "";
    char *pattern = copy_text(translated);
    if (!pattern)
        return STATUS_FORMAT_NO_MEMORY;
    strip_position_markers(pattern);

    char *text = (char *)malloc(total + strlen(pattern) + 1);
    if (!text) {
        free(pattern);
        return STATUS_FORMAT_NO_MEMORY;
    }
    char *out = text;
    unsigned next = 0;
    for (const char *p = pattern; *p; p++) {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next < nargs) {
            size_t n = strlen(strings[next]);
            memcpy(out, strings[next++], n);
            out += n;
            p++;
        } else if (p[0] == '%' && p[1] == '%') {
            *out++ = '%';
            p++;
        } else {
            *out++ = *p;
        }
    }
    *out = '\0';
    free(pattern);
    if (status->text != out_of_memory_text)
        free(status->text);
    status->text = text;
    return STATUS_FORMAT_OK;
}
