// The pure core of dlg: resource-script dumps of a .res file built by the
// resource compiler and of the same bytes embedded in a .ksh script,
// damaged files, the template check and copy, and the layout rule engine
// over a table of control rectangles.
#include "check.h"
#include "gui/dlg_core.h"
#include "gui/dlg_sources.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// ---- Collecting what the core prints and reports ------------------------
struct Collected {
    char out[8192];
    char err[4096];
};

static void append(char *buf, size_t room, const char *text)
{
    size_t len = strlen(buf);
    snprintf(buf + len, room - len, "%s", text);
}

static void collect_message(void *context, const char *text)
{
    Collected *c = (Collected *)context;
    append(c->err, sizeof c->err, text);
    append(c->err, sizeof c->err, "\n");
}

static void collect_print(void *context, const char *text)
{
    Collected *c = (Collected *)context;
    append(c->out, sizeof c->out, text);
}

static DlgSink sink_for(Collected *c)
{
    c->out[0] = c->err[0] = 0;
    return DlgSink{collect_message, collect_print, c};
}

static const char CLASSIC_DUMP[] =
    "101 DIALOG 10, 20, 200, 100\n"
    "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
    "CAPTION \"Classic\"\n"
    "FONT 8, \"MS Shell Dlg\"\n"
    "BEGIN\n"
    " PUSHBUTTON \"OK\", 1, 7, 7, 50, 14, NOT WS_TABSTOP\n"
    " EDITTEXT 1001, 7, 30, 100, 12, ES_AUTOHSCROLL\n"
    " GROUPBOX \"Group\", 1002, 5, 50, 120, 40\n"
    " CONTROL \"102\", 65535, \"STATIC\", SS_BITMAP | WS_VISIBLE, 130, 10, 20, 20\n"
    "END\n";

// The resource compiler upper-cases class names of CONTROL statements.
static const char EXTENDED_DUMP[] =
    "MAIN DIALOGEX 0, 0, 150, 60, 77\n"
    "STYLE WS_POPUP | WS_CAPTION\n"
    "EXSTYLE WS_EX_TOOLWINDOW\n"
    "CAPTION \"Extended\"\n"
    "FONT 9, \"Tahoma\"\n"
    "BEGIN\n"
    " DEFPUSHBUTTON \"Go\", 2, 5, 5, 40, 14, 0x200, 0x5\n"
    " CONTROL \"\", 3001, \"SYSLISTVIEW32\", WS_VISIBLE | WS_BORDER | WS_TABSTOP | 0x1L, 5, 25, "
    "100, 30, 0x0, 0x0\n"
    "END\n";

static bool write_file(const char *path, const void *data, size_t len, const char *mode = "wb")
{
    FILE *f = fopen(path, mode);
    if (!f)
        return false;
    bool ok = fwrite(data, 1, len, f) == len;
    return fclose(f) == 0 && ok;
}

static uint8_t *fixture(size_t *size)
{
    uint8_t *data;
    Collected c;
    DlgSink sink = sink_for(&c);
    if (!CHECK(dlg_read_file("dialogs.res", "rb", &data, size, &sink)))
        exit(1);
    return data;
}

// ---- .ksh blocks, written as the system writes them ---------------------
static void uu_line(char *out, const uint8_t *bytes, size_t n)
{
    *out++ = (char)(32 + n);
    for (size_t i = 0; i < n; i += 3) {
        unsigned b0 = bytes[i], b1 = i + 1 < n ? bytes[i + 1] : 0;
        unsigned b2 = i + 2 < n ? bytes[i + 2] : 0;
        unsigned v[4] = {b0 >> 2, ((b0 & 3) << 4) | (b1 >> 4), ((b1 & 15) << 2) | (b2 >> 6),
                         b2 & 63};
        for (unsigned x : v)
            *out++ = (char)(x ? 32 + x : '`');
    }
    *out = 0;
}

// A script with the block; cut_lines drops that many data lines, last
// replaces the end line.
static char *ksh_text(const char *type, const char *name, const uint8_t *data, size_t len,
                      int cut_lines = 0, const char *last = "end")
{
    size_t room = 256 + len * 3;
    char *text = (char *)malloc(room);
    int n = snprintf(text, room, "echo script\n#[]zqv internal resource : %s : %s\n"
                     "#[ ]begin : %u\n", type, name, (unsigned)len);
    size_t lines = (len + 44) / 45;
    for (size_t i = 0; i + cut_lines < lines; i++) {
        char line[100];
        size_t take = len - i * 45 < 45 ? len - i * 45 : 45;
        uu_line(line, data + i * 45, take);
        n += snprintf(text + n, room - n, "#[ ]%s\n", line);
    }
    snprintf(text + n, room - n, "#[ ]%s\necho done\n", last);
    return text;
}

