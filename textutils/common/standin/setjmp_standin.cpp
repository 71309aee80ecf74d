// Stand-in for setjmp and longjmp until the runtime's own land (this
// library is linked after the runtime, so the runtime's win).  Layout of
// <setjmp.h>: ebx ecx edx esi edi ebp, return address, esp, then the
// selectors, then the head of the exception chain at offset 44.
asm(R"(
    .text
    .globl _setjmp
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
    movl %fs:0, %ecx
    movl %ecx, 44(%eax)
    movl 4(%eax), %ecx
    xorl %eax, %eax
    ret

    .globl _longjmp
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
    jmp *24(%edx)
)");
