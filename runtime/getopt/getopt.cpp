// The option parser over a GetoptState, and getopt over one static state
// mirrored in the usual globals.
#include <stdio.h>
#include <string.h>
#include <rt/getopt.h>
#include <rt/message.h>

char *optarg;
int optind = 1;
int opterr = 1;
int optopt;
int optplus;

static const char unknown_message[] = "613##%s: Unknown option %c%c\n";
static const char missing_message[] = "614##%s: Option %c%c argument missing\n";
static const char plus_missing_message[] = "5078##%s: Option + argument missing\n";

// Leaves the current element: the next call starts at the next one.
static void next_element(GetoptState *st)
{
    st->optind++;
    st->position = 0;
}

static const char *program_arg(char *const argv[])
{
    return argv[0] ? argv[0] : "";
}

extern "C" int getopt_r(int argc, char *const argv[], const char *options, GetoptState *st)
{
    if (!options)
        options = "";
    bool silent = options[0] == ':';
    const char *letters = options + silent;
    // A leading "+" (not "++") lets "+" elements carry options; otherwise a
    // "+" anywhere makes "+" an option of its own that takes an argument.
    bool plus_mode = letters[0] == '+' && letters[1] != '+';
    if (plus_mode)
        letters++;
    bool plus_option = !plus_mode && strchr(letters, '+');
    bool talk = !silent && st->opterr;

    st->plus = 0;
    if (st->optind <= 0) {
        st->optind = 1;
        st->position = 0;
    }
    if (st->optind >= argc)
        return -1;
    const char *e = argv[st->optind];
    if (!e)
        return -1;
    // A position left over from another element (optind moved by the caller)
    // must not run past the end of this one.
    if (st->position > 0) {
        int len = (int)strlen(e);
        if (st->position == len) {
            next_element(st);
            return getopt_r(argc, argv, options, st);
        }
        if (st->position > len)
            st->position = 0;
    }
    if (st->position == 0) {
        if (e[0] == '+') {
            if (plus_option) {
                st->optind++;
                st->optopt = '+';
                if (e[1])
                    st->optarg = (char *)e + 1;
                else if (st->optind < argc && argv[st->optind])
                    st->optarg = argv[st->optind++];
                else {
                    st->optarg = nullptr;
                    if (talk)
                        fprintf(stderr, message_text(plus_missing_message), program_arg(argv));
                    return silent ? ':' : '?';
                }
                return '+';
            }
            if (!plus_mode || !e[1])
                return -1;
        } else if (e[0] != '-') {
            return -1;
        } else if (!e[1]) {
            if (!strchr(letters, '-'))
                return -1;
            st->optind++;
            st->optopt = '-';
            st->optarg = nullptr;
            return '-';
        } else if (e[1] == '-' && !e[2]) {
            st->optind++;
            return -1;
        }
        st->position = 1;
    }
    st->plus = e[0] == '+';
    char sign = st->plus ? '+' : '-';
    int c = (unsigned char)e[st->position++];
    st->optopt = c;
    const char *hit = c && c != ':' && c != ';' ? strchr(letters, c) : nullptr;
    if (hit) {
        st->optarg = nullptr;
        if (hit[1] == ':' || hit[1] == ';') {
            const char *rest = e + st->position;
            next_element(st);
            if (*rest)
                st->optarg = (char *)rest;
            else if (hit[1] == ':') {
                if (st->optind < argc && argv[st->optind])
                    st->optarg = argv[st->optind++];
                else {
                    if (talk)
                        fprintf(stderr, message_text(missing_message), program_arg(argv), sign, c);
                    return silent ? ':' : '?';
                }
            }
        } else if (!e[st->position]) {
            next_element(st);
        }
        return c;
    }
    if (talk)
        fprintf(stderr, message_text(unknown_message), program_arg(argv), sign, c);
    if (!e[st->position])
        next_element(st);
    return '?';
}

extern "C" int getopt(int argc, char *const argv[], const char *options)
{
    static GetoptState g;
    g.optarg = optarg;
    g.optind = optind;
    g.opterr = opterr;
    g.optopt = optopt;
    g.plus = optplus;
    int r = getopt_r(argc, argv, options, &g);
    optarg = g.optarg;
    optind = g.optind;
    opterr = g.opterr;
    optopt = g.optopt;
    optplus = g.plus;
    return r;
}