static void test_res_dumps()
{
    Collected c;
    DlgSink sink = sink_for(&c);
    CHECK_EQ(dlg_list_res_names("dialogs.res", &sink), 0);
    CHECK_STR(c.out, "MAIN\n101\n102\n");
    sink = sink_for(&c);
    CHECK_EQ(dlg_list_file_names("dialogs.Res", &sink), 0);
    CHECK_STR(c.out, "MAIN\n101\n102\n");
    sink = sink_for(&c);
    CHECK_EQ(dlg_list_file_names("x.ksh", &sink), 2);
    CHECK_STR(c.err, "file \"x.ksh\": Unable to enumerate dialogs in a .ksh file\n");
    CHECK_EQ(dlg_list_file_names("x.dll", &sink), -1);
    sink = sink_for(&c);
    CHECK_EQ(dlg_list_file_names("missing.res", &sink), 2);
    CHECK_STR(c.err, "!file \"missing.res\"\n");
    char buf[16];
    CHECK_STR(resource_type_name(5, buf, sizeof buf), "DIALOG");
    CHECK_STR(resource_type_name(14, buf, sizeof buf), "GROUP_ICON");
    CHECK_STR(resource_type_name(13, buf, sizeof buf), "13");
    CHECK_STR(resource_type_name(24, buf, sizeof buf), "24");
    sink = sink_for(&c);
    CHECK_EQ(dlg_list_template("dialogs.res", "101", &sink), 0);
    CHECK_STR(c.out, CLASSIC_DUMP);
    CHECK_STR(c.err, "");
    sink = sink_for(&c);
    CHECK_EQ(dlg_list_template("dialogs.res", "0101", &sink), 0);
    CHECK(strncmp(c.out, "101 DIALOG", 10) == 0);
    CHECK_STR(strchr(c.out, '\n'), strchr(CLASSIC_DUMP, '\n'));
    sink = sink_for(&c);
    CHECK_EQ(dlg_list_template("dialogs.RES", "MAIN", &sink), 0);
    CHECK_STR(c.out, EXTENDED_DUMP);
    sink = sink_for(&c);
    CHECK_EQ(dlg_list_template("dialogs.res", "103", &sink), 2);
    CHECK_STR(c.err, "file \"dialogs.res\": dialog \"103\": No dialog with this name/number "
                     "found.  Use `dlg list' to show all the dialog numbers.\n");
}

