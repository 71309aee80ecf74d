// The button slots and the toolbar control's button list, on the toolbar
// thread.
#include "toolbar.h"
#include "gui_calls.h"
#include <stdlib.h>
#include <string.h>

ToolbarButton toolbar_slots[TOOLBAR_SLOTS];
ToolbarState toolbar_state;

enum { SEPARATOR_WIDTH = 8 };

void toolbar_free_texts(ToolbarButton *slot)
{
    free(slot->tooltip);
    free(slot->command);
    free(slot->command_up);
    slot->tooltip = slot->command = slot->command_up = nullptr;
}

void toolbar_clear_slots(void)
{
    for (int i = 0; i < TOOLBAR_SLOTS; i++) {
        ToolbarButton &s = toolbar_slots[i];
        toolbar_free_texts(&s);
        memset(&s.button, 0, sizeof s.button);
        s.button.iBitmap = i;
        s.button.idCommand = i + 1;
        s.button.fsState = TBSTATE_ENABLED;
        s.button.fsStyle = STYLE_BUTTON;
        s.type = BUTTON_NORMAL;
        s.in_use = 0;
    }
}

void toolbar_free_all(void)
{
    for (int i = 0; i < TOOLBAR_SLOTS; i++)
        toolbar_free_texts(&toolbar_slots[i]);
    free(toolbar_state.bitmap_list);
    toolbar_state.bitmap_list = nullptr;
    toolbar_state.bitmap_list_length = 0;
}

bool toolbar_set_text(char **field, const char *text)
{
    char *copy = nullptr;
    if (text && !(copy = (char *)malloc(strlen(text) + 1)))
        return false;
    if (copy)
        strcpy(copy, text);
    free(*field);
    *field = copy;
    return true;
}

static LRESULT send_toolbar(UINT message, WPARAM wp, LPARAM lp)
{
    return toolbar_state.toolbar ? user32.SendMessageA(toolbar_state.toolbar, message, wp, lp) : 0;
}

int toolbar_button_count(void)
{
    return (int)send_toolbar(TB_BUTTONCOUNT, 0, 0);
}

ToolbarButton *toolbar_slot_at(int position)
{
    TBBUTTON b;
    memset(&b, 0, sizeof b);
    if (!send_toolbar(TB_GETBUTTON, (WPARAM)position, (LPARAM)&b) || (b.fsStyle & STYLE_SEPARATOR))
        return nullptr;
    if (b.idCommand < 1 || b.idCommand > TOOLBAR_SLOTS)
        return nullptr;
    return &toolbar_slots[b.idCommand - 1];
}

bool toolbar_insert(int position, const TBBUTTON *button)
{
    return send_toolbar(TB_INSERTBUTTONA, (WPARAM)position, (LPARAM)button) != 0;
}

bool toolbar_insert_separator(int position)
{
    TBBUTTON b;
    memset(&b, 0, sizeof b);
    b.iBitmap = SEPARATOR_WIDTH;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = STYLE_SEPARATOR;
    b.iString = 1;
    return toolbar_insert(position, &b);
}
