// time (the built-in form: a command vector) and times: processor times of
// the shell and its children, in the shell's time text; one or more -p
// choose plain seconds.
#include "../shell.h"
#include <string.h>
#include <sys/times.h>
#include <rt/getopt.h>
#include <rt/message.h>

namespace {

enum { TIME_TEXT = 48 };

struct Sample {
    clock_t real;
    struct tms t;
};

Sample take_sample(void)
{
    Sample s;
    s.real = times(&s.t);
    return s;
}

} // namespace

int time_builtin(int argc, char **argv)
{
    const char *usage = "1396##time [-p] command ...";
    GetoptState options = GETOPT_STATE_INIT;
    options.opterr = 0;
    int plain = 0;
    for (int c; (c = getopt_r(argc, argv, ":p", &options)) != -1;) {
        if (c != 'p')
            return builtin_usage(usage, options.optopt);
        plain++;
    }
    if (options.optind >= argc)
        return builtin_usage(usage, 0);
    Sample before = take_sample();
    int status = run_argv(argv + options.optind);
    Sample after = take_sample();
    char real[TIME_TEXT], user[TIME_TEXT], sys[TIME_TEXT];
    long user_ticks = (long)((after.t.tms_utime + after.t.tms_cutime)
                             - (before.t.tms_utime + before.t.tms_cutime));
    long sys_ticks = (long)((after.t.tms_stime + after.t.tms_cstime)
                            - (before.t.tms_stime + before.t.tms_cstime));
    stderr_hold();
    fprintf(stderr, message_text("1365##\nreal\t%s\nuser\t%s\nsys\t%s\n"),
            format_seconds((long)(after.real - before.real), real, plain),
            format_seconds(user_ticks, user, plain), format_seconds(sys_ticks, sys, plain));
    stderr_release();
    return status;
}

int times_builtin(int argc, char **argv)
{
    int plain = 0;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-p") == 0)
            plain++;
        else if (strcmp(argv[i], "--") != 0)
            return builtin_usage("1397##times [-p]", 0);
    }
    struct tms t;
    times(&t);
    char a[TIME_TEXT], b[TIME_TEXT], c[TIME_TEXT], d[TIME_TEXT];
    printf("%s\t%s\n%s\t%s\n", format_seconds((long)t.tms_utime, a, plain),
           format_seconds((long)t.tms_stime, b, plain), format_seconds((long)t.tms_cutime, c, plain),
           format_seconds((long)t.tms_cstime, d, plain));
    return builtin_output_status(0);
}
