// Templates and other resources from .res files and .ksh scripts, and the
// dlg list forms that need no module.  The files are read whole and every
// entry is checked against the bytes read.
#include "gui/dlg_core.h"
#include "gui/dlg_sources.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

bool dlg_read_file(const char *path, const char *mode, uint8_t **data, size_t *size,
                   const DlgSink *sink)
{
    FILE *f = fopen(path, mode);
    if (!f) {
        dlg_message(sink, "!file \"%s\"", path);
        return false;
    }
    size_t room = 4096, len = 0;
    uint8_t *buf = (uint8_t *)malloc(room + 1);
    size_t got;
    while (buf && (got = fread(buf + len, 1, room - len, f)) > 0) {
        len += got;
        if (len == room) {
            uint8_t *bigger = (uint8_t *)realloc(buf, room * 2 + 1);
            if (!bigger) {
                free(buf);
                buf = nullptr;
            }
            buf = bigger;
            room *= 2;
        }
    }
    fclose(f);
    if (!buf) {
        dlg_message(sink, "!file \"%s\"", path);
        return false;
    }
    buf[len] = 0;
    *data = buf;
    *size = len;
    return true;
}

// With dialog_id_text, a missing entry is told as a missing dialog of
// that name before the lookup's own report.
static uint8_t *res_load(const char *path, unsigned type, const ResourceId &name, size_t *size_out,
                         const char *dialog_id_text, const DlgSink *sink)
{
    uint8_t *file;
    size_t size;
    if (!dlg_read_file(path, "rb", &file, &size, sink))
        return nullptr;
    ResEntry entry;
    ResStatus status = res_find_entry(file, size, type, name, &entry);
    uint8_t *copy = nullptr;
    if (status == RES_FOUND) {
        copy = (uint8_t *)malloc(entry.data_size ? entry.data_size : 1);
        if (copy) {
            memcpy(copy, file + entry.data_offset, entry.data_size);
            if (size_out)
                *size_out = entry.data_size;
        } else {
            dlg_message(sink, "!No memory for resource (%d bytes)", (int)entry.data_size);
        }
    } else if (status == RES_NOT_FOUND && dialog_id_text) {
        dlg_message(sink,
                    "file \"%s\": dialog \"%s\": No dialog with this name/number found.  "
                    "Use `dlg list' to show all the dialog numbers.",
                    path, dialog_id_text);
    }
    res_report(status, path, sink);
    free(file);
    return copy;
}

uint8_t *res_find_resource(const char *path, unsigned type, const ResourceId &name,
                           size_t *size_out, const DlgSink *sink)
{
    return res_load(path, type, name, size_out, nullptr, sink);
}

uint8_t *ksh_find_resource(const char *path, const char *type, const ResourceId &name,
                           size_t *size_out, bool quiet, const DlgSink *sink)
{
    uint8_t *file;
    size_t size;
    if (!dlg_read_file(path, "r", &file, &size, sink))
        return nullptr;
    uint8_t *block = nullptr;
    size_t block_size = 0;
    KshStatus status = ksh_find_in_text((const char *)file, size, path, type, name, quiet,
                                        &block, &block_size, sink);
    free(file);
    if (status != KSH_FOUND)
        return nullptr;
    if (size_out)
        *size_out = block_size;
    return block;
}

static const char *extension(const char *path)
{
    const char *dot = strrchr(path, '.');
    return dot ? dot + 1 : nullptr;
}

DlgSourceKind dlg_source_kind(const char *path)
{
    const char *ext = extension(path);
    if (ext && strcasecmp(ext, "res") == 0)
        return DLG_SOURCE_RES;
    if (ext && strcasecmp(ext, "ksh") == 0)
        return DLG_SOURCE_KSH;
    return DLG_SOURCE_MODULE;
}

uint8_t *dlg_template_from_file(const char *path, const char *id_text, size_t *size,
                                const DlgSink *sink)
{
    ResourceId id = resource_id_from_text(id_text);
    if (dlg_source_kind(path) == DLG_SOURCE_KSH)
        return ksh_find_resource(path, "dialog", id, size, false, sink);
    return res_load(path, RT_DIALOG_ID, id, size, id_text, sink);
}

static bool print_dialog_name(void *context, const ResEntry &entry)
{
    const DlgSink *sink = (const DlgSink *)context;
    if (!entry.type.name && entry.type.ordinal == RT_DIALOG_ID) {
        if (entry.name.name)
            dlg_print(sink, "%s\n", entry.name_text);
        else
            dlg_print(sink, "%u\n", entry.name.ordinal);
    }
    return true;
}

int dlg_list_res_names(const char *path, const DlgSink *sink)
{
    uint8_t *file;
    size_t size;
    if (!dlg_read_file(path, "rb", &file, &size, sink))
        return 2;
    ResStatus status = res_walk(file, size, print_dialog_name, (void *)sink);
    free(file);
    res_report(status, path, sink);
    return status == RES_NOT_32BIT || status == RES_CORRUPTED ? 2 : 0;
}

int dlg_list_file_names(const char *path, const DlgSink *sink)
{
    switch (dlg_source_kind(path)) {
    case DLG_SOURCE_RES:
        return dlg_list_res_names(path, sink);
    case DLG_SOURCE_KSH:
        dlg_message(sink, "file \"%s\": Unable to enumerate dialogs in a .ksh file", path);
        return 2;
    default:
        return -1;
    }
}

static const char *const resource_type_names[21] = {
    "0",  "CURSOR",       "BITMAP",      "ICON",         "MENU",     "DIALOG",     "STRING",
    "FONTDIR", "FONT",    "ACCELERATOR", "RCDATA",       "MESSAGETABLE", "GROUP_CURSOR",
    "13", "GROUP_ICON",   "15",          "VERSION",      "DLGINCLUDE", "18",       "PLUGPLAY",
    "VXD"};

const char *resource_type_name(unsigned ordinal, char *buf, size_t room)
{
    if (ordinal < 21)
        return resource_type_names[ordinal];
    snprintf(buf, room, "%u", ordinal);
    return buf;
}

int dlg_list_template(const char *path, const char *id_text, const DlgSink *sink)
{
    size_t size = 0;
    uint8_t *tmpl = dlg_template_from_file(path, id_text, &size, sink);
    if (!tmpl)
        return 2;
    TemplateSpan span = {tmpl, size};
    char ordinal[16];
    const char *name = resource_id_label(id_text, ordinal, sizeof ordinal);
    int status = 0;
    if (template_measure(span) < 0) {
        dlg_message(sink, "Dialog \"%s\": Unable to load dialog.  The template is damaged.",
                    name);
        status = 2;
    } else {
        template_dump(name, span, sink);
    }
    free(tmpl);
    return status;
}
