// dlg font: a logical font built from options, whose handle goes to a
// variable for dlg setfont; and -d, which deletes one.
#include "gui/dlg.h"
#include "gui/gui_calls.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <rt/fd.h>

enum { FONT_MESSAGE_ROOM = 255, LIST_MARGIN = 8 };

struct FontKeyword {
    const char *keyword;
    unsigned value;
};

static const FontKeyword charsets[] = {
    {"ANSI_CHARSET", 0},        {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},
    {"SHIFTJIS_CHARSET", 128},  {"GB2312_CHARSET", 134},    {"HANGEUL_CHARSET", 129},
    {"CHINESEBIG5_CHARSET", 136}, {"OEM_CHARSET", 255},     {"JOHAB_CHARSET", 130},
    {"HEBREW_CHARSET", 177},    {"ARABIC_CHARSET", 178},    {"GREEK_CHARSET", 161},
    {"TURKISH_CHARSET", 162},   {"THAI_CHARSET", 222},      {"EASTEUROPE_CHARSET", 238},
    {"RUSSIAN_CHARSET", 204},   {"MAC_CHARSET", 77},        {"BALTIC_CHARSET", 186},
    {nullptr, 0}};
static const FontKeyword out_precisions[] = {
    {"OUT_DEFAULT_PRECIS", 0}, {"OUT_DEVICE_PRECIS", 5}, {"OUT_OUTLINE_PRECIS", 8},
    {"OUT_RASTER_PRECIS", 6},  {"OUT_STRING_PRECIS", 1}, {"OUT_STROKE_PRECIS", 3},
    {"OUT_TT_ONLY_PRECIS", 7}, {"OUT_TT_PRECIS", 4},     {nullptr, 0}};
static const FontKeyword clip_precisions[] = {{"CLIP_DEFAULT_PRECIS", 0},
                                              {"CLIP_STROKE_PRECIS", 2},
                                              {"CLIP_EMBEDDED", 128},
                                              {"CLIP_LH_ANGLES", 16},
                                              {nullptr, 0}};
static const FontKeyword qualities[] = {
    {"DEFAULT_QUALITY", 0}, {"DRAFT_QUALITY", 1}, {"PROOF_QUALITY", 2}, {nullptr, 0}};
static const FontKeyword pitches[] = {
    {"DEFAULT_PITCH", 0}, {"FIXED_PITCH", 1}, {"VARIABLE_PITCH", 2}, {nullptr, 0}};
static const FontKeyword families[] = {{"FF_DECORATIVE", 80}, {"FF_DONTCARE", 0},
                                       {"FF_MODERN", 48},     {"FF_ROMAN", 16},
                                       {"FF_SCRIPT", 64},     {"FF_SWISS", 32},
                                       {nullptr, 0}};

static void list_keywords(int letter, const char *argument, const FontKeyword *table)
{
    char text[FONT_MESSAGE_ROOM + 16];
    size_t n = (size_t)snprintf(text, sizeof text, "Option `-%c %s': Valid values are: ", letter,
                                argument);
    if (n >= FONT_MESSAGE_ROOM)
        n = FONT_MESSAGE_ROOM - 1;
    for (const FontKeyword *k = table; k->keyword; k++) {
        const char *separator = k == table ? "" : ", ";
        if (strlen(k->keyword) + n + LIST_MARGIN >= FONT_MESSAGE_ROOM) {
            snprintf(text + n, sizeof text - n, ", ...");
            break;
        }
        n += (size_t)snprintf(text + n, sizeof text - n, "%s%s", separator, k->keyword);
    }
    shell_error("%s", text);
}

static bool font_option_value(int letter, const FontKeyword *table, const char *argument,
                              unsigned *value)
{
    if (argument[0] >= '0' && argument[0] <= '9') {
        char *end;
        *value = (unsigned)strtoul(argument, &end, 0);
        if (*end == 0)
            return true;
        shell_error("Option `-%c %s': Invalid integer value", letter, argument);
        return false;
    }
    for (const FontKeyword *k = table; k->keyword; k++)
        if (strcasecmp(k->keyword, argument) == 0) {
            *value = k->value;
            return true;
        }
    list_keywords(letter, argument, table);
    return false;
}

// The number options; false after a message.
static bool font_numbers(LOGFONTA *font)
{
    const struct {
        int letter;
        LONG *field;
    } numbers[] = {{'h', &font->lfHeight},
                   {'w', &font->lfWidth},
                   {'e', &font->lfEscapement},
                   {'o', &font->lfOrientation},
                   {'W', &font->lfWeight}};
    for (const auto &n : numbers)
        if (const char *text = dlg_option(n.letter)) {
            char *end;
            *n.field = (LONG)strtoul(text, &end, 0);
            if (*end) {
                shell_error("Invalid integer value for option '%c'", n.letter);
                return false;
            }
        }
    return true;
}

static bool font_keywords(LOGFONTA *font)
{
    const struct {
        int letter;
        const FontKeyword *table;
        BYTE *field;
    } keywords[] = {{'c', charsets, &font->lfCharSet},
                    {'p', out_precisions, &font->lfOutPrecision},
                    {'C', clip_precisions, &font->lfClipPrecision},
                    {'q', qualities, &font->lfQuality},
                    {'P', pitches, &font->lfPitchAndFamily}};
    font->lfCharSet = DEFAULT_CHARSET;
    for (const auto &k : keywords)
        if (const char *text = dlg_option(k.letter)) {
            unsigned value;
            if (!font_option_value(k.letter, k.table, text, &value))
                return false;
            *k.field = (BYTE)value;
        }
    if (const char *text = dlg_option('F')) {
        unsigned value;
        if (!font_option_value('F', families, text, &value))
            return false;
        font->lfPitchAndFamily |= (BYTE)value;
    }
    return true;
}

static bool other_font_options(void)
{
    for (const char *p = "hweoWIUScpCqPFf"; *p; p++)
        if (dlg_state.option_given[(unsigned char)*p])
            return true;
    return false;
}

int dlg_font(int, char **operands, DialogHandle *)
{
    if (dlg_state.option_given['d']) {
        if (other_font_options()) {
            shell_error("dlg font: -d is mutually exclusive with all other font options");
            return 1;
        }
        // A handle that cannot be deleted is a failure, not a success.
        return dlg_font_delete(operands[0]) ? 0 : 1;
    }
    LOGFONTA font = {};
    if (!font_numbers(&font) || !font_keywords(&font))
        return 1;
    font.lfItalic = dlg_state.option_given['I'] ? 1 : 0;
    font.lfUnderline = dlg_state.option_given['U'] ? 1 : 0;
    font.lfStrikeOut = dlg_state.option_given['S'] ? 1 : 0;
    if (const char *face = dlg_option('f'))
        snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
    HFONT handle = bind_gdi32() ? gdi32.CreateFontIndirectA(&font) : nullptr;
    if (!handle) {
        errno_from_win32();
        shell_error("!Unable to create font");
        return 1;
    }
    return dlg_set_result_number(operands[0], (long)(intptr_t)handle);
}
