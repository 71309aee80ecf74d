/* The option parser: POSIX getopt with "+" options (a leading "+" in the
   option string) and optional attached arguments (a letter followed by ";"). */
#ifndef RT_GETOPT_H
#define RT_GETOPT_H

#include <unistd.h>
#include <rt/cdefs.h>

RT_BEGIN
typedef struct GetoptState {
    char *optarg;    /* argument of the last option, or NULL */
    int optind;      /* next element of argv; 0 restarts at 1 */
    int opterr;      /* print messages when non-zero */
    int optopt;      /* the last option character examined */
    int position;    /* next character inside argv[optind]; 0 before entering it */
    int plus;        /* the option came in an element beginning with "+" */
} GetoptState;

/* A fresh state: GetoptState s = GETOPT_STATE_INIT; */
#define GETOPT_STATE_INIT { 0, 1, 1, 0, 0, 0 }

int getopt_r(int argc, char *const argv[], const char *options, GetoptState *state);

extern int optplus;   /* getopt's plus flag of the last option */
RT_END

#endif
