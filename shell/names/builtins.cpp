// The built-in commands' rows and the default aliases, entered at start-up.
#include "../shell.h"

const BuiltinRow builtin_rows[BUILTIN_ROWS] = {
    { "U[", test_builtin },         { "R[[", conditional_builtin }, { "S:", colon_builtin },
    { "S.", dot_builtin },          { "Ralias", alias_builtin },    { "Sbreak", break_continue_builtin },
    { "Rcd", cd_builtin },          { "Rcommand", command_builtin }, { "Scontinue", break_continue_builtin },
    { "Uecho", print_builtin },     { "Seval", eval_builtin },      { "Sexec", exec_builtin },
    { "Sexit", exit_builtin },      { "Sexport", typeset_builtin }, { "Rfalse", true_false_builtin },
    { "Rfc", fc_builtin },          { "Rhist", fc_builtin },        { "Rgetopts", getopts_builtin },
    { "Rjobs", jobs_builtin },      { "Rkill", kill_builtin },      { "Rlet", let_builtin },
    { "Rlogin", exec_builtin },     { "Rnewgrp", exec_builtin },    { "Rprint", print_builtin },
    { "Uprintf", printf_builtin },  { "Upwd", pwd_builtin },        { "Rread", read_builtin },
    { "Sreadonly", typeset_builtin }, { "Sreturn", return_builtin }, { "Sset", set_builtin },
    { "Sgset", gset_builtin },      { "Sgvar", gvar_builtin },      { "Sghist", ghist_builtin },
    { "Sshift", shift_builtin },    { "Utest", test_builtin },      { "Utime", time_builtin },
    { "Rtimes", times_builtin },    { "Strap", trap_builtin },      { "Rtrue", true_false_builtin },
    { "Rtype", command_builtin },   { "Stypeset", typeset_builtin }, { "Rumask", umask_builtin },
    { "Runalias", unalias_builtin }, { "Uuname", uname_builtin },   { "Sunset", unset_builtin },
    { "Rwait", wait_builtin },      { "Rwhence", command_builtin }, { "Rdlg", dlg_builtin },
    { "Rtb", tb_builtin },
};

static const char *const default_aliases[][2] = {
    { "functions", "typeset -f" }, { "hash", "alias -t" }, { "history", "fc -l" },
    { "integer", "typeset -i" },
    // The trailing blank makes the word after nohup alias-expanded too.
    { "nohup", "nohup " },
    { "r", "fc -s" }, { "stop", "kill -STOP" }, { "suspend", "stop $$" },
};

static int class_kind(char letter)
{
    switch (letter) {
    case 'S': return NAME_SPECIAL;
    case 'R': return NAME_REGULAR;
    default: return NAME_UTILITY;
    }
}

static void drop_tracked_aliases(void)
{
    name_walk(NAME_TRACKED, 0, name_delete);
}

void register_builtins(void)
{
    for (const BuiltinRow &row : builtin_rows)
        name_insert(row.name + 1, class_kind(row.name[0]))->value = (void *)row.handler;
    for (const auto &alias : default_aliases)
        alias_define(alias[0], alias[1], NAMEF_EXPORTED);
    variable_seams.drop_tracked_aliases = drop_tracked_aliases;
}
