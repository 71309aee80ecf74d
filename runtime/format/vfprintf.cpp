// vfprintf: the one formatting engine behind the printf family.  It walks
// the format once and stores each character straight into the stream's
// write buffer; a newline, or a full or unbuffered stream, goes through
// stream_flush_put so that line buffering and text-mode CR LF apply.
//
// This file is built twice, into two archives of its own: without the
// floating-point conversions (they print "NO FLOATS"), and with
// -DFORMAT_FLOATS for the shell and awk.  Both define only vfprintf; a
// program links exactly one of them.
#include <stdio.h>
#include <stdarg.h>
#include <string.h>
#include <locale.h>
#include <rt/stdio.h>
#include <rt/format.h>

namespace {

struct Out {
    FILE *f;
    int count;
};

inline void put(Out &o, int c)
{
    o.count++;
    FILE *f = o.f;
    if (c != '\n' && f->count < 0) {
        f->count++;
        *f->ptr++ = (unsigned char)c;
    } else {
        stream_flush_put(c & 0xFF, f);
    }
}

void put_text(Out &o, const char *s, int n)
{
    while (n-- > 0)
        put(o, (unsigned char)*s++);
}

void put_repeat(Out &o, int c, int n)
{
    while (n-- > 0)
        put(o, c);
}

struct Spec {
    bool left, plus, space, alt, zero;
    bool has_width, has_prec;
    int width, prec;
};

const char lower_digits[] = "0123456789abcdef";
const char upper_digits[] = "0123456789ABCDEF";

// Digits of v in the base, most significant first, into the end of buf;
// returns the first digit.  A 32-bit octal value has at most 11 digits.
char *unsigned_digits(unsigned long v, unsigned base, const char *table, char *end)
{
    char *p = end;
    do {
        *--p = table[v % base];
        v /= base;
    } while (v);
    return p;
}

void put_integer(Out &o, const Spec &s, char conv, unsigned long v, bool negative)
{
    char buf[16];
    char *end = buf + sizeof buf;
    unsigned base = conv == 'o' ? 8 : (conv == 'x' || conv == 'X' || conv == 'p') ? 16 : 10;
    char *digits = unsigned_digits(v, base, conv == 'X' ? upper_digits : lower_digits, end);
    int ndigits = (int)(end - digits);

    const char *prefix = "";
    if (conv == 'd' || conv == 'i') {
        if (negative)
            prefix = "-";
        else if (s.plus)
            prefix = "+";
        else if (s.space)
            prefix = " ";
    } else if (s.alt && v != 0) {
        if (conv == 'x' || conv == 'p')
            prefix = "0x";
        else if (conv == 'X')
            prefix = "0X";
    }
    int plen = (int)strlen(prefix);

    // A given precision counts digits only; without one the "0" flag fills
    // the field to the width.
    int zeros = 0;
    if (s.has_prec)
        zeros = s.prec - ndigits;
    else if (s.zero && !s.left && s.has_width)
        zeros = s.width - ndigits - plen;
    if (zeros < 0)
        zeros = 0;
    if (conv == 'o' && s.alt && v != 0 && zeros == 0)
        zeros = 1;   // the alternate octal form begins with a 0

    int field = plen + zeros + ndigits;
    int pad = s.width > field ? s.width - field : 0;
    if (!s.left)
        put_repeat(o, ' ', pad);
    put_text(o, prefix, plen);
    put_repeat(o, '0', zeros);
    put_text(o, digits, ndigits);
    if (s.left)
        put_repeat(o, ' ', pad);
}

void put_string(Out &o, const Spec &s, const char *text, int len)
{
    int pad = s.width > len ? s.width - len : 0;
    if (!s.left)
        put_repeat(o, s.zero ? '0' : ' ', pad);
    put_text(o, text, len);
    if (s.left)
        put_repeat(o, ' ', pad);
}

#ifdef FORMAT_FLOATS

// Room for every significant digit a double can have; positions beyond
// are zeros written on the fly.
constexpr int FLOAT_ROOM = 801;

struct FloatText {
    const char *digits;
    int ndigits;
    int dp;          // decimal-point position relative to the first digit
    int prec;        // digits after the point
    bool exp_form;
    int exp10;
    bool upper;
};

const char *decimal_point(int *len)
{
    const char *p = localeconv()->decimal_point;
    if (!p || !*p)
        p = ".";
    *len = (int)strlen(p);
    return p;
}

int exponent_digits(int e, char *out)
{
    if (e < 0)
        e = -e;
    char tmp[8];
    int n = 0;
    do
        tmp[n++] = (char)('0' + e % 10);
    while (e /= 10);
    if (n < 2)
        tmp[n++] = '0';
    for (int i = 0; i < n; i++)
        out[i] = tmp[n - 1 - i];
    return n;
}

int float_text_length(const FloatText &t, int point_len)
{
    int frac = t.prec > 0 ? point_len + t.prec : 0;
    if (t.exp_form) {
        char e[8];
        return 1 + frac + 2 + exponent_digits(t.exp10, e);
    }
    return (t.dp < 1 ? 1 : t.dp) + frac;
}

inline int digit_at(const FloatText &t, int i)
{
    return i >= 0 && i < t.ndigits ? t.digits[i] : '0';
}

void put_float_text(Out &o, const FloatText &t, const char *point, int point_len)
{
    if (t.exp_form) {
        put(o, digit_at(t, 0));
        if (t.prec > 0) {
            put_text(o, point, point_len);
            for (int i = 1; i <= t.prec; i++)
                put(o, digit_at(t, i));
        }
        put(o, t.upper ? 'E' : 'e');
        put(o, t.exp10 < 0 ? '-' : '+');
        char e[8];
        put_text(o, e, exponent_digits(t.exp10, e));
        return;
    }
    if (t.dp < 1) {
        put(o, '0');
        if (t.prec > 0) {
            put_text(o, point, point_len);
            // Fraction digit j (0-based) is digit j + dp of the string.
            for (int j = 0; j < t.prec; j++)
                put(o, digit_at(t, j + t.dp));
        }
        return;
    }
    for (int i = 0; i < t.dp; i++)
        put(o, digit_at(t, i));
    if (t.prec > 0) {
        put_text(o, point, point_len);
        for (int j = 0; j < t.prec; j++)
            put(o, digit_at(t, t.dp + j));
    }
}

void put_float(Out &o, const Spec &s, char conv, double v)
{
    int neg;
    int cls = float_class(v, &neg);
    if (cls != FLOAT_FINITE) {
        const char *name = cls == FLOAT_INFINITE ? "Inf" : "NaN";
        int len = 3 + (neg ? 1 : 0);
        int pad = (s.width > len && (!s.zero || s.left)) ? s.width - len : 0;
        if (!s.left)
            put_repeat(o, ' ', pad);
        if (neg)
            put(o, '-');
        put_text(o, name, 3);
        if (s.left)
            put_repeat(o, ' ', pad);
        return;
    }

    char digits[FLOAT_ROOM];
    FloatText t{};
    t.digits = digits;
    t.upper = conv == 'E' || conv == 'G';
    int prec = s.has_prec ? s.prec : 6;
    if (prec > 100000)
        prec = 100000;   // a deliberate bound: the field is written character by character
    if (conv == 'e' || conv == 'E') {
        t.ndigits = float_digits(v, prec + 1, 0, digits, FLOAT_ROOM, &t.dp, &neg);
        t.exp_form = true;
        t.prec = prec;
        t.exp10 = v == 0 ? 0 : t.dp - 1;
    } else if (conv == 'f') {
        t.ndigits = float_digits(v, prec, 1, digits, FLOAT_ROOM, &t.dp, &neg);
        if (t.ndigits == 0) {
            neg = 0;
            t.dp = -prec;
        }
        t.prec = prec;
    } else {
        if (prec == 0)
            prec = 1;
        int n = float_digits(v, prec, 0, digits, FLOAT_ROOM, &t.dp, &neg);
        int exp10 = v == 0 ? 0 : t.dp - 1;
        if (v == 0)
            t.dp = 1;
        if (exp10 < -4 || exp10 >= prec) {
            while (n > 1 && digits[n - 1] == '0')
                n--;
            t.exp_form = true;
            t.exp10 = exp10;
            t.prec = n - 1;
        } else {
            int keep = t.dp > 1 ? t.dp : 1;
            while (n > keep && digits[n - 1] == '0')
                n--;
            t.prec = n > t.dp ? n - t.dp : 0;
        }
        t.ndigits = n;
    }

    int point_len;
    const char *point = decimal_point(&point_len);
    char sign = neg ? '-' : s.plus ? '+' : s.space ? ' ' : 0;
    int len = float_text_length(t, point_len) + (sign ? 1 : 0);
    int fill = s.width > len ? s.width - len : 0;
    if (!s.left && !s.zero)
        put_repeat(o, ' ', fill);
    if (sign)
        put(o, sign);
    if (!s.left && s.zero)
        put_repeat(o, '0', fill);
    put_float_text(o, t, point, point_len);
    if (s.left)
        put_repeat(o, ' ', fill);
}

#endif

// Characters that can end a conversion specification, up to 'x'.
bool is_conversion(int c)
{
    return c && strchr("cCsSdiuoxXpneEfgG", c);
}

} // namespace

