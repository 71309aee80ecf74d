// Templates, icons and pictures for dlg load and dlg list: from a module
// mapped as data, a .res file or a .ksh script.  The template is always
// the record's own heap copy (ids of pictures are written into it), and
// every icon and bitmap is read as bytes and checked before the system
// sees it, whatever the source.
#include "gui/dlg.h"
#include "gui/dlg_sources.h"
#include "gui/gui_calls.h"
#include "gui/module_data.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <rt/fd.h>

static void sink_message(void *, const char *text)
{
    if (text[0] == '!')
        shell_error("!%s", text + 1);
    else
        shell_error("%s", text);
}

static void sink_print(void *, const char *text)
{
    fputs(text, stdout);
}

const DlgSink dlg_shell_sink = {sink_message, sink_print, nullptr};

// Where a record's resources come from.
struct SourceReader {
    DlgSourceKind kind;
    const char *path;
    void *module;
};

static uint8_t *module_resource(void *module, unsigned type, const ResourceId &name, size_t *size)
{
    TemplateSpan span;
    if (!dlg_module_resource(module, type, name, &span))
        return nullptr;
    *size = span.size;
    uint8_t *copy = (uint8_t *)malloc(*size ? *size : 1);
    if (copy)
        memcpy(copy, span.base, *size);
    return copy;
}

static BOOL CALLBACK first_name(HMODULE, LPCSTR, LPSTR name, LONG_PTR found)
{
    static char text[256];
    ResourceId *id = (ResourceId *)found;
    if (IS_INTRESOURCE(name)) {
        id->ordinal = (unsigned)(uintptr_t)name;
    } else {
        snprintf(text, sizeof text, "%s", name);
        id->name = text;
    }
    return FALSE;
}

// A heap copy of one resource; null when it is missing (the .res and .ksh
// readers report damaged files, and a missing .ksh resource unless quiet).
static uint8_t *fetch(const SourceReader &source, unsigned type, const char *ksh_type,
                      ResourceId name, size_t *size, bool quiet)
{
    *size = 0;
    switch (source.kind) {
    case DLG_SOURCE_MODULE:
        if (!name.name && name.ordinal == RESOURCE_ANY_NAME) {
            ResourceId first = {RESOURCE_ANY_NAME, nullptr};
            EnumResourceNamesA((HMODULE)source.module, MAKEINTRESOURCEA(type), first_name,
                               (LONG_PTR)&first);
            if (!first.name && first.ordinal == RESOURCE_ANY_NAME)
                return nullptr;
            name = first;
        }
        return module_resource(source.module, type, name, size);
    case DLG_SOURCE_RES:
        return res_find_resource(source.path, type, name, size, &dlg_shell_sink);
    default:
        return ksh_find_resource(source.path, ksh_type, name, size, quiet, &dlg_shell_sink);
    }
}

static HICON load_icon(const SourceReader &source, ResourceId name)
{
    size_t size;
    uint8_t *directory = fetch(source, RT_GROUP_ICON_ID, "group_icon", name, &size, true);
    ResourceId wanted = name;
    if (directory) {
        int id = icon_directory_check(directory, size)
                     ? user32.LookupIconIdFromDirectory(directory, TRUE)
                     : 0;
        free(directory);
        if (id == 0)
            return nullptr;
        wanted = {(unsigned)id, nullptr};
    }
    uint8_t *image = fetch(source, RT_ICON_ID, "icon", wanted, &size, true);
    HICON icon = nullptr;
    if (image && icon_image_check(image, size))
        // Without LR_SHARED, which CreateIconFromResource would add: a
        // shared icon can never be destroyed, so each dialog loaded and
        // closed would leave its icons behind.
        icon = user32.CreateIconFromResourceEx(image, (DWORD)size, TRUE, 0x30000, 0, 0,
                                               LR_DEFAULTSIZE);
    free(image);
    return icon;
}

static HBITMAP dib_to_bitmap(const uint8_t *dib, size_t size)
{
    long bits = dib_bits_offset(dib, size);
    if (bits < 0 || !bind_gdi32())
        return nullptr;
    HDC screen = user32.GetDC(nullptr);
    HBITMAP bitmap = gdi32.CreateDIBitmap(screen, (const BITMAPINFOHEADER *)dib, CBM_INIT,
                                          dib + bits, (const BITMAPINFO *)dib, DIB_RGB_COLORS);
    user32.ReleaseDC(nullptr, screen);
    return bitmap;
}

