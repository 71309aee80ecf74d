// Layout rules: the input is up to eight rule operands, one per line,
// applied to four controls of a fixed dialog.  A layout that succeeds
// never moves a control to a negative size, and a failed one moves nothing.
#include "fuzz.h"
#include "dlg_sink.h"

struct Dialog {
    LayoutChild children[4];
    int moved, bad;
};

static bool yes(void *)
{
    return true;
}
static bool no(void *)
{
    return false;
}
static void map(void *, int dx, int dy, int *px, int *py)
{
    *px = (int)((long long)dx * 2 / 3);
    *py = (int)((long long)dy * 3 / 4);
}
static int count(void *)
{
    return 4;
}
static void client(void *, int32_t rect[4])
{
    rect[0] = rect[1] = 0;
    rect[2] = 400;
    rect[3] = 300;
}
static int read_children(void *c, LayoutChild *list, int room)
{
    memcpy(list, ((Dialog *)c)->children, sizeof(LayoutChild) * 4);
    return 4;
}
static bool begin(void *, int)
{
    return true;
}
static bool move_child(void *c, uint32_t, int, int, int cx, int cy)
{
    Dialog *d = (Dialog *)c;
    d->moved++;
    if (cx < 0 || cy < 0)
        d->bad++;
    return true;
}
static void end(void *, bool)
{
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in = {data, size};
    char *operands[8];
    int n = 0;
    while (n < 8 && in.left) {
        size_t len;
        operands[n++] = in.string(200, &len);
    }
    static FuzzDlgText text;
    DlgSink sink = fuzz_dlg_sink(&text);
    Dialog d = {};
    for (int i = 0; i < 4; i++) {
        d.children[i].id = 1001 + i;
        d.children[i].value[0] = 10 + 60 * i;
        d.children[i].value[1] = 10 + 20 * i;
        d.children[i].value[2] = 60 + 60 * i;
        d.children[i].value[3] = 25 + 20 * i;
    }
    LayoutRule *rules = n ? layout_parse_rules(operands, n, &sink) : nullptr;
    if (rules) {
        LayoutWindowOps ops = {&d,    yes,           no,    map,        count, client,
                               read_children, begin, move_child, end,   nullptr};
        int result = layout_apply(&ops, rules, &sink);
        FUZZ_CHECK(d.bad == 0, "no negative size is set");
        FUZZ_CHECK(result == 1 || d.moved == 0 || text.messages > 0, "a failure says why");
        free(rules);
    }
    for (int i = 0; i < n; i++)
        free(operands[i]);
    return 0;
}
