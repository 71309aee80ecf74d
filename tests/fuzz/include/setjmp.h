/* The fuzz build calls the host's setjmp and longjmp, whose buffer is larger
   than the runtime's i386 register record; this header stands in for the
   runtime's and has room for any host's. */
#ifndef _SETJMP_H_
#define _SETJMP_H_

#include <rt/cdefs.h>

typedef struct HostJmpBuf {
    long long room[64];
} jmp_buf[1];

RT_BEGIN
/* _setjmp leaves the signal mask alone, as the runtime's setjmp does. */
int _setjmp(jmp_buf buf) __attribute__((returns_twice));
RT_NORETURN void longjmp(jmp_buf buf, int value);
RT_END
#define setjmp(buf) _setjmp(buf)

#endif
