/* Double-precision math functions.  Errors go through the System V matherr
   scheme of rt/math.h. */
#ifndef _MATH_H_
#define _MATH_H_

#include <rt/cdefs.h>

#define HUGE_VAL (__builtin_huge_val())
#define M_PI 3.14159265358979323846
#define M_E 2.7182818284590452354

RT_BEGIN
double sqrt(double x);
double exp(double x);
double log(double x);
double pow(double x, double y);
double sin(double x);
double cos(double x);
double atan(double x);
double atan2(double y, double x);
double fmod(double x, double y);
double ldexp(double x, int n);
double frexp(double x, int *e);
double modf(double x, double *ip);
double floor(double x);
double ceil(double x);
double fabs(double x);
RT_END

#endif
