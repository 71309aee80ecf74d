// Linked into a test build of the shell (build/tests/latectrlc/sh.exe):
// with ZQV_CTRLC_DELAY_MS=N in the environment the runtime's console
// control handler sleeps N ms before it acts on a Ctrl-C, as the console's
// thread does on a loaded machine, so that a foreground child killed by
// the same Ctrl-C is reaped first every time.
#include <stdlib.h>
#include <rt/signal.h>
#include <windows.h>

static unsigned long delay_ms;

static void late_delivery(void)
{
    Sleep(delay_ms);
}

namespace {
struct Install {
    Install()
    {
        const char *v = getenv("ZQV_CTRLC_DELAY_MS");
        if (!v || !*v)
            return;
        delay_ms = strtoul(v, nullptr, 10);
        console_ctrl_calls.before_delivery = late_delivery;
    }
} install;
}
