// Modules opened as resource data (the Win32 host side of template sources).
#ifndef SHELL_GUI_MODULE_DATA_H
#define SHELL_GUI_MODULE_DATA_H

#include "gui/dlg_core.h"

// A module mapped as data only, by the path given; null when it fails
// (the system's last error tells why).
void *dlg_module_load_data(const char *path);
void dlg_module_free(void *module);
// A resource's bytes inside the mapped module with their resource size;
// false when it is missing or its size runs past the module's bytes
// (ERROR_INVALID_DATA).
bool dlg_module_resource(void *module, unsigned type, const ResourceId &id, TemplateSpan *span);
bool dlg_module_template(void *module, const ResourceId &id, TemplateSpan *span);

#endif