extern "C" int vfprintf(FILE *f, const char *format, va_list ap)
{
    Out o{ f, 0 };
    const unsigned char *p = (const unsigned char *)format;
    for (;;) {
        int c = *p++;
        if (!c)
            break;
        if (c != '%') {
            put(o, c);
            continue;
        }
        if (p[0] == 'd') {
            // Plain "%d", the commonest conversion: no field to lay out.
            p++;
            int v = va_arg(ap, int);
            char buf[12];
            char *end = buf + sizeof buf;
            unsigned long m = v < 0 ? 0ul - (unsigned long)v : (unsigned long)v;
            char *d = unsigned_digits(m, 10, lower_digits, end);
            if (v < 0)
                *--d = '-';
            put_text(o, d, (int)(end - d));
            continue;
        }

        Spec s{};
        bool in_prec = false;
        int conv;
        for (;;) {
            conv = *p++;
            if (!conv) {
                p--;
                break;
            }
            if (conv == '-')
                s.left = true;
            else if (conv == '+')
                s.plus = true;
            else if (conv == ' ')
                s.space = true;
            else if (conv == '#')
                s.alt = true;
            else if (conv == '.') {
                in_prec = true;
                s.has_prec = true;
                s.prec = 0;
            } else if (conv == '0' && !in_prec && !s.has_width)
                s.zero = true;
            else if (conv >= '0' && conv <= '9') {
                int n = conv - '0';
                while (*p >= '0' && *p <= '9') {
                    if (n < 100000000)
                        n = n * 10 + (*p - '0');
                    p++;
                }
                if (in_prec)
                    s.prec = n;
                else {
                    s.width = n;
                    s.has_width = true;
                }
            } else if (conv == '*') {
                int n = va_arg(ap, int);
                if (in_prec) {
                    // A negative precision counts as none.
                    s.prec = n;
                    s.has_prec = n >= 0;
                } else {
                    // A negative width left-justifies.
                    if (n < 0) {
                        s.left = true;
                        n = n == (-2147483647 - 1) ? 2147483647 : -n;
                    }
                    s.width = n;
                    s.has_width = true;
                }
            } else if (conv == 'h' || conv == 'l' || conv == 'L')
                ;
            else
                break;
        }
        if (!conv)
            break;
        if (s.width > 100000000)
            s.width = 100000000;
        if (!is_conversion(conv)) {
            put(o, conv);
            continue;
        }
        switch (conv) {
        case 'c':
        case 'C': {
            char ch = (char)va_arg(ap, int);
            put_string(o, s, &ch, 1);
            break;
        }
        case 's':
        case 'S': {
            const char *str = va_arg(ap, const char *);
            if (!str)
                str = "(null)";
            int len = 0;
            if (s.has_prec)
                while (len < s.prec && str[len])
                    len++;
            else
                len = (int)strlen(str);
            put_string(o, s, str, len);
            break;
        }
        case 'd':
        case 'i': {
            long v = va_arg(ap, long);
            put_integer(o, s, (char)conv, v < 0 ? 0ul - (unsigned long)v : (unsigned long)v, v < 0);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            put_integer(o, s, (char)conv, va_arg(ap, unsigned long), false);
            break;
        case 'p':
            put_integer(o, s, 'p', (unsigned long)va_arg(ap, void *), false);
            break;
        case 'n':
            *va_arg(ap, int *) = o.count;
            break;
        default: {   // e E f g G
            double v = va_arg(ap, double);
#ifdef FORMAT_FLOATS
            put_float(o, s, (char)conv, v);
#else
            (void)v;
            put_text(o, "NO FLOATS", 9);
#endif
            break;
        }
        }
    }
    // The count, or -1 when the stream's output has failed.
    return (f->flags & F_ERR) ? -1 : o.count;
}
