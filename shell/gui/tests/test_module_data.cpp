// Dialogs of a module opened as data: the test program carries the
// fixture's dialogs and opens its own file by path.
#include "check.h"
#include "gui/dlg_core.h"
#include "gui/module_data.h"

#include <windows.h>
#include <string.h>

bool module_template_dump(const char *id_text, const DlgSink *sink)
{
    char self[MAX_PATH];
    if (!CHECK(GetModuleFileNameA(nullptr, self, sizeof self) > 0))
        return false;
    void *module = dlg_module_load_data(self);
    if (!CHECK(module))
        return false;
    TemplateSpan span;
    bool found = dlg_module_template(module, resource_id_from_text(id_text), &span);
    if (found && CHECK(template_measure(span) >= 0))
        template_dump(id_text, span, sink);
    dlg_module_free(module);
    return found;
}

bool module_load_refuses(const char *path)
{
    void *module = dlg_module_load_data(path);
    dlg_module_free(module);
    return module == nullptr;
}
