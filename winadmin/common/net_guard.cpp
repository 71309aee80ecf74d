// The frame that turns an unimplemented network function into a status.
// Wine's library exports some functions as stubs that raise an exception
// when called; on Windows the frame never sees one.
#include "netapi.h"
#include <setjmp.h>
#include <windows.h>

// The exception Wine raises for a function it does not implement.
enum : DWORD { STUB_EXCEPTION = 0x80000100 };
enum { UNWINDING_FLAGS = EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND };

static EXCEPTION_DISPOSITION __cdecl guard_handler(EXCEPTION_RECORD *record, void *frame, CONTEXT *,
                                                   void *)
{
    if ((record->ExceptionFlags & UNWINDING_FLAGS) || record->ExceptionCode != STUB_EXCEPTION)
        return ExceptionContinueSearch;
    // The jump restores the handler chain as it was before the frame.
    longjmp(*((NetGuard *)frame)->jump, 1);
}

void net_guard_push(NetGuard *guard, jmp_buf *jump)
{
    guard->handler = (void *)guard_handler;
    guard->jump = jump;
    asm volatile("movl %%fs:0, %0" : "=r"(guard->prev));
    asm volatile("movl %0, %%fs:0" : : "r"(guard) : "memory");
}

void net_guard_pop(NetGuard *guard)
{
    asm volatile("movl %0, %%fs:0" : : "r"(guard->prev) : "memory");
}
