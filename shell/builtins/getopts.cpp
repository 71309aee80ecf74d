// getopts: one option per call over the positional parameters or the given
// words, with its own parser state that survives between calls and starts
// again when OPTIND is set to 1.
#include "../shell.h"
#include <string.h>
#include <rt/getopt.h>

namespace {

const char usage_text[] = "1384##getopts opts name [arg ...]";

GetoptState state = GETOPT_STATE_INIT;
bool restart_wanted;
bool setting_optind;     // getopts' own assignment of OPTIND is no restart

void note_restart(void)
{
    if (!setting_optind)
        restart_wanted = true;
}

void set_optind(int value)
{
    setting_optind = true;
    var_set_number(var_lookup("OPTIND", 0), 0, value);
    setting_optind = false;
}

struct Target {
    Variable *variable;
    int32_t index;
};

// The name operand as a variable, or none when it is no identifier: a
// special parameter or a malformed name is never created as a variable.
bool resolve_target(const char *name, Target *t)
{
    int kind = PK_PLAIN;
    t->index = 0;
    t->variable = nullptr;
    if (!environment_name_ok(name, strlen(name)))
        return false;
    t->variable = resolve_parameter(name, RP_IDENTIFIER, 0, &t->index, &kind);
    return t->variable && kind != PK_STAR && kind != PK_AT && t->variable != positional_var;
}

// name := text; false when the assignment is refused.
bool assign(const Target *t, const char *text)
{
    return var_store(t->variable, t->index, element_new_text(t->index, text)) == 0;
}

int next_option(const Target *name, const char *opts, int argc, char **argv)
{
    Variable *optarg = var_lookup("OPTARG", 0);
    var_unset(optarg);
    if (restart_wanted) {
        state.optind = 1;
        state.position = 0;
        restart_wanted = false;
    }
    bool silent = opts[0] == ':';
    state.opterr = !silent;
    int c = getopt_r(argc, argv, opts, &state);
    int status = 0;
    char text[3] = { 0, 0, 0 };
    if (c == -1) {
        text[0] = '?';
        assign(name, text);
        status = 1;
    } else if (c == '?' || c == ':') {
        text[0] = (char)c;
        if (silent) {
            char letter[2] = { (char)state.optopt, 0 };
            var_set_text(optarg, 0, letter);
        }
        if (!assign(name, text))
            status = 1;
    } else {
        text[0] = state.plus ? '+' : (char)c;
        text[1] = state.plus ? (char)c : 0;
        if (!assign(name, text))
            status = 1;
        else if (state.optarg)
            var_set_text(optarg, 0, state.optarg);
    }
    set_optind(state.optind);
    return status;
}

} // namespace

int getopts_builtin(int argc, char **argv)
{
    variable_seams.getopts_restart = note_restart;
    int first = 1;
    if (first < argc && strcmp(argv[first], "--") == 0)
        first++;
    else if (first < argc && argv[first][0] == '-' && argv[first][1])
        return builtin_usage(usage_text, argv[first][1] == '?' ? 0 : argv[first][1]);
    if (argc - first < 2)
        return builtin_usage(usage_text, 0);
    const char *opts = argv[first];
    Target name;
    if (!resolve_target(argv[first + 1], &name)) {
        shell_error("1354##\"%s\" is not an identifier", argv[first + 1]);
        return 1;
    }
    if (argc - first > 2) {
        // The word before the arguments stands where $0 stands.
        return next_option(&name, opts, argc - first - 1, argv + first + 1);
    }
    char **positional = var_element_vector(positional_var);
    int count = 0;
    while (positional[count])
        count++;
    return next_option(&name, opts, count, positional);
}
