// The names of tokens and redirection types, as messages and traces
// print them.
#include "../shell.h"

const char *const redirection_names[6] = { "<&", "<", ">", ">>", "<>", "<<" };

static const char *const names[] = {
    "EOF", "&&", "||", "(", ")", "Newline", ";", "&", "|&", "|", ";;", "Word", "[[", "]]",
    "if", "then", "elif", "fi", "case", "esac", "for", "while", "do", "function", "select",
    "time", "in", "else", "until", "done", "{", "}", "!", "()", "Command", "Command",
    "< or >"
};

const char *token_name(int token)
{
    if (token >= 0 && token < (int)(sizeof names / sizeof names[0]))
        return names[token];
    if (token == TOK_ARITH_COMMAND)
        return "((";
    if (token == TOK_PROCESS_SUB)
        return "<(";
    return "Word";
}
