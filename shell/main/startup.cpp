// What a shell runs before its input: the login profiles, the ENV file, and
// the scripts they name, each in an input context of its own.
#include "../shell.h"
#include "command_line.h"
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/path.h>

#define MSG_NO_HOME "1358##no HOME directory"
#define MSG_CANNOT_CHANGE_HOME "5332##cannot change to HOME directory"


int run_script_stream(FILE *stream, const char *name)
{
    ExecContext *context = (ExecContext *)check_alloc(calloc(1, sizeof *context));
    context_push(context, CTX_INPUT);
    InputView &in = context->view.input;
    in.kind = KIND_SCRIPT;
    in.source.stream = stream;
    in.lex_flags = CTXL_HEAP;
    context->name = save_string(name);
    int status = read_eval_loop(context);
    if (control_state == CONTROL_RETURN) {
        control_state = CONTROL_NONE;
        status = exit_status = control_value;
    }
    free((void *)context->name);
    context->name = nullptr;
    context_pop(context);
    return status;
}

int run_script_file(const char *path)
{
    FILE *f = open_high_stream(path, "r");
    if (!f) {
        shell_error(MSG_CANNOT_OPEN_SCRIPT, path);
        return 126;
    }
    return run_script_stream(f, path);
}

static void run_if_present(const char *path)
{
    if (access(path, F_OK) == 0)
        run_script_file(path);
}

static const char *variable_text(const char *name)
{
    Variable *v = var_find(name);
    const char *text = v ? var_text(v, 0) : var_unset_text;
    return text_is_unset(text) ? nullptr : text;
}

static void login_profiles(void)
{
    char *system_profile = save_string(rootdir_path("/etc/profile"));
    run_if_present(system_profile);
    free(system_profile);
    const char *home = variable_text("HOME");
    if (!home || !*home) {
        shell_error(MSG_NO_HOME);
    } else if (chdir(home) != 0) {
        shell_error(MSG_CANNOT_CHANGE_HOME);
    }
    if (option_on(OPT_PRIVILEGED) || !home || !*home)
        return;
    char *profile = path_join(home, "profile");
    if (profile)
        run_if_present(profile);
    free(profile);
}

static void environment_file(void)
{
    const char *name = option_on(OPT_PRIVILEGED) ? "/etc/suid_profile" : variable_text("ENV");
    if (!name || !*name)
        return;
    char *expanded;
    if (option_on(OPT_PRIVILEGED)) {
        expanded = save_string(name);
    } else {
        unsigned char nounset = option_flags[OPT_NOUNSET];
        option_flags[OPT_NOUNSET] = 0;
        ExpansionResult x;
        char *text = save_string(name);
        expanded = save_string(expand_string(&x, text, 0));
        expansion_free(&x);
        free(text);
        option_flags[OPT_NOUNSET] = nounset;
    }
    if (*expanded)
        run_if_present(expanded);
    free(expanded);
}

void run_profiles(const CommandLine *line)
{
    errexit_suppressed++;
    if (option_on(OPT_LOGIN))
        login_profiles();
    environment_file();
    errexit_suppressed--;
    restricted_mode = line->restricted;
}