static void test_ksh_dumps()
{
    Collected c;
    DlgSink sink = sink_for(&c);
    size_t size;
    uint8_t *tmpl = res_find_resource("dialogs.res", RT_DIALOG_ID, resource_id_from_text("101"),
                                      &size, &sink);
    if (!CHECK(tmpl))
        return;
    char *text = ksh_text("dialog", "\\101", tmpl, size);
    CHECK(write_file("dialogs.ksh", text, strlen(text), "w"));
    free(text);
    sink = sink_for(&c);
    CHECK_EQ(dlg_list_template("dialogs.ksh", "101", &sink), 0);
    CHECK_STR(c.out, CLASSIC_DUMP);
    CHECK_STR(c.err, "");

    struct Case {
        const char *name, *type, *want_id;
        int cut;
        const char *last, *err;
    } cases[] = {
        {"\\101", "dialog", "102", 0, "end",
         "file \"k.ksh\": Resource named \"\\102\" of type \"dialog\" not found\n"},
        {"\\101", "dialog", "101", 1, "end",
         "k.ksh: Resource named \"\\101\" of type \"dialog\": decode failed\n"},
        {"\\101", "dialog", "101", 0, "fin",
         "k.ksh: Resource named \"\\101\" of type \"dialog\": decode failed\n"},
        {"MAIN", "dialog", "MAIN", 0, "end", ""},
        {"\\101", "bitmap", "101", 0, "end",
         "file \"k.ksh\": Resource named \"\\101\" of type \"dialog\" not found\n"},
    };
    for (const Case &k : cases) {
        test_case(k.err);
        char *script = ksh_text(k.type, k.name, tmpl, size, k.cut, k.last);
        CHECK(write_file("k.ksh", script, strlen(script), "w"));
        free(script);
        sink = sink_for(&c);
        int status = dlg_list_template("k.ksh", k.want_id, &sink);
        CHECK_EQ(status, k.err[0] ? 2 : 0);
        CHECK_STR(c.err, k.err);
    }
    test_case(nullptr);

    struct Text {
        const char *script, *err;
    } texts[] = {
        {"#[]zqv internal resource : dialog\n", "k.ksh: syntax error near: #[]zqv internal "
                                                "resource : dialog\n"},
        {"#[]zqv internal resource : dialog \\101\n",
         "k.ksh: syntax error near: #[]zqv internal resource : dialog \\101\n"},
        {"#[]zqv internal resource : dialog : \\101\n", "k.ksh: short file\n"},
        {"#[]zqv internal resource : dialog : \\101\n#[ ]start : 4\n",
         "k.ksh: missing begin line: #[ ]start : 4\n"},
        {"#[]zqv internal resource : dialog : \\101\n#[ ]begin : 0\n",
         "k.ksh: invalid size: #[ ]begin : 0\n"},
        {"#[]zqv internal resource : dialog : \\101\n#[ ]begin : 3\n#[ ]\x7f" "abc\n#[ ]end\n",
         "k.ksh: Resource named \"\\101\" of type \"dialog\": decode failed\n"},
        {"#[]zqv internal resource : dialog : \\101\n#[ ]begin : 3\n#[ ]#86)C\n#[ ]end\n",
         "Dialog \"101\": Unable to load dialog.  The template is damaged.\n"},
    };
    for (const Text &k : texts) {
        test_case(k.err);
        CHECK(write_file("k.ksh", k.script, strlen(k.script), "w"));
        sink = sink_for(&c);
        CHECK_EQ(dlg_list_template("k.ksh", "101", &sink), 2);
        CHECK_STR(c.err, k.err);
    }
    test_case(nullptr);
    free(tmpl);
}

static void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

static void test_damaged_res()
{
    size_t size;
    uint8_t *data = fixture(&size);
    uint8_t *copy = (uint8_t *)malloc(size);
    Collected c;
    const char *corrupt = "file \"bad.res\": Unknown format or corrupted resource file\n";
    struct Case {
        size_t at;
        uint32_t value;
        const char *err;
    } cases[] = {
        {0, 0x20, "file \"bad.res\": resource file is not a 32-bit resource file\n"},
        {0x20, 100001, corrupt},       // DataSize above the limit
        {0x24, 10001, corrupt},        // HeaderSize above the limit
        {0x20, 0xFFFFFFF0u, corrupt},  // a size that wraps around
        {0x24, 12, corrupt},           // a header too short for its fields
        {0x24, 4, corrupt},            // a header ending before its own sizes
        {0xE8, 0x20, "Dialog \"101\": Unable to load dialog.  The template is damaged.\n"},
    };
    for (const Case &k : cases) {
        test_case(k.err);
        memcpy(copy, data, size);
        put32(copy + k.at, k.value);
        CHECK(write_file("bad.res", copy, size));
        DlgSink sink = sink_for(&c);
        CHECK_EQ(dlg_list_template("bad.res", "101", &sink), 2);
        CHECK_STR(c.err, k.err);
    }
    test_case(nullptr);
    // Every truncation and every flipped byte: a dump or a message, never
    // a read past the data.
    for (size_t cut = 0; cut < size; cut++) {
        DlgSink sink = sink_for(&c);
        ResEntry e;
        ResStatus st = res_find_entry(data, cut, RT_DIALOG_ID, resource_id_from_text("101"), &e);
        CHECK(st != RES_FOUND || e.data_offset + e.data_size <= cut);
        (void)sink;
    }
    for (size_t at = 0; at < size; at++) {
        memcpy(copy, data, size);
        copy[at] ^= 0xFF;
        ResEntry e;
        if (res_find_entry(copy, size, RT_DIALOG_ID, resource_id_from_text("101"), &e) ==
            RES_FOUND) {
            TemplateSpan t = {copy + e.data_offset, e.data_size};
            Collected out;
            DlgSink sink = sink_for(&out);
            if (template_measure(t) >= 0)
                template_dump("101", t, &sink);
            CHECK(e.data_offset + e.data_size <= size);
        }
    }
    free(copy);
    free(data);
}

static bool no_class(void *, const char *)
{
    return false;
}

