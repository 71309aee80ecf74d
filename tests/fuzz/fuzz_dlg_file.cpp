// dlg list and dlg load on damaged files: the input is a file's bytes,
// read through the shell's own file readers as a .res file and as a .ksh
// script (fopen, fread and fclose here serve the input; the module is
// built with them renamed).  As dlg list does, the names are listed and
// the dialog dumped; as dlg load does, the dialog is measured, its picture
// controls get their ids and their images are looked up by name and
// checked, the icon is looked up, and the template is checked and copied
// under the dialog's own class.
#include "fuzz.h"
#include "dlg_sink.h"
#include "gui/dlg_sources.h"

#include <stdio.h>

static const uint8_t *input;
static size_t input_size, input_pos;
static bool input_open;
static FILE input_file;

extern "C" FILE *fopen(const char *, const char *)
{
    FUZZ_CHECK(!input_open, "each file read is closed before the next opens");
    input_open = true;
    input_pos = 0;
    return &input_file;
}

extern "C" size_t fread(void *buf, size_t size, size_t n, FILE *f)
{
    FUZZ_CHECK(f == &input_file && input_open, "reads from the open file");
    if (size == 0)
        return 0;
    size_t items = (input_size - input_pos) / size;
    if (items > n)
        items = n;
    memcpy(buf, input + input_pos, items * size);
    input_pos += items * size;
    return items;
}

extern "C" int fclose(FILE *f)
{
    FUZZ_CHECK(f == &input_file && input_open, "closes the open file");
    input_open = false;
    return 0;
}

static FuzzDlgText text;

static bool any_class(void *, const char *name)
{
    return name[0] != 'x';
}

static uint8_t *find(const char *path, unsigned type, const char *ksh_type, const ResourceId &name,
                     size_t *size, bool quiet)
{
    DlgSink sink = fuzz_dlg_sink(&text);
    *size = 0;
    uint8_t *data = dlg_source_kind(path) == DLG_SOURCE_RES
                        ? res_find_resource(path, type, name, size, &sink)
                        : ksh_find_resource(path, ksh_type, name, size, quiet, &sink);
    FUZZ_CHECK(!data || *size <= input_size, "a resource no larger than the file");
    return data;
}

static void look_up_icon(const char *path, const ResourceId &name)
{
    size_t size;
    uint8_t *directory = find(path, RT_GROUP_ICON_ID, "group_icon", name, &size, true);
    if (directory)
        icon_directory_check(directory, size);
    free(directory);
    uint8_t *image = find(path, RT_ICON_ID, "icon", name, &size, true);
    if (image)
        icon_image_check(image, size);
    free(image);
}

static void look_up_pictures(const char *path, uint8_t *tmpl, size_t size)
{
    TemplateSpan span = {tmpl, size};
    unsigned items = template_item_count(span);
    if (items == 0)
        return;
    DlgPicture *found = (DlgPicture *)malloc(items * sizeof *found);
    int count = template_assign_picture_ids(tmpl, size, found, (int)items);
    FUZZ_CHECK(count >= 0 && (unsigned)count <= items, "no more pictures than items");
    FUZZ_CHECK(template_measure(span) >= 0, "new ids keep the template's shape");
    for (int i = 0; i < count; i++) {
        ResourceId name = {found[i].name_ordinal < 0 ? 0u : (unsigned)found[i].name_ordinal,
                           found[i].name_ordinal < 0 ? found[i].name : nullptr};
        if (found[i].kind) {
            look_up_icon(path, name);
            continue;
        }
        size_t dib_size;
        uint8_t *dib = find(path, RT_BITMAP_ID, "bitmap", name, &dib_size, false);
        if (dib) {
            long bits = dib_bits_offset(dib, dib_size);
            FUZZ_CHECK(bits < 0 || (size_t)bits <= dib_size, "the bits lie inside the DIB");
        }
        free(dib);
    }
    free(found);
}

static void load(const char *path, const char *id)
{
    DlgSink sink = fuzz_dlg_sink(&text);
    size_t size = 0;
    uint8_t *tmpl = dlg_template_from_file(path, id, &size, &sink);
    FUZZ_CHECK(tmpl || text.messages >= 1, "a refused load says why");
    if (!tmpl)
        return;
    FUZZ_CHECK(size <= input_size, "a template no larger than the file");
    TemplateSpan span = {tmpl, size};
    if (template_measure(span) >= 0)
        look_up_pictures(path, tmpl, size);
    look_up_icon(path, {RESOURCE_ANY_NAME, nullptr});
    sink = fuzz_dlg_sink(&text);
    long checked = template_check(id, span, any_class, nullptr, &sink);
    if (checked >= 0) {
        size_t room = (size_t)checked + 50;
        uint8_t *copy = (uint8_t *)malloc(room);
        long n = template_copy_with_class(copy, room, span, "zqv_dlg_03");
        FUZZ_CHECK(n > 0 && (size_t)n <= room, "the copy fits");
        TemplateSpan c = {copy, (size_t)n};
        FUZZ_CHECK(template_measure(c) >= 0, "the copy walks");
        free(copy);
    }
    free(tmpl);
}

static void list(const char *path, const char *id)
{
    DlgSink sink = fuzz_dlg_sink(&text);
    int status = dlg_list_file_names(path, &sink);
    FUZZ_CHECK(status == 0 || (status == 2 && text.messages >= 1), "dlg list's names");
    sink = fuzz_dlg_sink(&text);
    status = dlg_list_template(path, id, &sink);
    FUZZ_CHECK(status == 0 || (status == 2 && text.messages >= 1), "dlg list's dump");
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    input = data;
    input_size = size;
    // 65535 is the "any name" ordinal: the first dialog of the file.
    static const char *const paths[] = {"f.res", "f.ksh"};
    static const char *const ids[] = {"101", "65535"};
    for (const char *path : paths)
        for (const char *id : ids) {
            list(path, id);
            load(path, id);
        }
    FUZZ_CHECK(!input_open, "every file read is closed");
    return 0;
}
