// The sheet's Prompt page: PS1 from a preset or typed, PS2 and PS3, and a
// preview of a here-document typed at the two prompts.
#include "gset.h"
#include "gui_calls.h"
#include "resource.h"
#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

struct PromptPreset {
    const char *name;
    const char *text;
};

static const PromptPreset presets[] = {
    {"Default", "$ "},
    {"SuperUser", "# "},
    {"Directory", "$PWD $ "},
    {"History Number", "! $ "},
    {"Directory and History", "$PWD ! $ "},
    {"Time", "$(date +%T) $ "},
};
enum { PRESET_COUNT = sizeof presets / sizeof presets[0], CUSTOM = -1 };

static const HelpMapEntry prompt_help[] = {
    {IDC_GSET_PROMPT_TYPE, 13}, {IDC_GSET_PS1, 14}, {IDC_GSET_PS2, 15}, {IDC_GSET_PREVIEW, 16},
    {IDC_GSET_PS3, 17},         {0, 0},
};

static LRESULT combo(HWND page, UINT message, WPARAM wp, LPARAM lp)
{
    return user32.SendDlgItemMessageA(page, IDC_GSET_PROMPT_TYPE, message, wp, lp);
}

// The preset a PS1 text is, or CUSTOM.
static int preset_of(const char *text)
{
    for (int i = 0; i < PRESET_COUNT; i++)
        if (strcmp(presets[i].text, text) == 0)
            return i;
    return CUSTOM;
}

// The combo box is sorted: its rows are found by their item data.
static void select_preset(HWND page, int preset)
{
    int rows = (int)combo(page, CB_GETCOUNT, 0, 0);
    for (int row = 0; row < rows; row++)
        if ((int)combo(page, CB_GETITEMDATA, (WPARAM)row, 0) == preset)
            combo(page, CB_SETCURSEL, (WPARAM)row, 0);
}

static int selected_preset(HWND page)
{
    LRESULT row = combo(page, CB_GETCURSEL, 0, 0);
    return row == CB_ERR ? CUSTOM : (int)combo(page, CB_GETITEMDATA, (WPARAM)row, 0);
}

static void lock_ps1(HWND page, int preset)
{
    user32.SendDlgItemMessageA(page, IDC_GSET_PS1, EM_SETREADONLY, preset != CUSTOM, 0);
}

struct Preview {
    const char *ps1;
    const char *ps2;
    char *prompt;
    char *text;
};

// The prompt as the shell would show it, with no abort pending: the
// guard's abort state would keep a command substitution ($(date +%T))
// from running.  An error sets its own state, which the guard puts back.
static void expand_prompt(void *data)
{
    Preview *p = (Preview *)data;
    control_state = CONTROL_NONE;
    ExpansionResult x;
    p->prompt = save_string(expand_string(&x, p->ps1, 0));
    expansion_free(&x);
}

// A here-document typed at the two prompts.
static void compose(void *data)
{
    Preview *p = (Preview *)data;
    char *marked = prompt_history_marks(p->prompt);
    const char *texts[] = {"\r\n", marked, "cat <<eof\r\n", p->ps2, "input to cat\r\neof"};
    size_t length = 1;
    for (const char *t : texts)
        length += strlen(t);
    p->text = (char *)check_alloc(malloc(length));
    p->text[0] = 0;
    for (const char *t : texts)
        strcat(p->text, t);
    free(marked);
}

// Errors of the expansion never pop up a message box here; a prompt that
// cannot be expanded previews as "Error ".
static void show_preview(HWND page)
{
    static bool running;
    if (running)
        return;
    running = true;
    int saved_status = exit_status;
    Preview p = {dialog_item_text(page, IDC_GSET_PS1), dialog_item_text(page, IDC_GSET_PS2), nullptr,
                 nullptr};
    if (p.ps1 && p.ps2) {
        if (page_evaluation(expand_prompt, &p, 1)) {
            free(p.prompt);
            p.prompt = strdup("Error ");
        }
        if (p.prompt && !page_evaluation(compose, &p, 0))
            user32.SetDlgItemTextA(page, IDC_GSET_PREVIEW, p.text);
    }
    exit_status = saved_status;
    free(p.text);
    free(p.prompt);
    free((char *)p.ps2);
    free((char *)p.ps1);
    running = false;
}

static void init_page(HWND page)
{
    for (int i = 0; i < PRESET_COUNT; i++) {
        LRESULT row = combo(page, CB_ADDSTRING, 0, (LPARAM)presets[i].name);
        combo(page, CB_SETITEMDATA, (WPARAM)row, i);
    }
    LRESULT row = combo(page, CB_ADDSTRING, 0, (LPARAM) "Custom");
    combo(page, CB_SETITEMDATA, (WPARAM)row, (LPARAM)CUSTOM);
    int preset = preset_of(variable_text("PS1"));
    select_preset(page, preset);
    lock_ps1(page, preset);
    user32.SetDlgItemTextA(page, IDC_GSET_PS1, variable_text("PS1"));
    user32.SetDlgItemTextA(page, IDC_GSET_PS2, variable_text("PS2"));
    user32.SetDlgItemTextA(page, IDC_GSET_PS3, variable_text("PS3"));
    show_preview(page);
}

static void preset_chosen(HWND page)
{
    int preset = selected_preset(page);
    if (preset != CUSTOM)
        user32.SetDlgItemTextA(page, IDC_GSET_PS1, presets[preset].text);
    lock_ps1(page, preset);
    show_preview(page);
}

static void on_command(HWND page, WPARAM wp)
{
    int control = LOWORD(wp), event = HIWORD(wp);
    if (control == IDC_GSET_PROMPT_TYPE && (event == CBN_SELCHANGE || event == CBN_SELENDOK))
        preset_chosen(page);
    else if ((control == IDC_GSET_PS1 || control == IDC_GSET_PS2) && event == EN_CHANGE)
        show_preview(page);
}

// The fields are read whole: a prompt longer than the field shows is kept.
static intptr_t apply_prompts(HWND page)
{
    static const struct {
        const char *name;
        int control;
    } fields[] = {{"PS1", IDC_GSET_PS1}, {"PS2", IDC_GSET_PS2}, {"PS3", IDC_GSET_PS3}};
    int refused = 0;
    for (const auto &field : fields) {
        char *text = dialog_item_text(page, field.control);
        refused |= !text || assign_if_changed(field.name, text);
        free(text);
    }
    return refused ? PAGE_KEEP_OPEN : PAGE_ACCEPT;
}

intptr_t __stdcall gset_prompt_page(GuiWindow page, unsigned message, uintptr_t wp, intptr_t lp)
{
    switch (message) {
    case WM_INITDIALOG:
        init_page(page);
        return TRUE;
    case WM_COMMAND:
        on_command(page, wp);
        return TRUE;
    case WM_NOTIFY:
        return page_answer(page, ((NMHDR *)lp)->code == (UINT)PSN_APPLY ? apply_prompts(page) : PAGE_ACCEPT);
    case WM_HELP:
        context_help((const void *)lp, prompt_help);
        return TRUE;
    }
    return FALSE;
}
