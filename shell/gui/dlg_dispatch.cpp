// The dlg built-in: its sub-command table, the option parse, and the
// resolution of the dialog (-d) and the control (-c) that every handler
// then works on.
#include "gui/dlg.h"
#include "gui/gui_calls.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <rt/getopt.h>

enum { USAGE_STATUS = 2, CLASS_NAME_ROOM = 40 };

static const uint32_t ALL_TARGETS = 0x1803F;   // every class, the dialog, any control
static const uint32_t CONTROLS_ONLY = ALL_TARGETS & ~(DLG_TARGET_DIALOG | DLG_TARGET_ANY_CONTROL);
static const uint32_t CLASSES_OR_DIALOG = ALL_TARGETS & ~DLG_TARGET_ANY_CONTROL;
static const uint32_t TEXT_TARGETS = CLASSES_OR_DIALOG & ~(DLG_CLASS_LISTVIEW | DLG_CLASS_LISTBOX);
static const uint32_t LISTS = DLG_CLASS_COMBOBOX | DLG_CLASS_LISTBOX | DLG_CLASS_LISTVIEW;

static const DlgCommand dlg_commands[] = {
    {"list", dlg_list, 0, -1, "list [-a] module [dlgid]", "a", nullptr},
    {"load", dlg_load, 0, 2, "load [-m parent] [-x xpos] [-y ypos] [-r handle] module.exe dlgid",
     "m:x:y:r:", nullptr},
    {"help", dlg_help, 0, 0, "help", "", nullptr},
    {"debug", dlg_debug, 0, 0, "debug", "", nullptr},
    {"font", dlg_font, 0, 1,
     "font [-d] [-h Height] [-w Width] [-e Escapement] [-o Orientation] [-W Weight] [-IUS] "
     "[-c Charset] [-p OutputPrecision] [-C ClipPrecision] [-q Quality] [-P Pitch] [-F Family] "
     "[-f Face] fontvariable",
     "dh:w:e:o:W:IUSc:p:C:q:P:F:f:", nullptr},
    {"close", dlg_close, 0, 0, "close [-d dlg]", "d:", nullptr},
    {"event", dlg_event, 0, -1,
     "event [-t timeout] [-d dlg] [-P] [-W] [msg control]\n\tdlg event [-d dlg] flush", "d:t:PW",
     nullptr},
    {"winhelp", dlg_winhelp, DLG_TARGET_DIALOG, 1,
     "winhelp [-d dlg] [-q] [-C context-id] help-file", "d:qC:", nullptr},
    {"layout", dlg_layout, DLG_TARGET_DIALOG, -1, "layout [-d dlg] layout-rule ...", "d:",
     nullptr},
    {"getpos", dlg_getpos, ALL_TARGETS, 0,
     "getpos [-d dlg] [-c control] [-x xpos] [-y ypos] [-w width] [-h height]", "d:c:x:y:w:h:",
     nullptr},
    {"setpos", dlg_setpos, ALL_TARGETS, 0,
     "setpos [-d dlg] [-c control] [-x xpos -y ypos] [-w width -h height]", "d:c:x:y:w:h:",
     nullptr},
    {"setfocus", dlg_setfocus, CONTROLS_ONLY, 0, "setfocus [-d dlg] -c control", "d:c:", "c"},
    {"msg", dlg_msg, DLG_TARGET_ANY_CONTROL, 4,
     "msg [-d dlg] [-c control] msg wParam lParam result", "d:c:", nullptr},
    {"cursor", dlg_cursor, DLG_TARGET_DIALOG, -1,
     "cursor [-a] [-d dlg] [-p previous-cursor] (-h cursor-handle|cursor-keyword)", "ad:p:h:",
     nullptr},
    {"busy", dlg_busy, DLG_TARGET_DIALOG, 1, "busy [-d dlg] value", "d:", nullptr},
    {"getline", dlg_getline, DLG_CLASS_EDIT, 1, "getline [-d dlg] -c control -i index result",
     "d:c:i:", "ci"},
    {"gettext", dlg_gettext, CLASSES_OR_DIALOG, -1,
     "gettext [-d dlg] [-c control] [-i index] result ...", "d:c:i:", nullptr},
    {"settext", dlg_settext, TEXT_TARGETS, 1, "settext [-d dlg] [-c control] string", "d:c:",
     nullptr},
    {"setfont", dlg_setfont, CONTROLS_ONLY, 1, "setfont [-d dlg] -c control -- font-handle",
     "d:c:", nullptr},
    {"inserttext", dlg_inserttext, LISTS, -1,
     "inserttext [-d dlg] -c control [-i index] string ...", "d:c:i:", "c"},
    {"addtext", dlg_addtext, LISTS, -1, "addtext [-d dlg] -c control [-i index] string ...",
     "d:c:i:", "c"},
    {"replacerow", dlg_replacerow, LISTS, -1,
     "replacerow [-d dlg] -c control [-i index] string ...", "d:c:i:", "c"},
    {"getcursel", dlg_getcursel, LISTS, 1, "getcursel [-d dlg] -c control result", "d:c:", "c"},
    {"setcursel", dlg_setcursel, LISTS, 0, "setcursel [-d dlg] -i index -c control", "d:i:c:",
     "ic"},
    {"gethorizontalextent", dlg_gethorizontalextent, DLG_CLASS_LISTBOX, 1,
     "gethorizontalextent [-d dlg] -c control result", "d:c:", "c"},
    {"sethorizontalextent", dlg_sethorizontalextent, DLG_CLASS_LISTBOX, 1,
     "sethorizontalextent [-d dlg] -c control value", "d:c:", "c"},
    {"clear", dlg_clear, LISTS, 0, "clear [-d dlg] -c control", "d:c:", "c"},
    {"delete", dlg_delete, LISTS, 0, "delete [-d dlg] -i index -c control", "d:i:c:", "ic"},
    {"isbuttonchecked", dlg_isbuttonchecked, DLG_CLASS_BUTTON, 1,
     "isbuttonchecked [-d dlg] -c control result", "d:c:", "c"},
    {"checkbutton", dlg_checkbutton, DLG_CLASS_BUTTON, 1, "checkbutton [-d dlg] -c control value",
     "d:c:", "c"},
    {"enabled", dlg_enabled, CONTROLS_ONLY, 1, "enabled [-d dlg] -c control value", "d:c:", "c"},
    {"readonly", dlg_readonly, DLG_CLASS_EDIT, 1, "readonly [-d dlg] -c control yes|no", "d:c:",
     "c"},
    {"columns", dlg_columns, DLG_CLASS_LISTVIEW, -1,
     "columns [-d dlg] -c control [-n] name width [name width]...", "nd:c:", "c"},
    {"addcontrol", dlg_addcontrol, DLG_TARGET_DIALOG, 0,
     "addcontrol [-d dlg] -t type [-C control] [-s style] [-n name] [-x xpos] [-y ypos] "
     "[-w width] [-h height]",
     "d:x:y:w:h:t:C:s:n:", "t"},
};
enum { DLG_COMMAND_COUNT = sizeof dlg_commands / sizeof dlg_commands[0] };
static_assert(DLG_COMMAND_COUNT == 34, "the sub-command table has 34 rows");

