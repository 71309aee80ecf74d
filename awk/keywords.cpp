// The start-up symbols: the keyword table, the built-in names and the
// predefined variables with their first values.
#include "awk.h"
#include <string.h>

void install_builtins();

ValueNode *var_NF, *var_NR, *var_FNR, *var_FS, *var_RS, *var_OFS, *var_ORS, *var_OFMT,
    *var_CONVFMT, *var_SUBSEP, *var_FILENAME, *var_ARGC, *var_ARGV, *var_ENVIRON, *var_SYMTAB;

namespace {

struct KeywordRow {
    const char *name;
    int token;
};

const KeywordRow keyword_table[] = {
    { "BEGIN", T_BEGIN },       { "END", T_END },       { "break", T_BREAK },
    { "continue", T_CONTINUE }, { "for", T_FOR },       { "if", T_IF },
    { "else", T_ELSE },         { "in", T_IN },         { "next", T_NEXT },
    { "while", T_WHILE },       { "do", T_DO },         { "print", T_PRINT },
    { "printf", T_PRINTF },     { "return", T_RETURN }, { "func", T_FUNCTION },
    { "function", T_FUNCTION }, { "delete", T_DELETE }, { "exit", T_EXIT },
};

ValueNode *predefined(const char *name, const char *text, bool special)
{
    ValueNode *v = findsymbol(name, 0);
    if (text)
        assign(v, string_value(text, (int32_t)strlen(text), 0));
    else
        assign(v, int_value(0));
    if (special)
        v->flags |= VF_SPECIAL;
    return v;
}

} // namespace

// The keywords, the built-ins and the predefined variables.
void initsymbols()
{
    for (const KeywordRow &row : keyword_table) {
        ValueNode *k = new_named(row.name, strlen(row.name), T_KEYWORD);
        k->token = row.token;
        insert_symbol(k);
    }
    install_builtins();
    var_FILENAME = predefined("FILENAME", "", false);
    var_NF = predefined("NF", nullptr, true);
    var_NR = predefined("NR", nullptr, false);
    var_FS = predefined("FS", nullptr, true);
    assign(var_FS, string_value(" ", 1, 0));
    var_OFS = predefined("OFS", " ", false);
    var_ORS = predefined("ORS", "\n", false);
    var_OFMT = predefined("OFMT", "%.6g", false);
    var_CONVFMT = predefined("CONVFMT", "%.6g", false);
    var_RS = predefined("RS", nullptr, true);
    assign(var_RS, string_value("\n", 1, 0));
    var_FNR = predefined("FNR", nullptr, false);
    var_SUBSEP = predefined("SUBSEP", "\034", false);
    var_ARGC = predefined("ARGC", nullptr, true);
    var_ENVIRON = findsymbol("ENVIRON", 0);
    var_SYMTAB = findsymbol("SYMTAB", 0);
    var_ARGV = findsymbol("ARGV", 0);
}
