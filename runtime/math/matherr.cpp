// The default matherr, used by every program that does not define its own.
// It lives alone in this file so that a program's own matherr replaces it:
// the linker then never takes this member from the library.
#include <rt/math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

void put(char *buf, size_t *n, size_t cap, const char *s)
{
    while (*s && *n < cap)
        buf[(*n)++] = *s++;
}

// %g with six significant digits.
void put_g(char *buf, size_t *n, size_t cap, double v)
{
    char tmp[40];
    size_t t = 0;
    if (v != v) {
        put(buf, n, cap, "nan");
        return;
    }
    if (v < 0) {
        tmp[t++] = '-';
        v = -v;
    }
    if (v > 1.7976931348623157e308) {
        tmp[t] = 0;
        put(buf, n, cap, tmp);
        put(buf, n, cap, "inf");
        return;
    }
    int e10 = 0;
    long digits = 0;
    if (v != 0) {
        while (v >= 10)
            v /= 10, e10++;
        while (v < 1)
            v *= 10, e10--;
        digits = (long)(v * 100000 + 0.5);
        if (digits >= 1000000)
            digits /= 10, e10++;
    }
    char d[6];
    for (int i = 5; i >= 0; i--, digits /= 10)
        d[i] = (char)('0' + digits % 10);
    int nd = 6;
    bool sci = e10 < -4 || e10 >= 6;
    int point = sci ? 1 : e10 + 1;   // digits before the decimal point
    while (nd > 1 && nd > point && d[nd - 1] == '0')
        nd--;
    if (point <= 0) {
        tmp[t++] = '0';
        tmp[t++] = '.';
        for (int i = point; i < 0; i++)
            tmp[t++] = '0';
        for (int i = 0; i < nd; i++)
            tmp[t++] = d[i];
    } else {
        for (int i = 0; i < nd || i < point; i++) {
            if (i == point)
                tmp[t++] = '.';
            tmp[t++] = i < nd ? d[i] : '0';
        }
    }
    if (sci) {
        tmp[t++] = 'e';
        tmp[t++] = e10 < 0 ? '-' : '+';
        int a = e10 < 0 ? -e10 : e10;
        if (a >= 100)
            tmp[t++] = (char)('0' + a / 100);
        tmp[t++] = (char)('0' + a / 10 % 10);
        tmp[t++] = (char)('0' + a % 10);
    }
    tmp[t] = 0;
    put(buf, n, cap, tmp);
}

} // namespace

extern "C" int matherr(MathException *e)
{
    char line[200];
    size_t n = 0;
    switch (e->type) {
    case DOMAIN:
        if (strcmp(e->name, "sqrt") == 0) {
            e->retval = sqrt(-e->arg1);
            return 0;
        }
        [[fallthrough]];
    case SING:
        put(line, &n, sizeof line, "domain error in ");
        put(line, &n, sizeof line, e->name);
        put(line, &n, sizeof line, "\r\n");
        write(2, line, n);
        abort();
    case PLOSS:
        put(line, &n, sizeof line, "loss of signifance in ");
        put(line, &n, sizeof line, e->name);
        put(line, &n, sizeof line, "(");
        put_g(line, &n, sizeof line, e->arg1);
        put(line, &n, sizeof line, ") = ");
        put_g(line, &n, sizeof line, e->retval);
        put(line, &n, sizeof line, "\r\n");
        write(2, line, n);
        return 1;
    }
    return 0;
}
