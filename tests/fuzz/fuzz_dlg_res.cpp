// .res files and .ksh blocks: the input is a file.  Every entry handed out
// lies inside the data, and the dialogs found in either form are walked
// and dumped.  The same bytes go through the picture checks.
#include "fuzz.h"
#include "dlg_sink.h"

static FuzzDlgText text;

static void dump_if_sound(const uint8_t *bytes, size_t size)
{
    TemplateSpan t = {bytes, size};
    DlgSink sink = fuzz_dlg_sink(&text);
    if (template_measure(t) >= 0)
        template_dump("1", t, &sink);
}

struct Walk {
    const uint8_t *data;
    size_t size;
};

static bool visit(void *context, const ResEntry &e)
{
    Walk *w = (Walk *)context;
    FUZZ_CHECK(e.data_offset <= w->size && e.data_size <= w->size - e.data_offset,
               "an entry inside the file");
    if (!e.type.name && e.type.ordinal == RT_DIALOG_ID) {
        uint8_t *copy = (uint8_t *)malloc(e.data_size ? e.data_size : 1);
        memcpy(copy, w->data + e.data_offset, e.data_size);
        dump_if_sound(copy, e.data_size);
        free(copy);
    }
    return true;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t *file = (uint8_t *)malloc(size + 1);
    memcpy(file, data, size);
    file[size] = 0;
    Walk w = {file, size};
    res_walk(file, size, visit, &w);
    ResEntry e;
    ResourceId any = {RESOURCE_ANY_NAME, nullptr};
    if (res_find_entry(file, size, RT_DIALOG_ID, any, &e) == RES_FOUND)
        FUZZ_CHECK(e.data_offset + e.data_size <= size, "the found entry");
    DlgSink sink = fuzz_dlg_sink(&text);
    uint8_t *block = nullptr;
    size_t block_size = 0;
    KshStatus status = ksh_find_in_text((const char *)file, size, "f.ksh", "dialog", any, false,
                                        &block, &block_size, &sink);
    FUZZ_CHECK(status == KSH_FOUND || text.messages == 1, "one message when nothing is found");
    if (status == KSH_FOUND) {
        FUZZ_CHECK(block_size > 0 && block_size <= size, "a block no larger than the text");
        dump_if_sound(block, block_size);
        free(block);
    }
    long bits = dib_bits_offset(file, size);
    FUZZ_CHECK(bits < 0 || (size_t)bits <= size, "the bits lie inside the DIB");
    icon_directory_check(file, size);
    icon_image_check(file, size);
    free(file);
    return 0;
}
