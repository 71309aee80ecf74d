// sh: sets the shell up, reads the command line, runs the profiles and
// then the read-eval loop over a -c string, a script or standard input.
#include "../shell.h"
#include "../host/host.h"
#include "../gui/gui.h"
#include <rt/fork.h>
#include "command_line.h"
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>
#include <rt/path.h>
#include <rt/message.h>
#include "../history/history.h"

static char stderr_buffer[256];

static void open_shell_input(void)
{
    shell_input = fdopen(0, "r");
    if (shell_input)
        return;
    if (errno != EBADF) {
        shell_error(MSG_READING);
        exit(1);
    }
    shell_input = stdin;
}

static bool is_regular(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// The script operand: found as named, or along PATH with ".ksh" tried.
static FILE *open_script(const char *name, int *status)
{
    struct stat st;
    const char *path = name;
    if (stat(name, &st) != 0) {
        path = command_search(name, CL_SCRIPT | CL_PATH | 0x100, nullptr);
        if (!path) {
            shell_error(MSG_NOT_FOUND, name);
            *status = 127;
            return nullptr;
        }
    }
    char *copy = save_string(path);
    FILE *f = open_high_stream(copy, "r");
    if (!f) {
        shell_error(MSG_CANNOT_OPEN_SCRIPT, copy);
        *status = 126;
    }
    free(copy);
    return f;
}

static void choose_input(const CommandLine &line, FILE *script)
{
    InputView &in = top_context.view.input;
    char **params = line.operands;
    if (script) {
        in.kind = KIND_SCRIPT;
        in.source.stream = script;
        top_context.name = save_string(line.script);
        shell_name = (char *)top_context.name;
    } else if (line.command) {
        in.kind = KIND_COMMAND_STRING;
        in.source.string = line.command;
        if (line.operand_count > 0) {
            shell_name = line.operands[0];
            params++;
        }
    } else {
        in.kind = KIND_STDIN_TOP;
        in.source.stream = shell_input;
    }
    set_positional(params);
    if (!is_regular(0))
        in.kind |= IN_NOT_REGULAR;
    bool terminals = isatty(0) && isatty(2);
    if (terminals)
        in.kind |= IN_TERMINAL;
    if (!script && !line.command && terminals)
        option_flags[OPT_INTERACTIVE] = 1;
}

static void start_interactive_or_not(void)
{
    InputView &in = top_context.view.input;
    if (option_on(OPT_INTERACTIVE)) {
        in.kind |= IN_INTERACTIVE;
        interactive_top++;
    } else {
        option_flags[OPT_NOLOG] = 1;
        option_flags[OPT_TRACKALL] = 1;
    }
}

// At the top level: end of input ends the shell; break and continue are
// dropped; a return outside a function is an error.
[[noreturn]] static void top_loop(void)
{
    for (;;) {
        top_context.view.input.kind &= ~IN_PARSING;
        exit_status = read_eval_loop(&top_context);
        switch (control_state) {
        case CONTROL_NONE:
            if (!(top_context.view.input.kind & IN_EOF) && interactive_top)
                continue;
            interactive_top = 0;
            context_pop(&top_context);
            shell_exit(exit_status);
        case CONTROL_RETURN:
            control_state = CONTROL_NONE;
            if (!function_depth)
                fatal_error(MSG_RETURN_OUTSIDE);
            break;
        case CONTROL_BREAK:
        case CONTROL_CONTINUE:
            control_state = CONTROL_NONE;
            break;
        default:
            exit_status = control_value;
            tmout_rule(exit_status);
            control_state = CONTROL_NONE;
            if (!interactive_top) {
                context_pop(&top_context);
                shell_exit(exit_status);
            }
        }
    }
}

// What a restart in place resets before the new script runs: the shell
// keeps only what a new shell would inherit through its environment.
static void reset_for_restart(CommandLine *line)
{
    restart_count++;
    history_close();
    catalog_set_name(nullptr);
    for (int fd = 0; fd < 20; fd++)
        if (cloexec_marked(fd)) {
            cloexec_mark(fd, 0);
            close(fd);
        }
    exit_status = 0;
    traps_init(1);
    restricted_mode = 0;
    memset(option_flags, 0, sizeof option_flags);
    drop_unexported_names();
    variables_init(nullptr);
    current_context = nullptr;
    top_context = ExecContext{};
    control_state = CONTROL_NONE;
    interactive_top = 0;
    *line = CommandLine{};
    line->script = restart_path;
    int count = 0;
    while (restart_argv[count])
        count++;
    line->operands = restart_argv + (count ? 1 : 0);
    line->operand_count = count ? count - 1 : 0;
}

// From the script, -c string or standard input chosen on: run again from
// here by a restart in place.
[[noreturn]] static void run_shell(CommandLine &line)
{
    FILE *script = nullptr;
    if (line.script) {
        int status;
        script = open_script(line.script, &status);
        if (!script)
            shell_exit(status);
    }
    context_push(&top_context, CTX_INPUT | CTX_PROCESS);
    choose_input(line, script);
    if (restart_count && restart_argv[0])
        shell_name = restart_argv[0];
    interactive_startup();
    start_interactive_or_not();
    history_rows_install();
    history_run_install();
    edit_rows_install(shell_input);
    history_start_interactive();
    int jumped = setjmp(main_jump);
    if (jumped == 2) {
        reset_for_restart(&line);
        run_shell(line);
    }
    if (jumped) {
        workbuf_restore_to(0);
        traps_running = 0;
        current_context = &top_context;
        // The time-out's signal unwinds an interactive shell as an abort
        // back to the prompt, with its status in exit_status.
        if ((control_state == CONTROL_EXIT || control_state == CONTROL_ABORT) &&
            tmout_rule(exit_status))
            control_state = CONTROL_NONE;
        if (control_state == CONTROL_EXIT || !interactive_top) {
            // Popping the top level with interactive_top set jumps back here.
            interactive_top = 0;
            context_pop(&top_context);
            shell_exit(exit_status);
        }
        control_state = CONTROL_NONE;
    } else if (!restart_count) {
        run_profiles(&line);
    }
    top_loop();
}

int main(int argc, char **argv, char **envp)
{
    if (argc >= 3 && argc <= 4 && strcmp(argv[1], FORK_CHILD_FLAG) == 0)
        fork_child_resume(argv[2], argc == 4 ? argv[3] : nullptr);
    host_record_main_thread();
    open_shell_input();
    input_choose_buffering(shell_input);
    setvbuf(stderr, stderr_buffer, _IOLBF, sizeof stderr_buffer);
    if (workbuf_default_capacity < 260)
        workbuf_default_capacity = 260;
    workbuf_reset();
    traps_init(1);
    gui_install();
    jobs_init();
    register_builtins();
    executor_init();
    variables_init(envp);
    shell_name = argv[0];
    ppid_login();
    CommandLine line;
    parse_command_line(argc, argv, &line);
    if (line.wordexp)
        wordexp_service(line.wordexp, line.wordexp_word);
    win32_startup();
    if (option_on(OPT_LOGIN) && argv[0][0] != '-') {
        static char login_name[300];
        snprintf(login_name, sizeof login_name, "-%s", path_base_name(argv[0]));
        shell_name = login_name;
    }
    control_state = CONTROL_NONE;
    run_shell(line);
}
