// Dialog templates of a module named by a script.  The module is mapped as
// data only: no DLL initialisation runs and no imports are bound, so
// listing or loading a dialog never executes code of the file.  The path is
// made absolute first, so the loader's search order never picks another
// file of the same name.
#include "gui/module_data.h"

#include <windows.h>

void *dlg_module_load_data(const char *path)
{
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return nullptr;
    return LoadLibraryExA(full, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

void dlg_module_free(void *module)
{
    if (module)
        FreeLibrary((HMODULE)module);
}

bool dlg_module_template(void *module, const ResourceId &id, TemplateSpan *span)
{
    LPCSTR name = id.name ? id.name : MAKEINTRESOURCEA(id.ordinal);
    HRSRC found = FindResourceA((HMODULE)module, name, MAKEINTRESOURCEA(RT_DIALOG_ID));
    if (!found)
        return false;
    HGLOBAL loaded = LoadResource((HMODULE)module, found);
    const void *data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return false;
    span->base = (const uint8_t *)data;
    span->size = SizeofResource((HMODULE)module, found);
    return true;
}
