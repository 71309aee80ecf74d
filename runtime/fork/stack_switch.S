/* fork_on_stack(top, fn, arg): continues on another stack by calling
   fn(arg) with the stack pointer at top; fn never returns.  The frame
   pointer is cleared so that nothing walks back onto the stack left. */

    .text
    .globl _fork_on_stack
    .def _fork_on_stack; .scl 2; .type 32; .endef
_fork_on_stack:
    movl 4(%esp), %eax
    movl 8(%esp), %ecx
    movl 12(%esp), %edx
    movl %eax, %esp
    xorl %ebp, %ebp
    pushl %edx
    pushl $0
    jmp *%ecx
