// The edit sheet's Attributes page: export, read-only, integer with its
// base, justification with its width, and case conversion.
#include "gvar.h"
#include "dialog_text.h"
#include <stdlib.h>

namespace {

const HelpMapEntry help_map[] = {
    {IDC_ATTR_INTEGER, 45}, {IDC_ATTR_BASE, 45}, {IDC_ATTR_JUSTIFY_NONE, 46}, {IDC_ATTR_LEFT, 46},
    {IDC_ATTR_RIGHT, 46}, {IDC_ATTR_ZEROS, 46}, {IDC_ATTR_WIDTH, 46}, {IDC_ATTR_UPPER, 47},
    {IDC_ATTR_LOWER, 47}, {IDC_ATTR_CASE_NONE, 47}, {IDC_ATTR_EXPORT, 43}, {IDC_ATTR_READONLY, 44},
    {0, 0},
};

enum { BASE_MIN = 2, BASE_MAX = 36, WIDTH_MAX = 255, JUSTIFY_BITS = VF_LEFT | VF_RIGHT | VF_ZERO };

// The radio button that shows a variable's justification, and the bits
// a button stands for.
struct Justification {
    int button;
    uint16_t bits;
};
const Justification justifications[] = {
    {IDC_ATTR_ZEROS, VF_ZERO}, {IDC_ATTR_LEFT, VF_LEFT}, {IDC_ATTR_RIGHT, VF_RIGHT},
    {IDC_ATTR_JUSTIFY_NONE, 0},
};

Variable *variable;
int shown_justification;   // the button checked when the page opened

int justification_button(uint16_t flags)
{
    for (const Justification &j : justifications)
        if ((flags & j.bits) == j.bits)
            return j.button;
    return IDC_ATTR_JUSTIFY_NONE;
}

int checked_justification(HWND page)
{
    for (const Justification &j : justifications)
        if (is_checked(page, j.button))
            return j.button;
    return IDC_ATTR_JUSTIFY_NONE;
}

uint16_t justification_bits(HWND page)
{
    int button = checked_justification(page);
    // An untouched choice keeps what the buttons cannot show (-LZ, -RZ).
    if (button == shown_justification)
        return variable->flags & JUSTIFY_BITS;
    for (const Justification &j : justifications)
        if (j.button == button)
            return j.bits;
    return 0;
}

void init(HWND page, Variable *v)
{
    variable = v;
    if (!v)
        return;
    set_checked(page, IDC_ATTR_EXPORT, v->flags & VF_EXPORT);
    set_checked(page, IDC_ATTR_READONLY, v->flags & VF_READONLY);
    bool integer = v->flags & VF_INTEGER;
    set_checked(page, IDC_ATTR_INTEGER, integer);
    if (integer)
        user32.SetDlgItemTextA(page, IDC_ATTR_BASE, int_to_text(v->base ? v->base : 10, 10));
    set_read_only(page, IDC_ATTR_BASE, !integer);
    shown_justification = justification_button(v->flags);
    set_checked(page, shown_justification, true);
    if (shown_justification != IDC_ATTR_JUSTIFY_NONE)
        user32.SetDlgItemTextA(page, IDC_ATTR_WIDTH, int_to_text(v->width, 10));
    set_read_only(page, IDC_ATTR_WIDTH, shown_justification == IDC_ATTR_JUSTIFY_NONE);
    int case_button = (v->flags & VF_UPPER) ? IDC_ATTR_UPPER : (v->flags & VF_LOWER) ? IDC_ATTR_LOWER
                                                                                     : IDC_ATTR_CASE_NONE;
    set_checked(page, case_button, true);
}

// A number field of the page checked; false after the message (the
// field's, or that there was no memory to read it).
bool read_field(HWND page, int id, unsigned low, unsigned high, unsigned empty, unsigned *out,
                const char *text, const char *caption)
{
    char *typed = dialog_item_text(page, id);
    if (!typed) {
        report_no_memory();
        return false;
    }
    bool ok = field_number(typed, low, high, empty, out);
    free(typed);
    if (!ok)
        show_message(page, text, caption, MB_ICONEXCLAMATION);
    return ok;
}

struct Change {
    HWND page;
    unsigned base, width;
};

void store(void *data)
{
    Change *c = (Change *)data;
    HWND page = c->page;
    Variable *v = variable;
    uint16_t was_integer = v->flags & VF_INTEGER;
    bool integer = is_checked(page, IDC_ATTR_INTEGER);
    uint16_t justify = justification_bits(page);
    v->flags &= (uint16_t)~(VF_INTEGER | VF_READONLY);
    if (integer)
        v->flags |= VF_INTEGER;
    if ((v->flags & VF_INTEGER) != was_integer)
        var_reconvert_elements(v);
    v->base = (uint8_t)c->base;
    v->width = (uint16_t)c->width;
    v->flags &= (uint16_t)~(VF_EXPORT | JUSTIFY_BITS | VF_UPPER | VF_LOWER);
    if (is_checked(page, IDC_ATTR_EXPORT))
        v->flags |= VF_EXPORT;
    v->flags |= justify;
    if (is_checked(page, IDC_ATTR_UPPER))
        v->flags |= VF_UPPER;
    else if (is_checked(page, IDC_ATTR_LOWER))
        v->flags |= VF_LOWER;
    if (!(v->flags & VF_INTEGER))
        var_format(v, nullptr);
}

INT_PTR apply(HWND page)
{
    Variable *v = variable;
    if (!v)
        return page_answer(page, PSNRET_NOERROR);
    Change c = {page, 10, 0};
    if (is_checked(page, IDC_ATTR_INTEGER) &&
        !read_field(page, IDC_ATTR_BASE, BASE_MIN, BASE_MAX, 10, &c.base,
                    "Base must be an unsigned integer between 2 and 36", "Bad Base"))
        return page_answer(page, PSNRET_INVALID_NOCHANGEPAGE);
    if (!is_checked(page, IDC_ATTR_JUSTIFY_NONE) &&
        !read_field(page, IDC_ATTR_WIDTH, 0, WIDTH_MAX, 0, &c.width,
                    "Field width must be an unsigned integer between 0 and 255", "Bad Field Width"))
        return page_answer(page, PSNRET_INVALID_NOCHANGEPAGE);
    if ((v->flags & VF_READONLY) &&
        user32.MessageBoxA(page, "Variable is readonly. Are you sure you want to modify it's attributes?",
                           "Readonly Environment Variable", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return page_answer(page, PSNRET_NOERROR);
    bool integer = is_checked(page, IDC_ATTR_INTEGER);
    if (integer != ((v->flags & VF_INTEGER) != 0) && guarded_arith(var_text(v, 0)))
        return page_answer(page, PSNRET_INVALID_NOCHANGEPAGE);
    bool read_only = is_checked(page, IDC_ATTR_READONLY);
    int failed = guarded_evaluation(store, &c, 0);
    if (read_only)
        v->flags |= VF_READONLY;
    return page_answer(page, failed ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR);
}

void clicked(HWND page, int id)
{
    switch (id) {
    case IDC_ATTR_JUSTIFY_NONE: case IDC_ATTR_LEFT: case IDC_ATTR_RIGHT: case IDC_ATTR_ZEROS:
        set_read_only(page, IDC_ATTR_WIDTH, is_checked(page, IDC_ATTR_JUSTIFY_NONE));
        break;
    case IDC_ATTR_INTEGER:
        set_read_only(page, IDC_ATTR_BASE, !is_checked(page, IDC_ATTR_INTEGER));
        break;
    }
}

} // namespace

INT_PTR CALLBACK attributes_page(HWND page, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG: {
        Variable *given = (Variable *)((PROPSHEETPAGEA *)lp)->lParam;
        init(page, given ? given : edit_sheet_variable);
        return TRUE;
    }
    case WM_COMMAND:
        if (HIWORD(wp) == BN_CLICKED)
            clicked(page, LOWORD(wp));
        return TRUE;
    case WM_NOTIFY:
        if (((NMHDR *)lp)->code == PSN_APPLY)
            return apply(page);
        return page_answer(page, 0);
    case WM_HELP: context_help((const void *)lp, help_map); return TRUE;
    }
    return FALSE;
}