static bool list_view_only(void *, const char *name)
{
    return strcmp(name, "SYSLISTVIEW32") == 0;
}

static void test_check_and_copy()
{
    size_t size;
    uint8_t *data = fixture(&size);
    ResEntry e;
    CHECK_EQ(res_find_entry(data, size, RT_DIALOG_ID, resource_id_from_text("MAIN"), &e),
             RES_FOUND);
    TemplateSpan ext = {data + e.data_offset, e.data_size};
    Collected c;
    DlgSink sink = sink_for(&c);
    CHECK_EQ(template_check("MAIN", ext, list_view_only, nullptr, &sink), (long)e.data_size);
    CHECK_STR(c.err, "");
    sink = sink_for(&c);
    CHECK_EQ(template_check("MAIN", ext, no_class, nullptr, &sink), -1);
    CHECK_STR(c.err, "Dialog \"MAIN\": Control name \"\", id 3001: Unable to load dialog.  This "
                     "control is of class \"SYSLISTVIEW32\", which has not been loaded.\n");

    // A menu and an unknown class: both reasons are reported.
    CHECK_EQ(res_find_entry(data, size, RT_DIALOG_ID, resource_id_from_text("101"), &e),
             RES_FOUND);
    uint8_t *classic = (uint8_t *)malloc(e.data_size + 8);
    memcpy(classic, data + e.data_offset, e.data_size);
    TemplateSpan t = {classic, e.data_size};
    sink = sink_for(&c);
    CHECK_EQ(template_check("101", t, no_class, nullptr, &sink), (long)e.data_size);
    // A menu name in place of the empty menu field (four bytes more keep
    // the items aligned).
    uint8_t *menu = (uint8_t *)malloc(e.data_size + 4);
    static const uint8_t menu_name[6] = {'M', 0, 'N', 0, 0, 0};
    memcpy(menu, classic, 18);
    memcpy(menu + 18, menu_name, 6);
    memcpy(menu + 24, classic + 20, e.data_size - 20);
    TemplateSpan with_menu = {menu, e.data_size + 4};
    sink = sink_for(&c);
    CHECK_EQ(template_check("101", with_menu, no_class, nullptr, &sink), -1);
    CHECK_STR(c.err, "Dialog \"101\": Unable to load dialog.  This dialog contains a menu.\n");
    sink = sink_for(&c);
    template_dump("101", with_menu, &sink);
    CHECK(test_contains(c.out, "\nMENU \"MN\"\nCAPTION \"Classic\"\n"));
    free(menu);
    classic[3] |= 0x40;   // WS_CHILD
    sink = sink_for(&c);
    CHECK_EQ(template_check("101", t, no_class, nullptr, &sink), -1);
    CHECK_STR(c.err, "Dialog \"101\": Unable to load a dialog which is a child window.\nThe "
                     "window style has the WS_CHILD flag set.\n");
    classic[3] &= ~0x40;

    // The copy names the dialog's own class; its items are unchanged.
    char name[16];
    snprintf(name, sizeof name, "zqv_dlg_%02d", 3);
    const TemplateSpan sources[] = {t, ext};
    for (TemplateSpan src : sources) {
        uint8_t dest[1024];
        long n = template_copy_with_class(dest, sizeof dest, src, name);
        CHECK(n > 0);
        TemplateSpan copied = {dest, (size_t)n};
        Collected a, b;
        DlgSink sa = sink_for(&a), sb = sink_for(&b);
        template_dump("X", src, &sa);
        template_dump("X", copied, &sb);
        const char *items_a = strstr(a.out, "BEGIN"), *items_b = strstr(b.out, "BEGIN");
        CHECK(items_a && items_b && strcmp(items_a, items_b) == 0);
        CHECK(test_contains(b.out, "CLASS \"zqv_dlg_03\"\n"));
        CHECK_EQ(template_copy_with_class(dest, 20, src, name), -1);
    }

    // Setting an id writes the item's own id field.
    TemplateCursor cur;
    template_first_item(t, &cur);
    for (int i = 0; i < 3; i++)
        template_next_item(t, &cur, nullptr, nullptr);
    size_t item = cur.pos;
    template_set_item_id(classic, t.size, item, 65534);
    CHECK_EQ(template_item_header(t, item).id, 65534);
    free(classic);
    free(data);
}

bool module_template_dump(const char *id_text, const DlgSink *sink);
bool module_load_refuses(const char *path);

