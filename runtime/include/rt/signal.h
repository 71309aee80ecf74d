/* The process's signal table and the console control path behind it. */
#ifndef RT_SIGNAL_H
#define RT_SIGNAL_H

#include <rt/cdefs.h>
#include <signal.h>

RT_BEGIN
/* One per process.  The console control thread and the main thread both
   change the pending and blocked sets, so they are only changed atomically.
   The interrupted flag is interrupted_flag of the descriptor layer. */
typedef struct SignalTable {
    struct sigaction actions[NSIG];
    volatile sigset_t pending;
    volatile sigset_t blocked;
    volatile int handler_installed;   /* the console control handler is registered */
    void *volatile wakeup_event;      /* created by the console reader; null until then */
} SignalTable;

extern SignalTable signal_table;

void deliver_signals(void);
/* The bit of a signal in a set, and an atomic OR into one of the table's sets. */
sigset_t signal_bit(int sig);
void signal_set_bits(volatile sigset_t *word, sigset_t bits);
/* Sets the wake-up event, so that a console read blocked for keys returns. */
void signal_wakeup(void);
/* Drops what a forked child must not keep of the parent's signal state:
   pending signals, an unconsumed interrupt, the handler registration. */
void signal_fork_reset(void);
/* The console control handler (a PHANDLER_ROUTINE). */
int __stdcall console_ctrl_handler(unsigned long event);
/* SIGINT ignored for a moment, then handler installed with every signal
   blocked while it runs, unless SIGINT was ignored before. */
void catch_signal(sighandler_t handler);
RT_NORETURN void exit_by_signal(int sig);

/* Console Ctrl-C and Ctrl-Break events whose delivery has finished (flag
   set, handlers run), counted over the life of the process.  The console
   delivers them on a thread of its own, so a child killed by the same
   Ctrl-C can be reaped before the count moves. */
unsigned long console_interrupt_count(void);
/* Waits at most timeout_ms for the count to pass seen; nonzero when it
   has.  Returns 0 at once when no delivery can come: no console control
   handler is registered, or SIGINT is ignored. */
int console_interrupt_wait(unsigned long seen, unsigned long timeout_ms);

/* Filled only by test builds: before_delivery runs on the console control
   thread before a Ctrl-C is acted on, so that a test can make the delivery
   late. */
typedef struct ConsoleCtrlCalls {
    void (*before_delivery)(void);
} ConsoleCtrlCalls;
extern ConsoleCtrlCalls console_ctrl_calls;
RT_END

#endif