// Rows before this one need no dialog.
enum { FIRST_DIALOG_ROW = 5 };

static const char *const dlg_control_classes[] = {"Button", "Edit",   "ComboBox",
                                                  "ListBox", "Static", "SysListView32"};

static const char GENERAL_USAGE[] = "dlg keyword [options] [result]...";

static int find_row(const char *keyword)
{
    for (int i = 0; i < DLG_COMMAND_COUNT; i++)
        if (strcasecmp(dlg_commands[i].name, keyword) == 0)
            return i;
    return -1;
}

const char *dlg_option(int letter)
{
    unsigned char index = (unsigned char)letter;
    return dlg_state.option_given[index] ? dlg_state.option_value[index] : nullptr;
}

int dlg_usage(void)
{
    shell_error("Usage: dlg %s", dlg_commands[dlg_state.current_row].usage);
    return USAGE_STATUS;
}

int dlg_help(int, char **, DialogHandle *)
{
    printf("Usage: %s\n", GENERAL_USAGE);
    printf("where keywords and options are:\n");
    for (const DlgCommand &row : dlg_commands)
        printf("\tdlg %s\n", row.usage);
    return 0;
}

// Options into dlg_state; the index of the first operand, or -1 after the
// usage message.
static int parse_options(int argc, char **argv, const DlgCommand &row)
{
    char options[64];
    snprintf(options, sizeof options, ":%s", row.options);
    memset(dlg_state.option_given, 0, sizeof dlg_state.option_given);
    memset(dlg_state.option_value, 0, sizeof dlg_state.option_value);
    GetoptState state = GETOPT_STATE_INIT;
    state.opterr = 0;
    int c;
    while ((c = getopt_r(argc, argv, options, &state)) != -1) {
        if (c == '?')
            return builtin_usage(row.usage, state.optopt), -1;
        unsigned char letter = (unsigned char)c;
        dlg_state.option_given[letter] = 1;
        dlg_state.option_value[letter] = state.optarg;
        if (letter == 'i')
            dlg_state.index_value = (int32_t)atol(state.optarg);
        else if (letter == 't')
            dlg_state.timeout_value = (int32_t)atol(state.optarg);
    }
    return state.optind;
}

