// The user's image files: added to the toolbar and its image list, and
// remembered in "Bitmaps" as pairs of a 16x16 and a 24x24 path.
#include "toolbar.h"
#include "gui_calls.h"
#include <stdlib.h>
#include <string.h>

enum : COLORREF { IMAGE_MASK_GREY = 0xC0C0C0 };
enum { MULTI_TEXT_SHORTEST = 3 };   // one character, its NUL and the closing NUL

int toolbar_add_bitmap_file(const char *path)
{
    ToolbarState &t = toolbar_state;
    int width = 0;
    HBITMAP bitmap = t.toolbar ? bmp_file_load(path, &width) : nullptr;
    if (!bitmap)
        return -1;
    int images = width / (t.large ? 24 : 16);
    int first = -1;
    if (images > 0) {
        HBITMAP copy = (HBITMAP)user32.CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0);
        TBADDBITMAP add = { nullptr, (UINT_PTR)bitmap };
        first = (int)user32.SendMessageA(t.toolbar, TB_ADDBITMAP, (WPARAM)images, (LPARAM)&add);
        if (copy && t.images && first >= 0)
            t.image_list_add_masked(t.images, copy, IMAGE_MASK_GREY);
        if (copy)
            gdi32.DeleteObject(copy);
    }
    // The toolbar keeps the bitmap it was given.
    if (first < 0)
        gdi32.DeleteObject(bitmap);
    return first;
}

// The pair at p: its two paths, and the place of the next pair.
static const char *next_pair(const char *p, const char *end, const char **small, const char **large)
{
    if (p >= end || !*p)
        return nullptr;
    *small = p;
    p += strlen(p) + 1;
    if (p >= end || !*p)
        return nullptr;
    *large = p;
    return p + strlen(p) + 1;
}

// The bytes of the paths with their NULs, without the closing empty string.
// A value written by hand may lack that string (or its last NUL): counting
// it as the value's size less one would let the next pair remembered be
// joined to the last path.  The buffer has two NULs past the value.
static size_t list_length(const char *list, DWORD size)
{
    const char *p = list;
    while (p < list + size && *p)
        p += strlen(p) + 1;
    return (size_t)(p - list);
}

void toolbar_load_bitmaps(void)
{
    ToolbarState &t = toolbar_state;
    HKEY key;
    if (!bind_advapi32() ||
        advapi32.RegOpenKeyExA(HKEY_CURRENT_USER, TOOLBAR_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    DWORD type = 0, size = 0;
    char *list = nullptr;
    if (advapi32.RegQueryValueExA(key, "Bitmaps", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        size >= MULTI_TEXT_SHORTEST && (list = (char *)calloc(size + 2, 1)) != nullptr &&
        advapi32.RegQueryValueExA(key, "Bitmaps", nullptr, &type, (BYTE *)list, &size) != ERROR_SUCCESS) {
        free(list);
        list = nullptr;
    }
    advapi32.RegCloseKey(key);
    if (!list)
        return;
    free(t.bitmap_list);
    t.bitmap_list = list;
    t.bitmap_list_length = list_length(list, size);
    const char *small, *large, *end = list + t.bitmap_list_length;
    for (const char *p = list; (p = next_pair(p, end, &small, &large)) != nullptr;)
        toolbar_add_bitmap_file(t.large ? large : small);
}

void toolbar_save_bitmaps(void)
{
    ToolbarState &t = toolbar_state;
    HKEY key;
    if (!bind_advapi32() || advapi32.RegCreateKeyExA(HKEY_CURRENT_USER, TOOLBAR_KEY, 0, nullptr, 0,
                                                     KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    if (t.bitmap_list && t.bitmap_list_length)
        advapi32.RegSetValueExA(key, "Bitmaps", 0, REG_MULTI_SZ, (const BYTE *)t.bitmap_list,
                                (DWORD)t.bitmap_list_length + 1);
    else
        advapi32.RegDeleteValueA(key, "Bitmaps");
    advapi32.RegCloseKey(key);
}

bool toolbar_remember_bitmaps(const char *small_path, const char *large_path)
{
    ToolbarState &t = toolbar_state;
    size_t a = strlen(small_path) + 1, b = strlen(large_path) + 1;
    // Room for the list's closing empty string too.
    char *list = (char *)realloc(t.bitmap_list, t.bitmap_list_length + a + b + 1);
    if (!list) {
        shell_error(MSG_TB_NO_MEMORY);
        return false;
    }
    memcpy(list + t.bitmap_list_length, small_path, a);
    memcpy(list + t.bitmap_list_length + a, large_path, b);
    t.bitmap_list = list;
    t.bitmap_list_length += a + b;
    list[t.bitmap_list_length] = 0;
    toolbar_save_bitmaps();
    return true;
}

void toolbar_forget_bitmaps(void)
{
    free(toolbar_state.bitmap_list);
    toolbar_state.bitmap_list = nullptr;
    toolbar_state.bitmap_list_length = 0;
    toolbar_save_bitmaps();
}

// Walks the remembered pairs for tb list.
void toolbar_list_bitmaps(void (*each)(const char *small, const char *large))
{
    ToolbarState &t = toolbar_state;
    if (!t.bitmap_list)
        return;
    const char *small, *large, *end = t.bitmap_list + t.bitmap_list_length;
    for (const char *p = t.bitmap_list; (p = next_pair(p, end, &small, &large)) != nullptr;)
        each(small, large);
}
