// The check that refuses templates a dialog thread cannot show.
#include "gui/dlg_core.h"

#include <stdio.h>

long template_check(const char *id_text, const TemplateSpan &t, ClassRegistered registered,
                    void *registered_context, const DlgSink *sink)
{
    long size = template_measure(t);
    if (size < 0) {
        dlg_message(sink, "Dialog \"%s\": Unable to load dialog.  The template is damaged.",
                    id_text);
        return -1;
    }
    bool refused = false;
    if (template_style(t) & WS_CHILD_STYLE) {
        dlg_message(sink,
                    "Dialog \"%s\": Unable to load a dialog which is a child window.\n"
                    "The window style has the WS_CHILD flag set.",
                    id_text);
        return -1;
    }
    TemplateCursor c;
    template_cursor_start(&c, t, template_fields_start(t));
    if (template_read_field(&c, nullptr)[0]) {
        dlg_message(sink, "Dialog \"%s\": Unable to load dialog.  This dialog contains a menu.",
                    id_text);
        refused = true;
    }
    unsigned count = template_first_item(t, &c);
    for (unsigned i = 0; i < count; i++) {
        size_t item = c.pos;
        TemplateCursor fields;
        template_cursor_start(&fields, t, item + (template_is_extended(t) ? 24 : 18));
        int ordinal = -1;
        char class_name[80];
        snprintf(class_name, sizeof class_name, "%s", template_read_field(&fields, &ordinal));
        DlgItemTitle title;
        DlgItemHeader h = template_next_item(t, &c, nullptr, &title);
        if (ordinal < 0) {
            if (!registered || !registered(registered_context, class_name)) {
                dlg_message(sink,
                            "Dialog \"%s\": Control name \"%s\", id %d: Unable to load dialog.  "
                            "This control is of class \"%s\", which has not been loaded.",
                            id_text, title.text, (int)(int16_t)h.id, class_name);
                refused = true;
            }
        } else if (ordinal < CLASS_BUTTON || ordinal > CLASS_COMBOBOX) {
            dlg_print(sink, "UNKNOWN: %d\n", ordinal);
        }
    }
    return refused ? -1 : size;
}
