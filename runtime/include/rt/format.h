/* Digit generation for the floating-point conversions. */
#ifndef RT_FORMAT_H
#define RT_FORMAT_H

#include <rt/cdefs.h>

#define ECVT_BUFFER 307   /* at most 306 digit positions and a NUL */

RT_BEGIN
/* Correctly rounded decimal digits of |value| (round half to even on exact
   ties).  mode_fixed 0: `count` significant digits; 1: `count` digits after
   the decimal point.  Writes at most `room` - 1 digits and a NUL into buf,
   stores the decimal-point position (relative to the first digit) and the
   sign, and returns the number of digits written.  Positions past the
   exact expansion are zeros and are not stored when they do not fit. */
int float_digits(double value, int count, int mode_fixed, char *buf, int room,
                 int *decimal_point, int *negative);

/* IEEE 754 class of a double; *negative gets the sign bit. */
enum { FLOAT_FINITE = 0, FLOAT_INFINITE = 1, FLOAT_NAN = 2 };
int float_class(double value, int *negative);

char *ecvt(double value, int digits, int *decimal_point, int *negative);
char *fcvt(double value, int decimals, int *decimal_point, int *negative);
char *gcvt(double value, int digits, char *buffer);
RT_END

#endif
