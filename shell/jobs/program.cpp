// A program the shell started without a fork is a job of one process, so
// that its status (128 + n for a signal) comes from the job code too.
#include "../shell.h"

int wait_program(long pid)
{
    job_create(0);
    const char *name = current_context && current_context->name ? current_context->name : "?";
    job_add_process(pid, name);
    return j_close();
}