static HBITMAP load_bitmap(const SourceReader &source, const ResourceId &name)
{
    size_t size;
    uint8_t *dib = fetch(source, RT_BITMAP_ID, "bitmap", name, &size, false);
    HBITMAP bitmap = dib ? dib_to_bitmap(dib, size) : nullptr;
    free(dib);
    return bitmap;
}

static void dialog_load_pictures(DialogHandle *dialog, const SourceReader &source)
{
    TemplateSpan span = {dialog->dialog_template, dialog->template_size};
    unsigned items = template_measure(span) < 0 ? 0 : template_item_count(span);
    if (items == 0)
        return;
    DlgPicture *found = (DlgPicture *)malloc(items * sizeof *found);
    int count = found ? template_assign_picture_ids((uint8_t *)dialog->dialog_template,
                                                    dialog->template_size, found, (int)items)
                      : 0;
    PictureRecord *pictures =
        count ? (PictureRecord *)calloc((size_t)count, sizeof *pictures) : nullptr;
    for (int i = 0; pictures && i < count; i++) {
        const DlgPicture &p = found[i];
        ResourceId name = {p.name_ordinal < 0 ? 0u : (unsigned)p.name_ordinal,
                           p.name_ordinal < 0 ? p.name : nullptr};
        pictures[i].kind = (uint32_t)p.kind;
        pictures[i].image = p.kind ? (void *)load_icon(source, name)
                                   : (void *)load_bitmap(source, name);
        pictures[i].x = (uint16_t)p.x;
        pictures[i].y = (uint16_t)p.y;
        pictures[i].control = p.id;
    }
    free(found);
    dialog->pictures = pictures;
    dialog->picture_count = pictures ? count : 0;
}

static bool template_from_module(const char *path, const char *id_text, DialogHandle *dialog)
{
    void *module = dlg_module_load_data(path);
    if (!module) {
        errno_from_win32();
        shell_error("!module %s", path);
        return false;
    }
    TemplateSpan span;
    if (!dlg_module_template(module, resource_id_from_text(id_text), &span)) {
        DWORD code = GetLastError();
        errno_from_code(code ? code : ERROR_RESOURCE_NAME_NOT_FOUND);
        shell_error("!file \"%s\": dialog \"%s\"", path, id_text);
        dlg_module_free(module);
        return false;
    }
    uint8_t *copy = (uint8_t *)malloc(span.size ? span.size : 1);
    if (!copy) {
        shell_error("file \"%s\": dialog \"%s\": failed to load", path, id_text);
        dlg_module_free(module);
        return false;
    }
    memcpy(copy, span.base, span.size);
    dialog->module = module;
    dialog->dialog_template = copy;
    dialog->template_size = (uint32_t)span.size;
    dialog->flags |= DIALOG_FROM_MODULE | DIALOG_OWNS_TEMPLATE;
    return true;
}

static bool template_from_file(const char *path, const char *id_text, DialogHandle *dialog,
                               DlgSourceKind kind)
{
    size_t size = 0;
    uint8_t *tmpl = dlg_template_from_file(path, id_text, &size, &dlg_shell_sink);
    if (!tmpl)
        return false;
    dialog->dialog_template = tmpl;
    dialog->template_size = (uint32_t)size;
    dialog->flags |= DIALOG_OWNS_TEMPLATE | (kind == DLG_SOURCE_RES ? DIALOG_FROM_RES
                                                                     : DIALOG_FROM_KSH);
    return true;
}

int dialog_source_load(const char *path, const char *id_text, DialogHandle *dialog,
                       bool load_images)
{
    ResourceId id = resource_id_from_text(id_text);
    dialog->resource = id.name ? (uintptr_t)strdup(id_text) : id.ordinal;
    dialog->module = nullptr;
    dialog->icon = nullptr;
    dialog->pictures = nullptr;
    dialog->picture_count = 0;
    DlgSourceKind kind = dlg_source_kind(path);
    bool loaded = kind == DLG_SOURCE_MODULE ? template_from_module(path, id_text, dialog)
                                            : template_from_file(path, id_text, dialog, kind);
    if (!loaded) {
        dialog_source_release(dialog);
        return 0;
    }
    if (load_images && bind_user32()) {
        SourceReader source = {kind, path, dialog->module};
        dialog_load_pictures(dialog, source);
        dialog->icon = load_icon(source, {RESOURCE_ANY_NAME, nullptr});
    }
    return 1;
}