static DialogHandle *resolve_dialog(const DlgCommand &row)
{
    const char *text = dlg_state.option_value['d'];
    if (dlg_state.option_given['d']) {
        char *end;
        unsigned long n = strtoul(text, &end, 0);
        if (end == text || *end || n >= DIALOG_HANDLES) {
            shell_error("%s: Bad dialog handle.  Dialog handles are integers from 0 to %d, as "
                        "returned by the -r option to `dlg load'.",
                        text, DIALOG_HANDLES - 1);
            return nullptr;
        }
        remembered_dialog = (int32_t)n;
    } else if (remembered_dialog < 0) {
        shell_error("No remembered dialog handle.");
        return nullptr;
    }
    dlg_state.current_dialog = remembered_dialog;
    DialogHandle *dialog = &dialog_table[remembered_dialog];
    if (dialog->use_count == 0) {
        shell_error("Dialog %d has not been loaded!", remembered_dialog);
        return nullptr;
    }
    bool admitted = strcmp(row.name, "close") == 0 || strcmp(row.name, "busy") == 0;
    if ((dialog->flags & DIALOG_BUSY) && !admitted) {
        shell_error("Unable to access dialog %d. Dialog has been busied.", remembered_dialog);
        return nullptr;
    }
    return dialog;
}

static bool resolve_control(const DlgCommand &row, DialogHandle *dialog)
{
    const char *text = dlg_state.option_value['c'];
    char *end;
    unsigned long id = strtoul(text, &end, 0);
    if (end == text || *end) {
        shell_error("Control %s: Bad control ID", text);
        return false;
    }
    dlg_state.current_control_id = (uint32_t)id;
    HWND control = user32.GetDlgItem(dialog->window, (int)id);
    char class_name[CLASS_NAME_ROOM];
    if (!control || !user32.GetClassNameA(control, class_name, sizeof class_name)) {
        shell_error("Control %s: Control ID does not exist", text);
        return false;
    }
    dlg_state.current_control = control;
    if (row.class_mask & DLG_TARGET_ANY_CONTROL)
        return true;
    int index = 0;
    while (index < 6 && strcmp(class_name, dlg_control_classes[index]) != 0)
        index++;
    if (index == 6) {
        shell_error("bad control type %s for control %s", class_name, text);
        return false;
    }
    if (!(row.class_mask & (1u << index))) {
        shell_error("Control %s: Command \"%s\" does not operate on a control of class \"%s\"",
                    text, row.name, class_name);
        return false;
    }
    dlg_state.current_class = index;
    return true;
}

static bool operands_fit(const DlgCommand &row, int count)
{
    for (const char *p = row.required; p && *p; p++)
        if (!dlg_state.option_given[(unsigned char)*p])
            return false;
    return row.operand_count < 0 || row.operand_count == count;
}

int dlg_builtin(int argc, char **argv)
{
    int row_index = argc > 1 ? find_row(argv[1]) : -1;
    if (row_index < 0)
        return builtin_usage(GENERAL_USAGE, 0);
    const DlgCommand &row = dlg_commands[row_index];
    int first = parse_options(argc - 1, argv + 1, row);
    if (first < 0)
        return USAGE_STATUS;
    DialogHandle *dialog = nullptr;
    dlg_state.current_control = nullptr;
    if (row_index >= FIRST_DIALOG_ROW) {
        if (!bind_user32() || !(dialog = resolve_dialog(row)))
            return USAGE_STATUS;
        if (dlg_state.option_given['c'] && row.class_mask != 0) {
            if (!resolve_control(row, dialog))
                return USAGE_STATUS;
        } else if (row.class_mask != 0 && !(row.class_mask & DLG_TARGET_DIALOG)) {
            shell_error("Use the -c option to specify the control ID for the control to be acted "
                        "upon.");
            return USAGE_STATUS;
        }
    }
    dlg_state.current_row = row_index;
    int count = argc - 1 - first;
    if (!operands_fit(row, count))
        return dlg_usage();
    return row.handler(count, argv + 1 + first, dialog);
}
