// TMOUT: an interactive shell left waiting at its prompt is warned once
// and then ends.  The console reader raises SIGALRM when its time-out runs
// out; the signal's default action unwinds to the top level with 142,
// where the rule below decides between the warning and the end.
#include "../shell.h"
#include <rt/console.h>
#include <signal.h>

#define MSG_TIMEOUT_WARNING "1323##Timeout in 60 seconds"
#define MSG_TIMEOUT "1324##Timeout"
#define TIMEOUT_STATUS (128 + SIGALRM)
#define GRACE_SECONDS 60

// Tests fill this: under Wine the console read cannot be timed out from a
// test, and piped input never times out.
int (*read_timeout_seam)(int seconds) = set_read_timeout;

int tmout_warned;
int tmout_seconds;
static bool armed;

void tmout_arm(void)
{
    if (!tmout_warned) {
        int32_t value = 0;
        Variable *v = var_find("TMOUT");
        if (!v || var_get_number(v, 0, &value) != 0 || value < 0)
            value = 0;
        tmout_seconds = value;
    }
    if (tmout_seconds) {
        read_timeout_seam(tmout_seconds);
        armed = true;
    }
}

void tmout_cancel(void)
{
    if (!armed)
        return;
    read_timeout_seam(0);
    armed = false;
}

void tmout_line_read(void)
{
    tmout_warned = 0;
}

bool tmout_rule(int status)
{
    if (!tmout_seconds || status != TIMEOUT_STATUS)
        return false;
    if (!tmout_warned) {
        shell_error(MSG_TIMEOUT_WARNING);
        tmout_warned = 1;
        tmout_seconds = GRACE_SECONDS;
        return true;
    }
    interactive_top = 0;
    shell_error(MSG_TIMEOUT);
    shell_exit(status);
}
