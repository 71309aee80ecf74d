// The console entry point, exit and _exit, atexit and the hooks.
#include <stdlib.h>
#include <rt/startup.h>
#include <windows.h>

ExitHook exit_hook;
VoidHook atexit_hook;
VoidHook stdio_exit_hook;
PremainHook premain_hook;

void empty_exit_hook(int) {}

// The atexit stack: filled from the top down.
enum { ATEXIT_SLOTS = 32 };
static void (*atexit_stack[ATEXIT_SLOTS])(void);
static int atexit_top = ATEXIT_SLOTS;   // index of the last filled slot

static void atexit_runner(void)
{
    while (atexit_top < ATEXIT_SLOTS) {
        void (*fn)(void) = atexit_stack[atexit_top];
        atexit_stack[atexit_top++] = nullptr;   // released before the call
        fn();
    }
}

extern "C" int atexit(void (*fn)(void))
{
    atexit_hook = atexit_runner;
    if (atexit_top == 0)
        return -1;
    atexit_stack[--atexit_top] = fn;
    return 0;
}

extern "C" void exit(int status)
{
    if (atexit_hook)
        atexit_hook();
    if (stdio_exit_hook)
        stdio_exit_hook();
    _exit(status & 255);
}

extern "C" void _exit(int status)
{
    if (exit_hook)
        exit_hook(status);
    ExitProcess((UINT)status);
    __builtin_unreachable();
}

// A raw structured-exception frame around _main: on an unhandled exception the
// system's filter has its say first, then the process ends with the code.
struct SehFrame {
    SehFrame *prev;
    void *handler;
};

enum { EXCEPTION_UNWINDING_FLAGS = 6 };   // EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND

extern "C" EXCEPTION_DISPOSITION __cdecl entry_exception_handler(
    EXCEPTION_RECORD *rec, void *, CONTEXT *ctx, void *)
{
    if (rec->ExceptionFlags & EXCEPTION_UNWINDING_FLAGS)
        return ExceptionContinueSearch;
    // An overflow leaves only the page or so below the old guard page: too
    // little for the system's filter, which under Wine then ends the process
    // with 0 as if it had succeeded, or for the exit hooks and the libraries'
    // detach routines.  The process ends with the code at once.
    if (rec->ExceptionCode == EXCEPTION_STACK_OVERFLOW)
        TerminateProcess(GetCurrentProcess(), EXCEPTION_STACK_OVERFLOW);
    EXCEPTION_POINTERS ptrs = { rec, ctx };
    LONG verdict = UnhandledExceptionFilter(&ptrs);
    if (verdict == EXCEPTION_CONTINUE_EXECUTION)
        return ExceptionContinueExecution;
    _exit((int)rec->ExceptionCode);
}

extern "C" void startup_in_exception_frame(void)
{
    SehFrame frame;
    frame.handler = (void *)entry_exception_handler;
    asm volatile("movl %%fs:0, %0" : "=r"(frame.prev));
    asm volatile("movl %0, %%fs:0" : : "r"(&frame) : "memory");
    _main();
}

extern "C" void console_program_entry(void)
{
    exit_hook = empty_exit_hook;
    startup_in_exception_frame();
}

// GCC calls __main at the start of main to run static constructors.
typedef void (*CtorFn)(void);
extern "C" CtorFn __CTOR_LIST__[];

extern "C" void __main(void)
{
    static bool done;
    if (done)
        return;
    done = true;
    unsigned long n = (unsigned long)__CTOR_LIST__[0];
    if (n == (unsigned long)-1)
        for (n = 0; __CTOR_LIST__[n + 1]; n++)
            ;
    for (unsigned long i = n; i >= 1; i--)
        __CTOR_LIST__[i]();
}
