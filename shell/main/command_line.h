// The shell's command line: options, the input it names, and the usage.
#ifndef SHELL_MAIN_COMMAND_LINE_H
#define SHELL_MAIN_COMMAND_LINE_H

struct CommandLine {
    const char *command;     // the -c string, or null
    const char *script;      // the script operand, or null
    char **operands;         // what follows the command or script
    int operand_count;
    int read_stdin;          // -s
    int restricted;
    int wordexp;             // -E: the service's mode letter, or 0 for none
    const char *wordexp_word;
    bool wordexp_allowed;
};

// Parses argv; a usage error is reported and ends the shell with status 1.
void parse_command_line(int argc, char **argv, CommandLine *line);
[[noreturn]] void shell_usage(void);
// The login profiles and the ENV file; the restricted setting takes effect
// after them.
void run_profiles(const CommandLine *line);
// Writes each word the word expands to, NUL after each, and exits.
[[noreturn]] void wordexp_service(int mode, const char *word);

#endif
