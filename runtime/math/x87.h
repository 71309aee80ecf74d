// The x87 instructions the math functions are built on, and the precision
// control around their extended-precision cores.  A core runs with 64-bit
// precision (Windows starts threads with 53-bit precision) and must not be
// inlined or analysed, so that the compiler keeps it between the control-word
// switches; its long double result is rounded to double once, by a store.
#ifndef MATH_X87_H
#define MATH_X87_H

#include <stdint.h>

namespace x87 {

constexpr unsigned short PC_MASK = 0x300;
constexpr unsigned short PC_53 = 0x200;
constexpr unsigned short PC_64 = 0x300;

inline unsigned short get_cw()
{
    unsigned short cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw) : : "memory");
    return cw;
}

inline void set_cw(unsigned short cw)
{
    __asm__ volatile("fldcw %0" : : "m"(cw) : "memory");
}

inline long double round_int(long double x)
{
    long double r;
    __asm__("frndint" : "=t"(r) : "0"(x));
    return r;
}

// 2^x - 1 for |x| <= 1.
inline long double exp2m1(long double x)
{
    long double r;
    __asm__("f2xm1" : "=t"(r) : "0"(x));
    return r;
}

// x * 2^trunc(n)
inline long double scale(long double x, long double n)
{
    long double r;
    __asm__("fscale" : "=t"(r) : "0"(x), "u"(n));
    return r;
}

// y * log2(x)
inline long double ylog2x(long double x, long double y)
{
    long double r;
    __asm__("fyl2x" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}

// atan(y / x) in the quadrant of (x, y)
inline long double atan_yx(long double y, long double x)
{
    long double r;
    __asm__("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}

inline long double sin_reduced(long double x)
{
    long double r;
    __asm__("fsin" : "=t"(r) : "0"(x));
    return r;
}

inline long double cos_reduced(long double x)
{
    long double r;
    __asm__("fcos" : "=t"(r) : "0"(x));
    return r;
}

inline long double log2e()
{
    long double r;
    __asm__("fldl2e" : "=t"(r));
    return r;
}

inline long double ln2()
{
    long double r;
    __asm__("fldln2" : "=t"(r));
    return r;
}

// The exact remainder x - trunc(x / y) * y, by partial remainders.
inline long double remainder_trunc(long double x, long double y)
{
    long double r;
    __asm__("1: fprem\n\t"
            "fnstsw %%ax\n\t"
            "sahf\n\t"
            "jp 1b"
            : "=t"(r)
            : "0"(x), "u"(y)
            : "ax", "cc");
    return r;
}

typedef long double (*Core)(long double a, long double b);

// Runs a core with 64-bit precision and rounds its result to double.
inline double extended(Core core, long double a, long double b)
{
    unsigned short cw = get_cw();
    set_cw((unsigned short)((cw & ~PC_MASK) | PC_64));
    volatile double d = (double)core(a, b);
    set_cw(cw);
    return d;
}

inline uint64_t bits(double x)
{
    uint64_t b;
    __builtin_memcpy(&b, &x, sizeof b);
    return b;
}

inline double from_bits(uint64_t b)
{
    double x;
    __builtin_memcpy(&x, &b, sizeof x);
    return x;
}

} // namespace x87

#define MATH_CORE __attribute__((noipa))

#endif
