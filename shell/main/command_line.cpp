// The shell's options: "-" turns a letter on and "+" off, "-o name" by
// name; "-" or "--" alone ends them, and so does the first other word.
#include "../shell.h"
#include "command_line.h"
#include <ctype.h>
#include <string.h>
#include <rt/message.h>
#include <rt/path.h>
#include <stdlib.h>

void shell_usage(void)
{
    fputs(message_text(MSG_USAGE), stderr);
    fflush(stderr);
    exit(1);
}

static void set_by_name(int sign, const char *name)
{
    if (!name) {
        shell_error(MSG_OPTION_NEEDS_ARGUMENT, sign);
        shell_usage();
    }
    unsigned char *byte = option_by_name(name);
    if (!byte) {
        shell_error(MSG_UNKNOWN_OPTION_NAME, name);
        shell_usage();
    }
    option_set(byte, sign == '-');
}

static void set_by_letter(int sign, int letter)
{
    unsigned char *byte = option_by_letter(letter);
    if (!byte) {
        shell_error(sign == '-' ? MSG_UNKNOWN_OPTION : MSG_UNKNOWN_PLUS_OPTION, letter);
        shell_usage();
    }
    option_set(byte, sign == '-');
}

// The letters of one argument; returns how many following arguments they
// took (for -o).
static int handle_letters(int sign, const char *letters, char **next, CommandLine *line,
                          bool *command_wanted)
{
    int taken = 0;
    for (const char *p = letters; *p; p++) {
        switch (*p) {
        case 'D':
            break;
        case 'G':
            gui_error_off++;
            break;
        case 'E':
            if (sign != '-' || !line->wordexp_allowed)
                shell_usage();
            line->wordexp = p[1] ? (unsigned char)*++p : 'E';
            break;
        case 'c':
            if (sign == '+') {
                shell_error(MSG_UNKNOWN_PLUS_OPTION, 'c');
                shell_usage();
            }
            *command_wanted = true;
            break;
        case 'o':
            set_by_name(sign, next[taken]);
            taken++;
            break;
        case 'r':
            line->restricted = sign == '-';
            break;
        case 's':
            line->read_stdin = sign == '-';
            break;
        default:
            set_by_letter(sign, (unsigned char)*p);
        }
    }
    return taken;
}

static bool restricted_name(const char *argv0)
{
    const char *base = path_base_name(argv0);
    if (base[0] == '-')
        base++;
    return tolower((unsigned char)base[0]) == 'r';
}

void parse_command_line(int argc, char **argv, CommandLine *line)
{
    memset(line, 0, sizeof *line);
    if (argv[0] && argv[0][0] == '-')
        option_set(option_by_name("login"), 1);
    line->restricted = argv[0] && restricted_name(argv[0]);
    bool command_wanted = false;
    // -E only as the whole first argument of exactly three.
    line->wordexp_allowed = argc == 3 && argv[1][0] == '-' && argv[1][1] == 'E'
                            && (!argv[1][2] || !argv[1][3]);
    int i = 1;
    while (i < argc && (argv[i][0] == '-' || argv[i][0] == '+')) {
        const char *arg = argv[i++];
        if (strcmp(arg, "-") == 0 || strcmp(arg, "--") == 0)
            break;
        i += handle_letters(arg[0], arg + 1, argv + i, line, &command_wanted);
        if (i > argc)
            shell_usage();
    }
    if (line->wordexp) {
        line->wordexp_word = argv[i];
        return;
    }
    if (command_wanted) {
        if (i >= argc) {
            shell_error(MSG_MISSING_C_COMMAND);
            shell_usage();
        }
        line->command = argv[i++];
    } else if (!line->read_stdin && i < argc) {
        line->script = argv[i++];
    }
    line->operands = argv + i;
    line->operand_count = argc - i;
}