static void test_module_source()
{
    Collected c;
    DlgSink sink = sink_for(&c);
    CHECK(module_template_dump("101", &sink));
    CHECK_STR(c.out, CLASSIC_DUMP);
    sink = sink_for(&c);
    CHECK(module_template_dump("MAIN", &sink));
    CHECK_STR(c.out, EXTENDED_DUMP);
    sink = sink_for(&c);
    CHECK(!module_template_dump("103", &sink));
    CHECK(module_load_refuses("no-such-module.dll"));
    CHECK(module_load_refuses("dialogs.res"));
}

static void test_pictures()
{
    size_t size;
    uint8_t *data = fixture(&size);
    ResEntry e;
    CHECK_EQ(res_find_entry(data, size, RT_DIALOG_ID, resource_id_from_text("102"), &e),
             RES_FOUND);
    DlgPicture pictures[4];
    uint8_t *tmpl = data + e.data_offset;
    CHECK_EQ(template_assign_picture_ids(tmpl, e.data_size, pictures, 4), 3);
    CHECK_EQ(pictures[0].kind, 1);
    CHECK_EQ(pictures[0].id, 65534);
    CHECK_EQ(pictures[0].name_ordinal, 5);
    CHECK_EQ(pictures[1].id, 65533);
    CHECK_STR(pictures[1].name, "APP");
    CHECK_EQ(pictures[1].x, 30);
    CHECK_EQ(pictures[2].kind, 0);
    CHECK_EQ(pictures[2].id, 1003);
    // The new ids are in the template.
    TemplateSpan t = {tmpl, e.data_size};
    TemplateCursor c;
    template_first_item(t, &c);
    CHECK_EQ(template_next_item(t, &c, nullptr, nullptr).id, 65534);
    CHECK_EQ(template_next_item(t, &c, nullptr, nullptr).id, 65533);
    free(data);

    // Packed DIBs: 8 by 8 pixels of 1 bit take a 40-byte header, two
    // colours and 8 rows of 4 bytes.
    uint8_t dib[200];
    struct Case {
        uint32_t header;
        int32_t width, height;
        unsigned bits;
        uint32_t compression;
        size_t size;
        long want;
    } cases[] = {
        {40, 8, 8, 1, 0, 80, 48},      {40, 8, 8, 1, 0, 79, -1},    {40, 8, -8, 1, 0, 80, 48},
        {40, 8, 8, 3, 0, 200, -1},     {40, 0, 8, 1, 0, 80, -1},    {40, 8, 0, 1, 0, 80, -1},
        {300, 8, 8, 1, 0, 200, -1},    {20, 8, 8, 1, 0, 80, -1},    {40, 4, 4, 16, 3, 84, 52},
        {40, 4, 4, 16, 3, 83, -1},     {40, 8, 8, 8, 1, 200, -1},   {40, 100000, 1, 32, 0, 200, -1},
        {40, 2, 2, 24, 0, 56, 40},
    };
    for (const Case &k : cases) {
        memset(dib, 0, sizeof dib);
        put32(dib, k.header);
        put32(dib + 4, (uint32_t)k.width);
        put32(dib + 8, (uint32_t)k.height);
        dib[12] = 1;
        dib[14] = (uint8_t)k.bits;
        put32(dib + 16, k.compression);
        CHECK_EQ(dib_bits_offset(dib, k.size), k.want);
    }
    // RLE8 bits are as long as the header says.
    put32(dib + 8, 8);
    dib[14] = 8;
    put32(dib + 16, 1);
    put32(dib + 20, 100);
    CHECK_EQ(dib_bits_offset(dib, 40 + 1024 + 99), -1);
    uint8_t big[40 + 1024 + 100] = {};
    memcpy(big, dib, 40);
    CHECK_EQ(dib_bits_offset(big, sizeof big), 40 + 1024);

    // Icon directories and a 16 by 16 icon of 4 bits: colour rows of 8
    // bytes and mask rows of 4.
    uint8_t dir[20] = {0, 0, 1, 0, 1, 0};
    CHECK(icon_directory_check(dir, 20));
    CHECK(!icon_directory_check(dir, 19));
    dir[4] = 2;
    CHECK(!icon_directory_check(dir, 20));
    dir[4] = 0;
    CHECK(!icon_directory_check(dir, 20));
    uint8_t icon[40 + 64 + 16 * 12] = {};
    put32(icon, 40);
    put32(icon + 4, 16);
    put32(icon + 8, 32);
    icon[14] = 4;
    CHECK(icon_image_check(icon, sizeof icon));
    CHECK(!icon_image_check(icon, sizeof icon - 1));
    put32(icon + 8, 16);
    CHECK(!icon_image_check(icon, 40 + 64 + 8 * 8 + 4 * 8 - 1));
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    CHECK(icon_image_check(png, 8));
}

