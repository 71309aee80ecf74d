// awk's handler of the math library's errors: a message with the function,
// its argument and NR, and the function's own result stands.
#include "awk.h"
#include <stdio.h>
#include <rt/math.h>
#include <rt/message.h>

extern "C" int matherr(struct MathException *e)
{
    static const char *const kinds[] = {
        "74##Unknown FP error", "75##Domain", "76##Singularity", "77##Overflow",
        "78##Underflow", "79##Total loss of precision", "80##Partial loss of precision",
    };
    int k = e->type >= DOMAIN && e->type <= PLOSS ? e->type : 0;
    fprintf(stderr, "awk: %s", message_text(kinds[k]));
    fprintf(stderr, " error in function %s(%g) at NR=%lu\n", e->name, e->arg1,
            (unsigned long)value_real(var_NR->value));
    return 1;
}
