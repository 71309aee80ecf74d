/* Math errors, System V style: a failing function offers a MathException to
   matherr; when matherr returns 0 the runtime writes "<KIND> error in math
   function <name>" to descriptor 2 and sets errno (EDOM for DOMAIN and SING,
   ERANGE otherwise).  A program replaces the default matherr by defining its
   own. */
#ifndef RT_MATH_H
#define RT_MATH_H

#include <math.h>

#define DOMAIN 1
#define SING 2
#define OVERFLOW 3
#define UNDERFLOW 4
#define TLOSS 5
#define PLOSS 6

struct MathException {
    int type;
    const char *name;
    double arg1;
    double arg2;       /* arg1 again for one-argument functions */
    double retval;     /* what the function returns; matherr may change it */
};

RT_BEGIN
int matherr(struct MathException *e);
/* The error path shared by the math functions: gives the value to return. */
double math_error(int type, const char *name, double arg1, double arg2, double retval);
RT_END

#endif
