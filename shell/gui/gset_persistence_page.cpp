// The sheet's Persistence page: whether OK saves the settings, and whether
// interactive shells use what was saved.  It is the last page, so the
// settings it saves are those the other pages have just applied.
#include "gset.h"
#include "gui_calls.h"
#include "resource.h"
#include <commctrl.h>

static const HelpMapEntry persistence_help[] = {{IDC_GSET_SAVE, 20}, {IDC_GSET_USE_SAVED, 21}, {0, 0}};

intptr_t __stdcall gset_persistence_page(GuiWindow page, unsigned message, uintptr_t, intptr_t lp)
{
    switch (message) {
    case WM_INITDIALOG:
        set_checked(page, IDC_GSET_USE_SAVED, saved_restore_flag());
        set_checked(page, IDC_GSET_SAVE, 0);
        return TRUE;
    case WM_NOTIFY:
        if (((NMHDR *)lp)->code == (UINT)PSN_APPLY)
            save_settings(is_checked(page, IDC_GSET_SAVE), is_checked(page, IDC_GSET_USE_SAVED));
        return page_answer(page, PAGE_ACCEPT);
    case WM_HELP:
        context_help((const void *)lp, persistence_help);
        return TRUE;
    }
    return FALSE;
}