static void test_resource_ids()
{
    struct Case {
        const char *text;
        unsigned ordinal;
        bool named;
    } cases[] = {{"101", 101, false}, {"0101", 101, false}, {"", 0, false},
                 {"65637", 101, false}, {"MAIN", 0, true}, {"10a", 0, true}};
    for (const Case &k : cases) {
        test_case(k.text);
        ResourceId id = resource_id_from_text(k.text);
        CHECK_EQ(id.name != nullptr, k.named);
        if (!k.named)
            CHECK_EQ(id.ordinal, k.ordinal);
    }
    test_case(nullptr);
}

// ---- Layout over a table of rectangles ----------------------------------
struct FakeDialog {
    int32_t client[4];
    int count;
    LayoutChild children[8];
    int moved;
    bool minimised;
};

static bool fake_is_window(void *)
{
    return true;
}
static bool fake_minimised(void *c)
{
    return ((FakeDialog *)c)->minimised;
}
// Dialog units: two pixels across, three down, so the axes cannot mix.
static void fake_map(void *, int dx, int dy, int *px, int *py)
{
    *px = dx * 2;
    *py = dy * 3;
}
static int fake_count(void *c)
{
    return ((FakeDialog *)c)->count;
}
static void fake_client(void *c, int32_t rect[4])
{
    memcpy(rect, ((FakeDialog *)c)->client, sizeof(int32_t) * 4);
}
static int fake_read(void *c, LayoutChild *list, int room)
{
    FakeDialog *d = (FakeDialog *)c;
    for (int i = 0; i < d->count && i < room; i++)
        list[i] = d->children[i];
    return d->count;
}
static bool fake_begin(void *, int)
{
    return true;
}
static bool fake_move(void *c, uint32_t id, int x, int y, int cx, int cy)
{
    FakeDialog *d = (FakeDialog *)c;
    for (int i = 0; i < d->count; i++) {
        LayoutChild &e = d->children[i];
        if (e.id == id) {
            e.value[0] = x, e.value[1] = y, e.value[2] = x + cx, e.value[3] = y + cy;
            d->moved++;
        }
    }
    return true;
}
static void fake_end(void *, bool)
{
}

static void fake_dialog(FakeDialog *d, int width, int height)
{
    memset(d, 0, sizeof *d);
    d->client[2] = width, d->client[3] = height;
    const int32_t rects[3][4] = {{10, 10, 60, 30}, {70, 10, 100, 30}, {110, 10, 150, 30}};
    d->count = 3;
    for (int i = 0; i < 3; i++) {
        d->children[i].id = 1001 + i;
        memcpy(d->children[i].value, rects[i], sizeof rects[i]);
    }
}

static LayoutWindowOps fake_ops(FakeDialog *d)
{
    return LayoutWindowOps{d,           fake_is_window, fake_minimised, fake_map,
                           fake_count,  fake_client,    fake_read,      fake_begin,
                           fake_move,   fake_end,       nullptr};
}

static int run_layout(FakeDialog *d, const char *const *rules, int n, Collected *c)
{
    DlgSink sink = sink_for(c);
    LayoutRule *parsed = layout_parse_rules(rules, n, &sink);
    if (!parsed)
        return -1;
    LayoutWindowOps ops = fake_ops(d);
    int result = layout_apply(&ops, parsed, &sink);
    free(parsed);
    return result;
}

static const LayoutChild &child(const FakeDialog &d, int id)
{
    return d.children[id - 1001];
}

