/* setjmp and longjmp for 32-bit x86 (cdecl).

   jmp_buf:  0 ebx   4 ecx   8 edx  12 esi  16 edi  20 ebp
            24 return address of the setjmp call
            28 esp as it is once setjmp has returned to its caller
            32 es  34 ds  36 cs  38 fs  40 gs  42 ss   (16 bits each)
            44 head of the structured-exception chain (fs:[0])

   longjmp loads no segment register.  In a flat 32-bit process ds, es and
   ss hold the same flat selectors everywhere; fs must keep addressing the
   running thread's own TEB (under Wine it is a per-thread LDT selector, so
   a saved value may name another thread's TEB); gs belongs to the host's C
   library under Wine.  The selectors are saved for the layout only.  The
   exception chain head is written back through the current fs, so a jump
   out of a handler or callback that runs inside system frames leaves the
   chain as it was at setjmp. */

    .text

    .globl _setjmp
    .def _setjmp; .scl 2; .type 32; .endef
_setjmp:
    movl 4(%esp), %eax
    movl %ebx, 0(%eax)
    movl %ecx, 4(%eax)
    movl %edx, 8(%eax)
    movl %esi, 12(%eax)
    movl %edi, 16(%eax)
    movl %ebp, 20(%eax)
    movl (%esp), %ecx
    movl %ecx, 24(%eax)
    leal 4(%esp), %ecx
    movl %ecx, 28(%eax)
    movw %es, 32(%eax)
    movw %ds, 34(%eax)
    movw %cs, 36(%eax)
    movw %fs, 38(%eax)
    movw %gs, 40(%eax)
    movw %ss, 42(%eax)
    movl %fs:0, %ecx
    movl %ecx, 44(%eax)
    movl 4(%eax), %ecx
    xorl %eax, %eax
    ret

    .globl _longjmp
    .def _longjmp; .scl 2; .type 32; .endef
_longjmp:
    movl 4(%esp), %edx
    movl 8(%esp), %eax
    testl %eax, %eax
    jnz 1f
    incl %eax
1:
    movl 44(%edx), %ecx
    movl %ecx, %fs:0
    movl 0(%edx), %ebx
    movl 12(%edx), %esi
    movl 16(%edx), %edi
    movl 20(%edx), %ebp
    movl 28(%edx), %esp
    pushl 24(%edx)
    movl 4(%edx), %ecx
    movl 8(%edx), %edx
    cld
    ret
