// The sheet's option pages: User, Environment and Messages, a check box
// per option, and Edit, whose three buttons choose the editing mode.
#include "gset.h"
#include "gui_calls.h"
#include "resource.h"
#include <commctrl.h>

struct OptionBox {
    int control;
    int option;
};

struct OptionPage {
    const OptionBox *boxes;
    int count;
    const HelpMapEntry *help;
};

static const OptionBox user_boxes[] = {
    {IDC_GSET_NOCLOBBER, OPT_NOCLOBBER},
    {IDC_GSET_IGNOREEOF, OPT_IGNOREEOF},
    {IDC_GSET_NOGLOB, OPT_NOGLOB},
};
static const HelpMapEntry user_help[] = {
    {IDC_GSET_NOCLOBBER, 2}, {IDC_GSET_IGNOREEOF, 3}, {IDC_GSET_NOGLOB, 4}, {0, 0}};

static const OptionBox environment_boxes[] = {
    {IDC_GSET_ALLEXPORT, OPT_ALLEXPORT},
    {IDC_GSET_KEYWORD, OPT_KEYWORD},
    {IDC_GSET_NOUNSET, OPT_NOUNSET},
};
static const HelpMapEntry environment_help[] = {
    {IDC_GSET_ALLEXPORT, 5}, {IDC_GSET_KEYWORD, 6}, {IDC_GSET_NOUNSET, 7}, {0, 0}};

static const OptionBox messages_boxes[] = {
    {IDC_GSET_VERBOSE, OPT_VERBOSE},
    {IDC_GSET_XTRACE, OPT_XTRACE},
    {IDC_GSET_GUIERROR, OPT_GUIERROR},
};
static const HelpMapEntry messages_help[] = {
    {IDC_GSET_VERBOSE, 52}, {IDC_GSET_XTRACE, 12}, {IDC_GSET_GUIERROR, 56}, {0, 0}};

static const HelpMapEntry edit_help[] = {
    {IDC_GSET_EMACS_MODE, 9}, {IDC_GSET_VI_MODE, 8}, {IDC_GSET_CONSOLE_MODE, 10}, {0, 0}};

static const OptionPage user_page = {user_boxes, 3, user_help};
static const OptionPage environment_page = {environment_boxes, 3, environment_help};
static const OptionPage messages_page = {messages_boxes, 3, messages_help};

static bool applying(LPARAM lp)
{
    return ((NMHDR *)lp)->code == (UINT)PSN_APPLY;
}

static INT_PTR option_page(const OptionPage &page, HWND dialog, UINT message, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG:
        for (int i = 0; i < page.count; i++)
            set_checked(dialog, page.boxes[i].control, option_on(page.boxes[i].option));
        return TRUE;
    case WM_NOTIFY:
        if (applying(lp))
            for (int i = 0; i < page.count; i++)
                option_set(&option_flags[page.boxes[i].option], is_checked(dialog, page.boxes[i].control));
        return page_answer(dialog, PAGE_ACCEPT);
    case WM_HELP:
        context_help((const void *)lp, page.help);
        return TRUE;
    }
    return FALSE;
}

intptr_t __stdcall gset_user_page(GuiWindow dialog, unsigned message, uintptr_t, intptr_t lp)
{
    return option_page(user_page, dialog, message, lp);
}

intptr_t __stdcall gset_environment_page(GuiWindow dialog, unsigned message, uintptr_t, intptr_t lp)
{
    return option_page(environment_page, dialog, message, lp);
}

intptr_t __stdcall gset_messages_page(GuiWindow dialog, unsigned message, uintptr_t, intptr_t lp)
{
    return option_page(messages_page, dialog, message, lp);
}

// gmacs is neither shown nor changed: with the console's own editing
// chosen, vi and emacs go off and gmacs stays as it was.
intptr_t __stdcall gset_edit_page(GuiWindow dialog, unsigned message, uintptr_t, intptr_t lp)
{
    switch (message) {
    case WM_INITDIALOG:
        if (option_on(OPT_EMACS))
            set_checked(dialog, IDC_GSET_EMACS_MODE, 1);
        if (option_on(OPT_VI))
            set_checked(dialog, IDC_GSET_VI_MODE, 1);
        if (!option_on(OPT_EMACS) && !option_on(OPT_VI))
            set_checked(dialog, IDC_GSET_CONSOLE_MODE, 1);
        return TRUE;
    case WM_NOTIFY:
        if (applying(lp)) {
            option_set(&option_flags[OPT_EMACS], is_checked(dialog, IDC_GSET_EMACS_MODE));
            option_set(&option_flags[OPT_VI], is_checked(dialog, IDC_GSET_VI_MODE));
        }
        return page_answer(dialog, PAGE_ACCEPT);
    case WM_HELP:
        context_help((const void *)lp, edit_help);
        return TRUE;
    }
    return FALSE;
}