static void test_layout_rules()
{
    Collected c;
    FakeDialog d;
    // stretch against the right edge, re-applied after a resize.
    const char *stretch[] = {"stretch right(1001) right(parent) -8"};
    static const int widths[] = {300, 500};
    for (int width : widths) {
        fake_dialog(&d, width, 200);
        CHECK_EQ(run_layout(&d, stretch, 1, &c), 1);
        CHECK_EQ(child(d, 1001).value[LP_LEFT], 10);
        CHECK_EQ(child(d, 1001).value[LP_RIGHT], width - 16);
    }
    // Order independence: both orders give the same rectangles.
    const char *order_a[] = {"move left(1002) right(1001) 4",
                             "stretch right(1001) right(parent) -8"};
    const char *order_b[] = {"stretch right(1001) right(parent) -8",
                             "move left(1002) right(1001) 4"};
    FakeDialog e;
    fake_dialog(&d, 300, 200);
    fake_dialog(&e, 300, 200);
    CHECK_EQ(run_layout(&d, order_a, 2, &c), 1);
    CHECK_EQ(run_layout(&e, order_b, 2, &c), 1);
    CHECK_MEM(d.children, sizeof d.children, e.children, sizeof e.children);
    CHECK_EQ(child(d, 1002).value[LP_LEFT], 292);
    CHECK_EQ(child(d, 1002).value[LP_RIGHT] - child(d, 1002).value[LP_LEFT], 30);
    // Vertical offsets use the vertical unit.
    const char *down[] = {"move top(1003) bottom(1001) +2"};
    fake_dialog(&d, 300, 200);
    CHECK_EQ(run_layout(&d, down, 1, &c), 1);
    CHECK_EQ(child(d, 1003).value[LP_TOP], 36);
    CHECK_EQ(child(d, 1003).value[LP_BOTTOM], 56);
    // Half the client width.
    const char *half[] = {"stretch width(1003) widthof(parent,50)"};
    fake_dialog(&d, 301, 200);
    CHECK_EQ(run_layout(&d, half, 1, &c), 1);
    CHECK_EQ(child(d, 1003).value[LP_RIGHT] - child(d, 1003).value[LP_LEFT], 150);
    CHECK_EQ(child(d, 1003).value[LP_LEFT], 110);
    // Centring a group as a block, within a pixel, keeping the gaps.
    static const int centre_widths[] = {400, 401, 777};
    for (int width : centre_widths) {
        const char *centre[] = {"hcenter group(1001,1003) child(parent)"};
        fake_dialog(&d, width, 200);
        CHECK_EQ(run_layout(&d, centre, 1, &c), 1);
        int left = child(d, 1001).value[LP_LEFT], right = child(d, 1003).value[LP_RIGHT];
        int slack = (width - right) - left;
        CHECK(slack == 0 || slack == 1);
        CHECK_EQ(child(d, 1002).value[LP_LEFT] - left, 60);
        CHECK_EQ(right - left, 140);
    }
    // The members' own rules apply inside the block before it is centred.
    const char *inner[] = {"vcenter group(1001,1002) child(parent)",
                           "move top(1002) bottom(1001) 0"};
    fake_dialog(&d, 300, 201);
    CHECK_EQ(run_layout(&d, inner, 2, &c), 1);
    CHECK_EQ(child(d, 1002).value[LP_TOP], child(d, 1001).value[LP_BOTTOM]);
    int top = child(d, 1001).value[LP_TOP], bottom = child(d, 1002).value[LP_BOTTOM];
    CHECK(201 - bottom - top == 0 || 201 - bottom - top == 1);
    CHECK_EQ(bottom - top, 40);
}