void dialog_source_release(DialogHandle *dialog)
{
    dlg_module_free(dialog->module);
    dialog->module = nullptr;
    if (dialog->flags & DIALOG_OWNS_TEMPLATE)
        free((void *)dialog->dialog_template);
    dialog->dialog_template = nullptr;
    dialog->flags &= ~DIALOG_OWNS_TEMPLATE;
    // Every icon here was made from the source's bytes, not shared by
    // LoadIcon, so it is the record's to destroy like the bitmaps; the
    // class that showed the dialog's icon is gone by now.
    for (int i = 0; i < dialog->picture_count; i++) {
        void *image = dialog->pictures[i].image;
        if (image && dialog->pictures[i].kind == 0 && bind_gdi32())
            gdi32.DeleteObject(image);
        else if (image && dialog->pictures[i].kind == 1)
            user32.DestroyIcon((HICON)image);
    }
    free(dialog->pictures);
    dialog->pictures = nullptr;
    dialog->picture_count = 0;
    if (dialog->icon)
        user32.DestroyIcon((HICON)dialog->icon);
    dialog->icon = nullptr;
    if (dialog->resource >> 16)
        free((void *)dialog->resource);
    dialog->resource = 0;
}

// ---- dlg list ---------------------------------------------------------------
static void print_resource_name(LPCSTR name, const char *prefix)
{
    if (IS_INTRESOURCE(name))
        printf("%s%u\n", prefix, (unsigned)(uintptr_t)name);
    else
        printf("%s%s\n", prefix, name);
}

static BOOL CALLBACK list_dialog_name(HMODULE, LPCSTR, LPSTR name, LONG_PTR)
{
    print_resource_name(name, "");
    return TRUE;
}

static BOOL CALLBACK list_type_name(HMODULE, LPCSTR, LPSTR name, LONG_PTR)
{
    print_resource_name(name, "\t");
    return TRUE;
}

static BOOL CALLBACK list_type(HMODULE module, LPSTR type, LONG_PTR)
{
    char number[16];
    if (IS_INTRESOURCE(type))
        printf("%s:\n", resource_type_name((unsigned)(uintptr_t)type, number, sizeof number));
    else
        printf("%s:\n", type);
    EnumResourceNamesA(module, type, list_type_name, 0);
    return TRUE;
}

static int list_module(const char *path, bool all)
{
    void *module = dlg_module_load_data(path);
    if (!module) {
        errno_from_win32();
        shell_error("!file \"%s\"", path);
        return 2;
    }
    if (all)
        EnumResourceTypesA((HMODULE)module, list_type, 0);
    else
        EnumResourceNamesA((HMODULE)module, MAKEINTRESOURCEA(RT_DIALOG_ID), list_dialog_name, 0);
    dlg_module_free(module);
    return 0;
}

int dlg_list(int count, char **operands, DialogHandle *)
{
    if (count == 1) {
        int status = dlg_list_file_names(operands[0], &dlg_shell_sink);
        return status >= 0 ? status : list_module(operands[0], dlg_state.option_given['a'] != 0);
    }
    if (count != 2)
        return dlg_usage();
    DialogHandle scratch = {};
    if (!dialog_source_load(operands[0], operands[1], &scratch, false))
        return 2;
    TemplateSpan span = {scratch.dialog_template, scratch.template_size};
    char ordinal[16];
    const char *id_text = resource_id_label(operands[1], ordinal, sizeof ordinal);
    int status = 0;
    if (template_measure(span) < 0) {
        shell_error("Dialog \"%s\": Unable to load dialog.  The template is damaged.", id_text);
        status = 2;
    } else {
        template_dump(id_text, span, &dlg_shell_sink);
    }
    dialog_source_release(&scratch);
    return status;
}
