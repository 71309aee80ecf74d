#ifndef _SETJMP_H_
#define _SETJMP_H_

#include <rt/cdefs.h>

/* ebx, ecx, edx, esi, edi, ebp, return address, esp (32 bits each), then the
   selectors es, ds, cs, fs, gs, ss (16 bits each), then the head of the
   structured-exception chain. */
typedef struct JmpBufRecord {
    unsigned long regs[8];
    unsigned short seg[6];
    unsigned long seh;
} jmp_buf[1];

RT_BEGIN
int setjmp(jmp_buf buf) __attribute__((returns_twice));
RT_NORETURN void longjmp(jmp_buf buf, int value);
RT_END

#endif
