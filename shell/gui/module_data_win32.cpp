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

// The mapping's pages from data on, while they stay committed pages of
// the module: false when the resource's bytes run past them (a resource
// entry may claim any size; the file has only its own bytes).
static bool inside_module(void *module, const uint8_t *data, size_t size)
{
    // A module loaded as data has its handle's low bits set as a flag.
    uintptr_t base = (uintptr_t)module & ~(uintptr_t)0xFFFF;
    const uint8_t *at = data, *end = data + size;
    if (end < data)
        return false;
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(at, &info, sizeof info) || info.State != MEM_COMMIT ||
            ((uintptr_t)info.AllocationBase & ~(uintptr_t)0xFFFF) != base)
            return false;
        at = (const uint8_t *)info.BaseAddress + info.RegionSize;
    }
    return true;
}

bool dlg_module_resource(void *module, unsigned type, const ResourceId &id, TemplateSpan *span)
{
    LPCSTR name = id.name ? id.name : MAKEINTRESOURCEA(id.ordinal);
    HRSRC found = FindResourceA((HMODULE)module, name, MAKEINTRESOURCEA(type));
    if (!found)
        return false;
    HGLOBAL loaded = LoadResource((HMODULE)module, found);
    const void *data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return false;
    DWORD size = SizeofResource((HMODULE)module, found);
    if (!inside_module(module, (const uint8_t *)data, size)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    span->base = (const uint8_t *)data;
    span->size = size;
    return true;
}

bool dlg_module_template(void *module, const ResourceId &id, TemplateSpan *span)
{
    return dlg_module_resource(module, RT_DIALOG_ID, id, span);
}
