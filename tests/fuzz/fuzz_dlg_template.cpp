// Dialog templates: the input is the template, in a block of exactly its
// size.  A template the walk accepts is checked, dumped and copied; the
// copy with the dialog's own class keeps every item, so its dump from
// BEGIN on equals the source's.
#include "fuzz.h"
#include "dlg_sink.h"

static bool any_class(void *, const char *name)
{
    return name[0] != 'x';
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t *copy = (uint8_t *)malloc(size ? size : 1);
    memcpy(copy, data, size);
    TemplateSpan t = {copy, size};
    static FuzzDlgText a, b;
    DlgSink sink = fuzz_dlg_sink(&a);
    long measured = template_measure(t);
    long checked = template_check("1", t, any_class, nullptr, &sink);
    FUZZ_CHECK(measured >= 0 || checked == -1, "a damaged template is refused");
    FUZZ_CHECK(checked == -1 || checked == measured, "the checked size");
    if (measured < 0) {
        free(copy);
        return 0;
    }
    FUZZ_CHECK((size_t)measured <= size, "the size stays inside the data");
    size_t room = size + 64;
    uint8_t *dest = (uint8_t *)malloc(room);
    long n = template_copy_with_class(dest, room, t, "zqv_dlg_03");
    FUZZ_CHECK(n > 0 && (size_t)n <= room, "the copy fits");
    TemplateSpan c = {dest, (size_t)n};
    FUZZ_CHECK(template_measure(c) >= 0, "the copy walks");
    sink = fuzz_dlg_sink(&a);
    template_dump("1", t, &sink);
    DlgSink sink_b = fuzz_dlg_sink(&b);
    template_dump("1", c, &sink_b);
    const char *items_a = strstr(a.out, "\nBEGIN\n"), *items_b = strstr(b.out, "\nBEGIN\n");
    if (a.len < sizeof a.out - 1 && b.len < sizeof b.out - 1)
        FUZZ_CHECK(items_a && items_b && strcmp(items_a, items_b) == 0, "the copy's items");
    if (template_item_count(t)) {
        TemplateCursor cur;
        template_first_item(t, &cur);
        size_t item = cur.pos;
        template_set_item_id(copy, size, item, 65534);
        FUZZ_CHECK((template_item_header(t, item).id & 0xFFFF) == 65534 || item + 18 > size,
                   "the id is stored");
    }
    static DlgPicture pictures[8];
    int found = template_assign_picture_ids(copy, size, pictures, 8);
    FUZZ_CHECK(found >= 0 && found <= 8, "the picture count");
    FUZZ_CHECK(template_measure(t) == measured, "new ids keep the template's shape");
    free(dest);
    free(copy);
    return 0;
}
