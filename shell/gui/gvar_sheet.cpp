// gvar: the "Korn Shell Variables" sheet, its edit sheet, and the guarded
// changes that its pages make to the shell's variables.
#include "gvar.h"
#include <rt/console.h>

static PropertyPageRow main_pages[] = {
    {"Variables", IDD_GVAR_VARIABLES, (GuiDialogProcedure)variables_page, nullptr},
    {"Positional Parameters", IDD_GVAR_POSITIONAL, (GuiDialogProcedure)positional_page, nullptr},
    {"Functions", IDD_GVAR_FUNCTIONS, (GuiDialogProcedure)functions_page, nullptr},
    {"Aliases", IDD_GVAR_ALIASES, (GuiDialogProcedure)aliases_page, nullptr},
};

static PropertyPageRow edit_pages[] = {
    {"Edit Value", IDD_GVAR_EDIT_VALUE, (GuiDialogProcedure)edit_value_page, nullptr},
    {"Attributes", IDD_GVAR_ATTRIBUTES, (GuiDialogProcedure)attributes_page, nullptr},
};

Variable *edit_sheet_variable;

int gvar_builtin(int, char **)
{
    if (!bind_user32()) {
        shell_error(MSG_NO_PROPERTY_SHEETS);
        return 1;
    }
    // An error the sheet reported (a refused change) was answered there:
    // it must not end the caller as a special built-in's error would.
    int errors = error_count;
    int status = run_property_sheet(4, main_pages, 0, "Korn Shell Variables", console_window());
    error_count = errors;
    return status;
}

void run_edit_sheet(HWND owner, Variable *variable)
{
    edit_sheet_variable = variable;
    run_property_sheet(2, edit_pages, (intptr_t)variable,
                       variable ? "Modify Environment Variable" : "Add Environment Variable", owner);
    edit_sheet_variable = nullptr;
}

namespace {

struct Assignment {
    Variable *variable;
    const char *text;
};

void assign(void *data)
{
    Assignment *a = (Assignment *)data;
    // Removing goes past the store, which would not refuse it.
    if (!a->text && (a->variable->flags & VF_READONLY))
        error_unwind("1316##%s: readonly variable", a->variable->name);
    var_set_text(a->variable, 0, a->text);
}

void evaluate(void *data)
{
    arith_evaluate((const char *)data);
}

} // namespace

int guarded_assign(Variable *variable, const char *text)
{
    Assignment a = {variable, text};
    return guarded_evaluation(assign, &a, 0);
}

int guarded_arith(const char *text)
{
    return guarded_evaluation(evaluate, (void *)text, 0);
}
