// The tb built-in: edits the console toolbar from the command line.  The
// checks and the result variables are the main thread's; everything that
// touches the toolbar or its slots runs on the toolbar thread through
// toolbar_call.
#include "toolbar.h"
#include "gui_calls.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

namespace {

// ---------------------------------------------------------------- result variables

Variable *result_variable(const char *name, int32_t *index)
{
    int kind = PK_PLAIN;
    *index = 0;
    if (!environment_name_ok(name, strlen(name)))
        return nullptr;
    Variable *v = resolve_parameter(name, RP_IDENTIFIER, 0, index, &kind);
    if (!v || kind == PK_STAR || kind == PK_AT || v == positional_var || (v->flags & VF_READONLY))
        return nullptr;
    return v;
}

bool result_assignable(const char *name)
{
    int32_t index;
    if (result_variable(name, &index))
        return true;
    shell_error(MSG_TB_BAD_VARIABLE, name);
    return false;
}

int assign_result(const char *name, long value)
{
    int32_t index;
    Variable *v = result_variable(name, &index);
    if (!v) {
        shell_error(MSG_TB_BAD_VARIABLE, name);
        return 1;
    }
    char text[24];
    snprintf(text, sizeof text, "%ld", value);
    return var_store(v, index, element_new_text(index, text)) != 0;
}

// ---------------------------------------------------------------- the toolbar thread's side

int add_bitmap(ToolbarRequest *r)
{
    const char *small = r->operands[0], *large = r->operands[1];
    r->number = toolbar_add_bitmap_file(toolbar_state.large ? large : small);
    if (r->number < 0) {
        shell_error(MSG_TB_BITMAP_FAILED, toolbar_state.large ? large : small);
        return 1;
    }
    toolbar_remember_bitmaps(small, large);
    return 0;
}

int forget_bitmaps(ToolbarRequest *)
{
    toolbar_forget_bitmaps();
    return 0;
}

struct InsertKind {
    const char *name;
    int style;      // -1: the slot keeps its style
    int type;
};
const InsertKind insert_kinds[] = {
    { "button", STYLE_BUTTON, BUTTON_NORMAL },
    { "check", STYLE_CHECK, BUTTON_NORMAL },
    { "group", STYLE_GROUP, BUTTON_NORMAL },
    { "shbuiltin", STYLE_BUTTON, BUTTON_SHELL_BUILTIN },
    { "winexec", STYLE_BUTTON, BUTTON_WINEXEC },
};

const InsertKind *insert_kind(const char *name)
{
    for (const InsertKind &k : insert_kinds)
        if (strcasecmp(k.name, name) == 0)
            return &k;
    return nullptr;
}

ToolbarButton *free_slot(void)
{
    for (ToolbarButton &s : toolbar_slots)
        if (!s.in_use)
            return &s;
    return nullptr;
}

// The slot goes back unused whatever made the insert fail, so failures
// never fill the toolbar.
void release_slot(ToolbarButton *slot)
{
    toolbar_free_texts(slot);
    slot->in_use = 0;
    slot->type = BUTTON_NORMAL;
}

bool fill_slot(ToolbarButton *slot, int count, char **operands)
{
    bool check = slot->button.fsStyle == STYLE_CHECK;
    const char *command_up = count >= 5 && check ? operands[4] : nullptr;
    const char *tooltip = check ? (count == 6 ? operands[5] : nullptr) : (count >= 5 ? operands[4] : nullptr);
    long image = atol(operands[2]) - 1;
    slot->button.iBitmap = image < 0 ? 0 : (int)image;
    return toolbar_set_text(&slot->command, operands[3]) && toolbar_set_text(&slot->command_up, command_up) &&
           toolbar_set_text(&slot->tooltip, tooltip);
}

int tb_insert(ToolbarRequest *r)
{
    long position = atol(r->operands[0]) - 1;
    if (position < 0)
        position = 0;
    const char *kind_name = r->operands[1];
    if (strcasecmp(kind_name, "separator") == 0) {
        if (toolbar_insert_separator((int)position))
            return 0;
        shell_error(MSG_TB_INSERT_FAILED, (int)position + 1);
        return 1;
    }
    ToolbarButton *slot = free_slot();
    if (!slot) {
        shell_error(MSG_TB_FULL);
        return 1;
    }
    if (r->count < 4)
        return builtin_usage(MSG_TB_INSERT_USAGE, 0);
    slot->type = BUTTON_NORMAL;
    if (const InsertKind *k = insert_kind(kind_name)) {
        slot->button.fsStyle = (BYTE)k->style;
        slot->type = k->type;
    }
    if (!fill_slot(slot, r->count, r->operands)) {
        release_slot(slot);
        shell_error(MSG_TB_NO_MEMORY);
        return 1;
    }
    slot->button.fsState = TBSTATE_ENABLED;
    slot->button.iString = 1;
    slot->in_use = 1;
    if (!toolbar_insert((int)position, &slot->button)) {
        release_slot(slot);
        shell_error(MSG_TB_INSERT_FAILED, (int)position + 1);
        return 1;
    }
    toolbar_save_buttons();
    return 0;
}

// The slot is freed only once the control has let go of the button: a
// failed delete leaves a working button.
int tb_delete(ToolbarRequest *r)
{
    long position = atol(r->operands[0]) - 1;
    if (position < 0)
        position = 0;
    ToolbarButton *slot = toolbar_slot_at((int)position);
    if (!user32.SendMessageA(toolbar_state.toolbar, TB_DELETEBUTTON, (WPARAM)position, 0)) {
        shell_error(MSG_TB_DELETE_FAILED, (int)position + 1);
        return 0;
    }
    if (slot)
        release_slot(slot);
    toolbar_save_buttons();
    return 0;
}

// tb list's text, built on the toolbar thread and printed by the main one.
// A command given on the command line has no length limit, so each piece
// is measured before it is written.
struct Listing {
    char *text;
    size_t length, room;
    bool short_of_memory;
};
Listing listing;

bool list_room(size_t more)
{
    if (listing.length + more + 1 <= listing.room)
        return true;
    size_t room = (listing.length + more + 1) * 2;
    char *grown = (char *)realloc(listing.text, room);
    if (!grown)
        return false;
    listing.text = grown;
    listing.room = room;
    return true;
}

void list_add(const char *format, ...)
{
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int n = vsnprintf(nullptr, 0, format, args);
    if (n < 0 || listing.short_of_memory || !list_room((size_t)n)) {
        listing.short_of_memory = true;
    } else {
        vsnprintf(listing.text + listing.length, (size_t)n + 1, format, again);
        listing.length += (size_t)n;
    }
    va_end(again);
    va_end(args);
}

void list_pair(const char *small, const char *large)
{
    list_add("bitmap \"%s\" ", small);
    list_add("\"%s\"\n", large);
}

const char *style_word(const TBBUTTON &b, const ToolbarButton *slot)
{
    switch (b.fsStyle) {
    case STYLE_BUTTON:
        if (slot && slot->type == BUTTON_SHELL_BUILTIN)
            return "shbuiltin";
        return slot && slot->type == BUTTON_WINEXEC ? "winexec" : "button";
    case STYLE_CHECK:
        return "check";
    case STYLE_GROUP:
        return "group";
    }
    return "";
}

int tb_list(ToolbarRequest *)
{
    toolbar_list_bitmaps(list_pair);
    int count = toolbar_button_count();
    for (int i = 0; i < count; i++) {
        TBBUTTON b;
        memset(&b, 0, sizeof b);
        if (!user32.SendMessageA(toolbar_state.toolbar, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b))
            continue;
        list_add("insert %d ", i + 1);
        if (b.fsStyle & STYLE_SEPARATOR) {
            list_add("separator\n");
            continue;
        }
        ToolbarButton *slot = toolbar_slot_at(i);
        list_add("%s", style_word(b, slot));
        list_add(" %d \"%s\" \"%s\"\n", b.iBitmap + 1, slot && slot->command ? slot->command : "",
                 slot && slot->tooltip ? slot->tooltip : "");
    }
    return 0;
}

int count_buttons(ToolbarRequest *r)
{
    r->number = toolbar_button_count();
    return 0;
}

int customise(ToolbarRequest *)
{
    if (toolbar_state.toolbar)
        user32.PostMessageA(toolbar_state.toolbar, TB_CUSTOMIZE, 0, 0);
    return 0;
}

// ---------------------------------------------------------------- the main thread's side

// Runs the operation on the toolbar thread; its status, or 1 when the
// thread has gone.
int on_toolbar(int (*operation)(ToolbarRequest *), int count, char **operands, long *number = nullptr)
{
    ToolbarRequest r = { operation, count, operands, 0, 0 };
    if (toolbar_call(&r) != 0) {
        shell_error(MSG_TB_NO_ACCESS);
        return 1;
    }
    if (number)
        *number = r.number;
    return r.status;
}

int bitmap_command(int argc, char **argv)
{
    if (argc >= 3 && strcmp(argv[2], "-d") == 0) {
        if (on_toolbar(forget_bitmaps, 0, nullptr) != 0)
            return 1;
        shell_warning(MSG_TB_BITMAPS_LATER);
        return 0;
    }
    int words = argc - 1;
    if (words != 3 && words != 4)
        return builtin_usage(MSG_TB_BITMAP_USAGE, 0);
    const char *result = words == 4 ? argv[4] : nullptr;
    if (result && !result_assignable(result))
        return 1;
    long first = -1;
    int status = on_toolbar(add_bitmap, 2, argv + 2, &first);
    if (result && assign_result(result, status == 0 ? first : -1) != 0)
        return 1;
    return status;
}

int insert_command(int argc, char **argv)
{
    if (argc - 2 < 2)
        return builtin_usage(MSG_TB_INSERT_USAGE, 0);
    return on_toolbar(tb_insert, argc - 2, argv + 2);
}

int delete_command(int argc, char **argv)
{
    if (argc - 2 < 1)
        return builtin_usage(MSG_TB_DELETE_USAGE, 0);
    return on_toolbar(tb_delete, argc - 2, argv + 2);
}

int list_command(int, char **)
{
    listing = Listing();
    int status = on_toolbar(tb_list, 0, nullptr);
    bool short_of_memory = listing.short_of_memory;
    if (listing.text && !short_of_memory)
        fputs(listing.text, stdout);
    free(listing.text);
    listing = Listing();
    if (short_of_memory) {
        shell_error(MSG_TB_NO_MEMORY);
        return 1;
    }
    return builtin_output_status(status);
}

int info_command(int argc, char **argv)
{
    if (argc != 4 || strcmp(argv[2], "-c") != 0)
        return builtin_usage(MSG_TB_INFO_USAGE, 0);
    if (!result_assignable(argv[3]))
        return 1;
    long count = 0;
    int status = on_toolbar(count_buttons, 0, nullptr, &count);
    return status ? status : assign_result(argv[3], count);
}

int config_command(int, char **)
{
    return on_toolbar(customise, 0, nullptr);
}

struct SubCommand {
    const char *name;
    int (*run)(int argc, char **argv);
};
const SubCommand sub_commands[] = {
    { "bitmap", bitmap_command }, { "config", config_command }, { "delete", delete_command },
    { "info", info_command },     { "insert", insert_command }, { "list", list_command },
};

} // namespace

int tb_builtin(int argc, char **argv)
{
    if (toolbar_access() != 0)
        return 1;
    if (argc >= 2)
        for (const SubCommand &c : sub_commands)
            if (strcasecmp(c.name, argv[1]) == 0)
                return c.run(argc, argv);
    return builtin_usage(MSG_TB_USAGE, 0);
}
