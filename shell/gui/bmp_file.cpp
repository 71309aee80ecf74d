// A .bmp file as a device-dependent bitmap for the toolbar: the whole file
// is read and checked (bmp_check) before the system sees any of it.
#include "toolbar.h"
#include "bmp_check.h"
#include "gui_calls.h"
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

static unsigned char *read_whole(const char *path, size_t *size)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return nullptr;
    struct stat st;
    unsigned char *data = nullptr;
    if (fstat(fileno(f), &st) == 0 && st.st_size > 0 && (uint32_t)st.st_size <= BMP_FILE_MAX &&
        (data = (unsigned char *)malloc((size_t)st.st_size)) != nullptr) {
        *size = fread(data, 1, (size_t)st.st_size, f);
        if (*size != (size_t)st.st_size) {
            free(data);
            data = nullptr;
        }
    }
    fclose(f);
    return data;
}

HBITMAP bmp_file_load(const char *path, int *width)
{
    size_t size = 0;
    unsigned char *data = read_whole(path, &size);
    if (!data)
        return nullptr;
    BmpLayout layout;
    HBITMAP bitmap = nullptr;
    if (bmp_check(data, size, &layout) == BMP_OK && bind_user32() && bind_gdi32()) {
        // The colour table follows the information header, as BITMAPINFO has it.
        const BITMAPINFO *info = (const BITMAPINFO *)(data + BMP_FILE_HEADER_SIZE);
        HDC screen = user32.GetDC(nullptr);
        bitmap = gdi32.CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, data + layout.bits_offset, info,
                                      DIB_RGB_COLORS);
        user32.ReleaseDC(nullptr, screen);
        *width = layout.width;
    }
    free(data);
    return bitmap;
}