static void test_layout_errors()
{
    struct Case {
        const char *rules[2];
        int n, result;
        const char *err;
    } cases[] = {
        {{"stretch widthof(1003,50) width(parent)"}, 1, 0,
         "dlg layout: STRETCH may only act on a side, or the full height or width\n"
         "dlg layout: Unable to apply rule #1\n"},
        {{"move left(1009) left(parent)"}, 1, 0, "dlg layout: Child control 1009 not found\n"},
        {{"move lefty(1) left(2)"}, 1, -1,
         "Syntax error in layout statement in `move lefty(1) left(2)'\n"},
        {{"move left(1001) left(parent) +"}, 1, -1,
         "Syntax error in layout statement in `move left(1001) left(parent) +'\n"},
        {{"move left(1001) right(1002)", "move left(1002) right(1001)"}, 2, 0,
         "dlg layout: Unable to apply rule #1\n"},
        {{"move left(1001) left(group(1002,1003))"}, 1, -1,
         "Syntax error in layout statement in `move left(1001) left(group(1002,1003))'\n"},
        {{"move left(1001) group(1002 1003)"}, 1, 0,
         "dlg layout: cannot apply a rule relative-to a GROUP\n"
         "dlg layout: Unable to apply rule #1\n"},
        {{"move left(1001) child(1002)"}, 1, 0,
         "dlg layout: CHILD as relative-to control is only valid with HCENTER/VCENTER\n"
         "dlg layout: Unable to apply rule #1\n"},
        {{"move child(1001) left(1002)"}, 1, 0,
         "Internal error during layout, line 447: ISSIDE(pRule->ActOn.nSide)\n"},
        {{"stretch group(1001,1002) left(1002)"}, 1, 0,
         "Internal error during layout, line 424: ISMETRIC(pRule->ActOn.nMetric)\n"},
        {{"stretch left(1001) right(1001) 5"}, 1, 1,
         "dlg layout: rule error: Child control-id 1001: computed width is negative!\n"},
        {{"STRETCH Bottom(1002) top(1002) -1"}, 1, 1,
         "dlg layout: rule error: Child control-id 1002: computed height is negative!\n"},
        {{"move left(70000) left(parent)"}, 1, 0,
         "Internal error during layout, line 269: INRANGE(0, idcChild, IDC_LASTCHILD)\n"
         "dlg layout: Child control 70000 not found\n"},
        {{"move left(1001),left(parent),3"}, 1, 1, ""},
        {{"stretch width(1001) widthof(parent,2147483647)"}, 1, 1, ""},
        {{"hcentre group(1003 1001) child(parent)"}, 1, 1,
         "Internal error during layout, line 467: idcFirst <= idcLast\n"
         "Internal error during layout, line 662: idcFirst <= idcLast\n"
         "Internal error during layout, line 755: pRule->ActOn.idcFirst <= pRule->ActOn.idcLast\n"},
    };
    for (const Case &k : cases) {
        test_case(k.rules[0]);
        Collected c;
        FakeDialog d;
        fake_dialog(&d, 300, 200);
        FakeDialog before = d;
        CHECK_EQ(run_layout(&d, k.rules, k.n, &c), k.result);
        CHECK_STR(c.err, k.err);
        if (test_contains(k.err, "negative"))
            CHECK_EQ(d.moved, 0);
        if (k.result != 1)
            CHECK_MEM(d.children, sizeof d.children, before.children, sizeof before.children);
    }
    test_case(nullptr);
    // A dialog without children, and a minimised one.
    Collected c;
    FakeDialog d;
    fake_dialog(&d, 300, 200);
    d.count = 0;
    const char *rule[] = {"move left(1001) left(parent)"};
    CHECK_EQ(run_layout(&d, rule, 1, &c), 0);
    fake_dialog(&d, 300, 200);
    d.minimised = true;
    CHECK_EQ(run_layout(&d, rule, 1, &c), 1);
    CHECK_EQ(d.moved, 0);
}

// The stored rules as dlg layout keeps them, and a resize loop that
// re-applies them.
static void test_layout_stored()
{
    Collected c;
    DlgSink sink = sink_for(&c);
    FakeDialog d;
    fake_dialog(&d, 300, 200);
    LayoutWindowOps ops = fake_ops(&d);
    LayoutRule *stored = nullptr;
    const char *good[] = {"stretch right(1003) right(parent) -4", "move left(1002) left(1003) -20"};
    const char *bad[] = {"move left(1001) left(parent)", "hcenter"};
    const char *missing[] = {"move left(1009) left(parent)"};
    CHECK_EQ(dlg_layout_rules(&stored, good, 2, &ops, &sink), 0);
    CHECK(stored != nullptr);
    for (int width = 200; width < 1200; width += 37) {
        d.client[2] = width;
        CHECK_EQ(layout_apply(&ops, stored, &sink), 1);
        CHECK_EQ(child(d, 1003).value[LP_RIGHT], width - 8);
        CHECK_EQ(child(d, 1002).value[LP_LEFT], child(d, 1003).value[LP_LEFT] - 40);
    }
    CHECK_STR(c.err, "");
    CHECK_EQ(dlg_layout_rules(&stored, bad, 2, &ops, &sink), 1);
    CHECK(stored == nullptr);
    CHECK_EQ(dlg_layout_rules(&stored, missing, 1, &ops, &sink), 1);
    CHECK(stored != nullptr);
    CHECK_EQ(dlg_layout_rules(&stored, missing, 0, &ops, &sink), 2);
    CHECK(stored == nullptr);
}

int main()
{
    test_res_dumps();
    test_ksh_dumps();
    test_damaged_res();
    test_check_and_copy();
    test_resource_ids();
    test_module_source();
    test_pictures();
    test_layout_rules();
    test_layout_errors();
    test_layout_stored();
    return check_summary();
}
