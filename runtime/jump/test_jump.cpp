// setjmp and longjmp: the returned value, callee-saved registers across a
// deep unwind, and the structured-exception chain after a jump out of a
// handler that the system called.
#include "check.h"
#include <setjmp.h>
#include <string.h>

static jmp_buf value_buf;

static void jump_with(int v) { longjmp(value_buf, v); }

static void test_values(void)
{
    static const struct { int given, want; } cases[] = {
        { 0, 1 }, { 1, 1 }, { 5, 5 }, { -1, -1 }, { 0x7fffffff, 0x7fffffff },
    };
    for (auto &c : cases) {
        volatile int rounds = 0;
        int r = setjmp(value_buf);
        rounds++;
        if (r == 0) {
            jump_with(c.given);
            CHECK(false);   // not reached
        }
        CHECK_EQ(r, c.want);
        CHECK_EQ(rounds, 2);
    }
}

// ---- callee-saved registers ---------------------------------------------------

extern "C" void deep_dive(jmp_buf buf, int depth);
// Loads known values into ebx, esi, edi and ebp, calls setjmp, then
// deep_dive; when setjmp returns again it returns a mask of the registers
// that lost their values (1 ebx, 2 esi, 4 edi, 8 ebp).
extern "C" int registers_survive(jmp_buf buf);
asm(R"(
    .text
    .globl _registers_survive
_registers_survive:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $12, %esp
    movl $0x11111111, %ebx
    movl $0x22222222, %esi
    movl $0x33333333, %edi
    movl $0x44444444, %ebp
    movl 32(%esp), %eax
    movl %eax, (%esp)
    call _setjmp
    testl %eax, %eax
    jnz 2f
    movl 32(%esp), %eax
    movl %eax, (%esp)
    movl $200, 4(%esp)
    call _deep_dive
2:
    xorl %eax, %eax
    cmpl $0x11111111, %ebx
    je 3f
    orl $1, %eax
3:  cmpl $0x22222222, %esi
    je 4f
    orl $2, %eax
4:  cmpl $0x33333333, %edi
    je 5f
    orl $4, %eax
5:  cmpl $0x44444444, %ebp
    je 6f
    orl $8, %eax
6:  addl $12, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

extern "C" void deep_dive(jmp_buf buf, int depth)
{
    volatile char pad[64];
    memset((char *)pad, depth, sizeof pad);
    if (depth > 0) {
        deep_dive(buf, depth - 1);
        pad[0]++;
        return;
    }
    asm volatile("movl $0xdead0001, %%ebx\n\tmovl $0xdead0002, %%esi\n\tmovl $0xdead0003, %%edi"
                 : : : "ebx", "esi", "edi");
    longjmp(buf, 7);
}

static void test_registers(void)
{
    test_case("callee-saved registers");
    jmp_buf buf;
    CHECK_EQ(registers_survive(buf), 0);
    test_case(nullptr);
}

// ---- the structured-exception chain ---------------------------------------------

struct SehFrame {
    SehFrame *prev;
    void *handler;
};

static SehFrame *seh_head(void)
{
    SehFrame *p;
    asm volatile("movl %%fs:0, %0" : "=r"(p));
    return p;
}

static jmp_buf fault_buf;
static int handler_calls;

// Called by the system's exception dispatcher, on top of its own frames.
extern "C" int __cdecl recover_handler(void *record, void *frame, void *context, void *dispatcher)
{
    const unsigned long *rec = (const unsigned long *)record;
    if (rec[1] & 6)   // unwinding: not ours to handle
        return 1;
    handler_calls++;
    longjmp(fault_buf, 1);
}

static void __attribute__((noinline)) fault_inside_frame(volatile int *where)
{
    SehFrame frame = { seh_head(), (void *)recover_handler };
    asm volatile("movl %0, %%fs:0" : : "r"(&frame) : "memory");
    *where = 1;   // an access violation: the dispatcher calls recover_handler
    asm volatile("movl %0, %%fs:0" : : "r"(frame.prev) : "memory");
}

static void test_exception_chain(void)
{
    test_case("exception chain");
    SehFrame *before = seh_head();
    for (int round = 0; round < 3; round++) {
        if (setjmp(fault_buf) == 0)
            fault_inside_frame((volatile int *)16);
        CHECK(seh_head() == before);
    }
    CHECK_EQ(handler_calls, 3);

    // A frame registered by calls that a jump abandons.
    jmp_buf buf;
    static SehFrame dangling;
    if (setjmp(buf) == 0) {
        dangling.prev = seh_head();
        dangling.handler = (void *)recover_handler;
        asm volatile("movl %0, %%fs:0" : : "r"(&dangling) : "memory");
        longjmp(buf, 1);
    }
    CHECK(seh_head() == before);
    test_case(nullptr);
}

int main(int, char **, char **)
{
    test_values();
    test_registers();
    test_exception_chain();
    return check_summary();
}
