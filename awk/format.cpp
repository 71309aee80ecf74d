// printf and sprintf: the format cut into one small format per
// conversion, each handed with its argument to the runtime's formatter.
// The text of sprintf grows as the conversions need, however wide.
#include "awk.h"
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// Where the output goes: a stream, or text built in the temporaries.
struct Sink {
    FILE *stream;
    char *text;
    size_t len, room;

    void reserve(size_t more)
    {
        if (len + more + 1 <= room)
            return;
        size_t grown = room * 2 > len + more + 1 ? room * 2 : len + more + 1;
        char *bigger = temp_alloc(grown);
        memcpy(bigger, text, len);
        text = bigger;
        room = grown;
    }
    void put(const char *s, size_t n)
    {
        if (stream) {
            fwrite(s, 1, n, stream);
            return;
        }
        reserve(n);
        memcpy(text + len, s, n);
        len += n;
        text[len] = 0;
    }
    void format(const char *fmt, ...)
    {
        va_list ap;
        if (stream) {
            va_start(ap, fmt);
            vfprintf(stream, fmt, ap);
            va_end(ap);
            return;
        }
        va_start(ap, fmt);
        int n = vsnprintf(text + len, room - len, fmt, ap);
        va_end(ap);
        if (n < 0)
            return;
        if ((size_t)n >= room - len) {
            reserve((size_t)n);
            va_start(ap, fmt);
            vsnprintf(text + len, room - len, fmt, ap);
            va_end(ap);
        }
        len += (size_t)n;
    }
};

TreeNode *next_argument(TreeNode **args)
{
    if (!*args)
        awkerror(ERR_PLAIN, "49##insufficient arguments to printf or sprintf");
    TreeNode *a = (*args)->left;
    *args = (*args)->right;
    return a;
}

// The conversion that letter ends: 'd' for integers, 'f' for doubles, the
// letter itself for c and s, 0 for none.
char conversion_class(char c)
{
    if (c && strchr("diouxXDOU", c))
        return 'd';
    if (c && strchr("eEfFgG", c))
        return 'f';
    if (c == 'c' || c == 's')
        return c;
    return 0;
}

// The characters between % and its letter: flags, width, precision, size.
bool is_modifier_char(char c)
{
    return c && strchr("-+ #0123456789.*hlL", c);
}

// %D, %O, %U and %F are the same as %d, %o, %u and %f.
char plain_letter(char c)
{
    return c == 'D' ? 'd' : c == 'O' ? 'o' : c == 'U' ? 'u' : c == 'F' ? 'f' : c;
}

void convert(Sink &out, char *small, size_t n, char letter, TreeNode **args)
{
    switch (conversion_class(letter)) {
    case 'd': {
        small[n++] = 'l';
        small[n++] = plain_letter(letter);
        small[n] = 0;
        out.format(small, (long)value_int(exprreduce(next_argument(args))));
        return;
    }
    case 'f':
        small[n++] = plain_letter(letter);
        small[n] = 0;
        out.format(small, value_real(exprreduce(next_argument(args))));
        return;
    case 'c': {
        Value v = exprreduce(next_argument(args));
        int code;
        if (v.flags & VF_NUMERIC) {
            code = value_int(v) & 0xFF;
        } else {
            int32_t len;
            const char *t = value_text(v, &len);
            code = len ? (unsigned char)t[0] : 0;
        }
        small[n++] = 'c';
        small[n] = 0;
        out.format(small, code);
        return;
    }
    default: {
        int32_t len;
        const char *t = value_text(exprreduce(next_argument(args)), &len);
        small[n++] = 's';
        small[n] = 0;
        out.format(small, t);
        return;
    }
    }
}

} // namespace

Value formatprintf(TreeNode *args, FILE *stream)
{
    Value fv = stable(exprreduce(next_argument(&args)));
    int32_t flen;
    const char *fmt = value_text(fv, &flen);
    Sink out = { stream, nullptr, 0, 0 };
    if (!stream) {
        out.room = (size_t)flen + 2048;
        out.text = temp_alloc(out.room);
        out.text[0] = 0;
    }
    const char *p = fmt, *end = fmt + flen;
    while (p < end) {
        if (*p != '%') {
            const char *q = p;
            while (q < end && *q != '%')
                q++;
            out.put(p, (size_t)(q - p));
            p = q;
            continue;
        }
        if (p + 1 < end && p[1] == '%') {
            out.put("%", 1);
            p += 2;
            continue;
        }
        // The small format: flags, digits and '.', each '*' replaced by the
        // digits of the next argument, size letters l and L dropped.  Any
        // other character ends the conversion, kept as text (a % begins the
        // next one): copied into the small format it would reach the
        // formatter as a conversion of its own (%n writing through the
        // argument, %p reading it as a pointer).
        const char *start = p++;
        size_t room = (size_t)(end - start) + 32;
        char *small = temp_alloc(room + 16);
        size_t n = 0;
        small[n++] = '%';
        while (p < end && !conversion_class(*p)) {
            if (*p == '*') {
                int32_t w = value_int(exprreduce(next_argument(&args)));
                char digits[16];
                int k = snprintf(digits, sizeof digits, "%ld", (long)w);
                if (n + (size_t)k + 16 > room) {
                    char *bigger = temp_alloc(room * 2 + (size_t)k + 16);
                    memcpy(bigger, small, n);
                    small = bigger;
                    room = room * 2 + (size_t)k;
                }
                memcpy(small + n, digits, (size_t)k);
                n += (size_t)k;
            } else if (!is_modifier_char(*p)) {
                break;
            } else if (*p != 'l' && *p != 'L') {
                small[n++] = *p;
            }
            p++;
        }
        if (p < end && !conversion_class(*p)) {
            out.put(start, (size_t)(p - start));
            continue;
        }
        if (p >= end) {
            // No conversion letter before the end: the text stands as it is.
            out.put(start, (size_t)(end - start));
            break;
        }
        convert(out, small, n, *p++, &args);
    }
    if (stream)
        return int_value(0);
    return string_value(out.text, (int32_t)out.len, 0);
}
