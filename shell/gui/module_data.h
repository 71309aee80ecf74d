// Modules opened as resource data (the Win32 host side of template sources).
#ifndef SHELL_GUI_MODULE_DATA_H
#define SHELL_GUI_MODULE_DATA_H

#include "gui/dlg_core.h"

// A module mapped as data only, by the path given; null when it fails
// (the system's last error tells why).
void *dlg_module_load_data(const char *path);
void dlg_module_free(void *module);
// The dialog's bytes inside the mapped module with their resource size.
bool dlg_module_template(void *module, const ResourceId &id, TemplateSpan *span);

#endif
