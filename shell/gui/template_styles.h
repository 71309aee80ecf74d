// The style-name tables of the resource-script dump.
#ifndef SHELL_GUI_TEMPLATE_STYLES_H
#define SHELL_GUI_TEMPLATE_STYLES_H

#include <stdint.h>

struct StyleName {
    const char *name;
    uint32_t bits;
};
struct StyleTable {
    const StyleName *names;
    int count;
};
extern const StyleTable window_style_names, dialog_style_names, exstyle_names;
// By class ordinal 0x80 to 0x85.
extern const StyleTable class_style_names[6];
extern const char *const control_keywords[6];
extern const char *const button_type_names[16];
extern const char *const static_type_names[32];

#endif
