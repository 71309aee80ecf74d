// Reading dialog resources from files: .res files and .ksh scripts.  Module
// sources are the Win32 host's (module_data_win32.cpp).
#ifndef SHELL_GUI_DLG_SOURCES_H
#define SHELL_GUI_DLG_SOURCES_H

#include "gui/dlg_core.h"

enum DlgSourceKind { DLG_SOURCE_MODULE, DLG_SOURCE_RES, DLG_SOURCE_KSH };
DlgSourceKind dlg_source_kind(const char *path);

// The whole file in a heap block with a NUL after it.
bool dlg_read_file(const char *path, const char *mode, uint8_t **data, size_t *size,
                   const DlgSink *sink);
// Heap copies of a resource's data, or null after a message.
uint8_t *res_find_resource(const char *path, unsigned type, const ResourceId &name,
                           size_t *size_out, const DlgSink *sink);
uint8_t *ksh_find_resource(const char *path, const char *type, const ResourceId &name,
                           size_t *size_out, bool quiet, const DlgSink *sink);
// The dialog template of a .res or .ksh source.
uint8_t *dlg_template_from_file(const char *path, const char *id_text, size_t *size,
                                const DlgSink *sink);
// dlg list FILE.res, and dlg list FILE dlgid for .res and .ksh: status 0 or 2.
int dlg_list_res_names(const char *path, const DlgSink *sink);
// dlg list FILE for .res and .ksh; -1 for a module (the host lists those).
int dlg_list_file_names(const char *path, const DlgSink *sink);
// The name of a resource type ordinal in dlg list -a (buf for high ones).
const char *resource_type_name(unsigned ordinal, char *buf, size_t room);
int dlg_list_template(const char *path, const char *id_text, const DlgSink *sink);

#endif
