/* The two heaps: a program links either the process heap or the shell's
   fixed-address heap (see runtime/heap). */
#ifndef RT_HEAP_H
#define RT_HEAP_H

#include <stddef.h>
#include <rt/cdefs.h>

RT_BEGIN
int heap_reserve(void);
RT_END

#endif
