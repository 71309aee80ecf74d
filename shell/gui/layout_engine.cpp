// The layout rule engine over a list of control rectangles: the dialog's
// client area first, then its children, ended by IDC_LASTCHILD.  Rules run
// in passes, each as soon as the values it reads are known.
#include "gui/dlg_core.h"

#include <stdlib.h>
#include <string.h>

// An internal check prints its line number and condition, then the work
// goes on unless the caller stops.
#define LAYOUT_CHECK(line, cond) LAYOUT_CHECK_TEXT(line, cond, #cond)
#define LAYOUT_CHECK_TEXT(line, cond, text) ((cond) ? true : layout_internal(sink, line, text))
#define ISSIDE(n) ((n) >= LP_LEFT && (n) <= LP_BOTTOM)
#define ISMETRIC(n) ((n) >= LP_LEFT && (n) <= LP_HEIGHT)
#define INRANGE(lo, v, hi) ((lo) <= (v) && (v) <= (hi))

// The condition texts of the internal checks, in the record's field names.
static const char ACT_METRIC[] = "ISMETRIC(pRule->ActOn.nMetric)";
static const char ACT_SIDE[] = "ISSIDE(pRule->ActOn.nSide)";
static const char REL_METRIC[] = "ISMETRIC(pRule->RelTo.nMetric)";
static const char ACT_GROUP[] = "pRule->ActOn.nPart == lpGROUP";
static const char REL_GROUP[] = "pRule->RelTo.nPart == lpGROUP";
static const char FIRST_LAST[] = "idcFirst <= idcLast";
static const char IS_WINDOW[] = "IsWindow(hwndParent)";

static const char *const metric_names[6] = {"left", "top", "right", "bottom", "width", "height"};
static const uint32_t RULE_REFUSED = 2;   // done value of a rule refused in this application

// Rule arithmetic is done wide and kept to the 32-bit range, so that huge
// offsets or percentages give far-away rectangles, never an overflow.
static int32_t clamp32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

static bool layout_internal(const DlgSink *sink, int line, const char *condition)
{
    dlg_message(sink, "Internal error during layout, line %d: %s", line, condition);
    return false;
}

static int layout_opposite_side(int nSide, const DlgSink *sink)
{
    if (!LAYOUT_CHECK(113, ISSIDE(nSide))) {
        dlg_message(sink, "Invalid side");
        return LP_LEFT;
    }
    return (nSide + 2) % 4;
}

// The size that a side determines, or the side that a size determines.
static int layout_size_of_side(int nUnknownMetric, const DlgSink *sink)
{
    static const int partner[6] = {LP_WIDTH, LP_HEIGHT, LP_WIDTH, LP_HEIGHT, LP_RIGHT, LP_BOTTOM};
    if (!LAYOUT_CHECK(149, ISMETRIC(nUnknownMetric))) {
        dlg_message(sink, "Invalid metric");
        return LP_WIDTH;
    }
    return partner[nUnknownMetric];
}

// 0 for a horizontal value, 1 for a vertical one.
static int layout_axis(int nMetric, const DlgSink *sink)
{
    if (!LAYOUT_CHECK(187, ISMETRIC(nMetric))) {
        dlg_message(sink, "Invalid metric");
        return 0;
    }
    return nMetric == LP_TOP || nMetric == LP_BOTTOM || nMetric == LP_HEIGHT;
}

void layout_solve(LayoutChild *e)
{
    static const int in[6][2] = {{LP_RIGHT, LP_WIDTH}, {LP_BOTTOM, LP_HEIGHT},
                                 {LP_LEFT, LP_WIDTH},  {LP_TOP, LP_HEIGHT},
                                 {LP_RIGHT, LP_LEFT},  {LP_BOTTOM, LP_TOP}};
    for (int v = 0; v < 6; v++) {
        int a = in[v][0], b = in[v][1];
        if (e->known[v] || !e->known[a] || !e->known[b])
            continue;
        int64_t x = e->value[a], y = e->value[b];
        e->value[v] = clamp32(v == LP_RIGHT || v == LP_BOTTOM ? x + y : x - y);
        e->known[v] = 1;
    }
}

static LayoutChild *layout_find_child(LayoutChild *pChildList, int32_t idcChild,
                                      const DlgSink *sink)
{
    if (!LAYOUT_CHECK(268, pChildList))
        return nullptr;
    LAYOUT_CHECK(269, INRANGE(0, idcChild, IDC_LASTCHILD));
    for (LayoutChild *e = pChildList; e->id != IDC_LASTCHILD; e++)
        if (e->id == (uint32_t)idcChild)
            return e;
    return nullptr;
}

static bool in_group(const LayoutChild &e, const LayoutPart &group)
{
    return e.id != IDC_PARENT && (int64_t)e.id >= group.idcFirst &&
           (int64_t)e.id <= group.idcLast;
}

static LayoutChild *require_child(LayoutChild *list, int32_t id, const DlgSink *sink)
{
    LayoutChild *e = layout_find_child(list, id, sink);
    if (!e)
        dlg_message(sink, "dlg layout: Child control %d not found", (int)id);
    return e;
}

static bool prepare_rule(const LayoutRule *pRule, LayoutChild *list, const DlgSink *sink)
{
    if (pRule->action == LAYOUT_STRETCH || pRule->action == LAYOUT_MOVE) {
        bool stretch = pRule->action == LAYOUT_STRETCH;
        int v = pRule->ActOn.kind;
        if (stretch ? !LAYOUT_CHECK_TEXT(424, ISMETRIC(pRule->ActOn.kind), ACT_METRIC)
                    : !LAYOUT_CHECK_TEXT(447, ISSIDE(pRule->ActOn.kind), ACT_SIDE))
            return false;
        LayoutChild *c = require_child(list, pRule->ActOn.idcFirst, sink);
        if (!c)
            return false;
        c->unchanged = 0;
        c->known[v] = 0;
        c->known[stretch ? layout_size_of_side(v, sink) : layout_opposite_side(v, sink)] = 0;
    } else if (pRule->action == LAYOUT_HCENTER || pRule->action == LAYOUT_VCENTER) {
        LAYOUT_CHECK_TEXT(462, pRule->ActOn.kind == lpGROUP, ACT_GROUP);
        LAYOUT_CHECK_TEXT(467, pRule->ActOn.idcFirst <= pRule->ActOn.idcLast, FIRST_LAST);
        int first = pRule->action == LAYOUT_HCENTER ? LP_LEFT : LP_TOP;
        for (LayoutChild *e = list; e->id != IDC_LASTCHILD; e++) {
            if (!in_group(*e, pRule->ActOn))
                continue;
            e->known[first] = e->known[first + 2] = 0;
            e->unchanged = 0;
        }
    } else {
        dlg_message(sink, "Invalid action");
        return false;
    }
    return require_child(list, pRule->RelTo.idcFirst, sink) != nullptr;
}

static bool layout_prepare(const LayoutRule *rules, LayoutChild *list, const DlgSink *sink)
{
    for (const LayoutRule *r = rules; r->action != LAYOUT_END; r++)
        if (!prepare_rule(r, list, sink))
            return false;
    return true;
}

static void layout_pixel_offsets(const LayoutWindowOps *ops, LayoutRule *rules,
                                 const DlgSink *sink)
{
    for (LayoutRule *r = rules; r->action != LAYOUT_END; r++) {
        int px = r->offset, py = r->offset;
        if (ops->map_units)
            ops->map_units(ops->context, r->offset, r->offset, &px, &py);
        bool vertical = r->action == LAYOUT_VCENTER ||
                        (r->action != LAYOUT_HCENTER && ISMETRIC(r->ActOn.kind) &&
                         layout_axis(r->ActOn.kind, sink));
        r->pixel_offset = vertical ? py : px;
    }
}

// Sets the acted-on value of a move or stretch rule; 1 when applied.
static int apply_side_rule(LayoutRule *pRule, LayoutChild *list, const LayoutChild &rel,
                           const DlgSink *sink)
{
    LayoutChild *c = layout_find_child(list, pRule->ActOn.idcFirst, sink);
    if (!c)
        return 0;
    c->value[pRule->ActOn.kind] =
        clamp32((int64_t)rel.value[pRule->RelTo.kind] + pRule->pixel_offset);
    c->known[pRule->ActOn.kind] = 1;
    layout_solve(c);
    pRule->done = 1;
    return 1;
}

static int list_length(const LayoutChild *list)
{
    int n = 0;
    while (list[n].id != IDC_LASTCHILD)
        n++;
    return n + 1;
}

// Arranges a group's members among themselves on a copy of the list, then
// shifts the block so that it is centred on the relative-to control.
static int apply_centre_rule(const LayoutWindowOps *ops, LayoutRule *rules, LayoutRule *pRule,
                             LayoutChild *list, const LayoutChild &rel, const DlgSink *sink)
{
    bool horizontal = pRule->action == LAYOUT_HCENTER;
    int low = horizontal ? LP_LEFT : LP_TOP, size = horizontal ? LP_WIDTH : LP_HEIGHT;
    LAYOUT_CHECK_TEXT(662, pRule->ActOn.idcFirst <= pRule->ActOn.idcLast, FIRST_LAST);
    for (LayoutChild *e = list; e->id != IDC_LASTCHILD; e++)
        if (in_group(*e, pRule->ActOn) && !e->known[size])
            return 0;
    int rule_count = 0;
    while (rules[rule_count].action != LAYOUT_END)
        rule_count++;
    int length = list_length(list);
    LayoutRule *inner = (LayoutRule *)calloc((size_t)rule_count + 1, sizeof(LayoutRule));
    LayoutChild *copy = (LayoutChild *)malloc((size_t)length * sizeof(LayoutChild));
    int result = 0;
    if (inner && copy) {
        int n = 0;
        for (int i = 0; i < rule_count; i++) {
            const LayoutRule &r = rules[i];
            LayoutChild probe;
            probe.id = (uint32_t)r.ActOn.idcFirst;
            if ((r.action == LAYOUT_MOVE || r.action == LAYOUT_STRETCH) &&
                (r.ActOn.kind == low || r.ActOn.kind == low + 2) && r.ActOn.idcFirst >= 0 &&
                in_group(probe, pRule->ActOn))
                inner[n++] = r;
        }
        inner[n].action = LAYOUT_END;
        memcpy(copy, list, (size_t)length * sizeof(LayoutChild));
        for (int i = 0; i < length; i++)
            for (int v = 0; v < 6; v++)
                copy[i].known[v] = 1;
        if (!layout_run_rules(ops, inner, copy, sink)) {
            dlg_message(sink, "Unable to apply rules to centered children");
        } else {
            bool any = false;
            int32_t lo = 0, hi = 0;
            for (int i = 0; i < length - 1; i++) {
                if (!in_group(copy[i], pRule->ActOn))
                    continue;
                if (!any || copy[i].value[low] < lo)
                    lo = copy[i].value[low];
                if (!any || copy[i].value[low + 2] > hi)
                    hi = copy[i].value[low + 2];
                any = true;
            }
            int64_t delta = (int64_t)rel.value[low] +
                            ((int64_t)rel.value[size] - ((int64_t)hi - lo)) / 2 +
                            pRule->pixel_offset - lo;
            LAYOUT_CHECK(755, pRule->ActOn.idcFirst <= pRule->ActOn.idcLast);
            for (int i = 0; i < length - 1; i++) {
                if (!in_group(copy[i], pRule->ActOn))
                    continue;
                list[i].value[low] = clamp32(copy[i].value[low] + delta);
                list[i].value[low + 2] = clamp32(copy[i].value[low + 2] + delta);
                list[i].known[low] = list[i].known[low + 2] = 1;
            }
            pRule->done = 1;
            result = 1;
        }
    }
    free(inner);
    free(copy);
    return result;
}

static int layout_apply_rule(const LayoutWindowOps *ops, LayoutRule *pRules, LayoutRule *pRule,
                             LayoutChild *pChildList, const DlgSink *sink)
{
    LAYOUT_CHECK_TEXT(541, ops->is_window && ops->is_window(ops->context), IS_WINDOW);
    LAYOUT_CHECK(542, pRules);
    LAYOUT_CHECK(543, pChildList);
    LAYOUT_CHECK(544, pRule);
    LayoutChild *found = layout_find_child(pChildList, pRule->RelTo.idcFirst, sink);
    if (!found)
        return 0;
    layout_solve(found);
    LayoutChild rel = *found;
    bool centre = pRule->action == LAYOUT_HCENTER || pRule->action == LAYOUT_VCENTER;
    if (pRule->RelTo.kind == lpGROUP) {
        if (pRule->RelTo.idcFirst != pRule->RelTo.idcLast) {
            dlg_message(sink, "dlg layout: cannot apply a rule relative-to a GROUP");
            pRule->done = RULE_REFUSED;
            return 0;
        }
        if (!centre) {
            dlg_message(sink,
                        "dlg layout: CHILD as relative-to control is only valid with "
                        "HCENTER/VCENTER");
            pRule->done = RULE_REFUSED;
            return 0;
        }
        int low = pRule->action == LAYOUT_HCENTER ? LP_LEFT : LP_TOP;
        if (!rel.known[low] || !rel.known[low + 2])
            return 0;
        layout_solve(&rel);
    } else {
        if (!rel.known[pRule->RelTo.kind])
            return 0;
        if (pRule->RelTo.kind >= LP_WIDTH) {
            int v = pRule->RelTo.kind;
            rel.value[v] = clamp32((int64_t)rel.value[v] * pRule->RelTo.idcLast / 100);
            rel.known[v == LP_WIDTH ? LP_RIGHT : LP_BOTTOM] = 0;
            layout_solve(&rel);
        }
    }
    switch (pRule->action) {
    case LAYOUT_STRETCH:
        if (pRule->ActOn.kind >= LP_WIDTH && pRule->ActOn.idcLast != 100) {
            dlg_message(sink,
                        "dlg layout: STRETCH may only act on a side, or the full height or width");
            pRule->done = RULE_REFUSED;
            return 0;
        }
        if (!LAYOUT_CHECK_TEXT(611, ISMETRIC(pRule->ActOn.kind), ACT_METRIC) ||
            !LAYOUT_CHECK_TEXT(618, ISMETRIC(pRule->RelTo.kind), REL_METRIC))
            return 0;
        return apply_side_rule(pRule, pChildList, rel, sink);
    case LAYOUT_MOVE:
        if (!LAYOUT_CHECK_TEXT(634, ISSIDE(pRule->ActOn.kind), ACT_SIDE) ||
            !LAYOUT_CHECK_TEXT(637, ISMETRIC(pRule->RelTo.kind), REL_METRIC))
            return 0;
        return apply_side_rule(pRule, pChildList, rel, sink);
    default:
        if (!LAYOUT_CHECK_TEXT(655, pRule->ActOn.kind == lpGROUP, ACT_GROUP) ||
            !LAYOUT_CHECK_TEXT(656, pRule->RelTo.kind == lpGROUP, REL_GROUP) ||
            !LAYOUT_CHECK(657, pRule->RelTo.idcFirst == pRule->RelTo.idcLast))
            return 0;
        return apply_centre_rule(ops, pRules, pRule, pChildList, rel, sink);
    }
}

int layout_run_rules(const LayoutWindowOps *ops, LayoutRule *rules, LayoutChild *list,
                     const DlgSink *sink)
{
    LAYOUT_CHECK_TEXT(813, ops->is_window && ops->is_window(ops->context), IS_WINDOW);
    if (!LAYOUT_CHECK_TEXT(814, rules, "pRules") || !LAYOUT_CHECK_TEXT(815, list, "pChildList"))
        return 0;
    if (!layout_prepare(rules, list, sink))
        return 0;
    layout_pixel_offsets(ops, rules, sink);
    for (LayoutRule *r = rules; r->action != LAYOUT_END; r++)
        r->done = 0;
    for (bool progress = true; progress;) {
        progress = false;
        for (LayoutRule *r = rules; r->action != LAYOUT_END; r++)
            if (!r->done && layout_apply_rule(ops, rules, r, list, sink))
                progress = true;
    }
    for (LayoutRule *r = rules; r->action != LAYOUT_END; r++) {
        if (r->done != 1) {
            dlg_message(sink, "dlg layout: Unable to apply rule #%d", (int)(r - rules) + 1);
            return 0;
        }
    }
    return 1;
}

static LayoutChild *layout_child_list(const LayoutWindowOps *ops, const DlgSink *sink)
{
    int count = ops->child_count(ops->context);
    if (count <= 0)
        return nullptr;
    LayoutChild *list = (LayoutChild *)calloc((size_t)count + 2, sizeof(LayoutChild));
    if (!list) {
        dlg_message(sink, "!Insufficient memory");
        return nullptr;
    }
    list[0].id = IDC_PARENT;
    ops->client_rect(ops->context, list[0].value);
    count = ops->read_children(ops->context, list + 1, count);
    list[count + 1].id = IDC_LASTCHILD;
    for (int i = 0; i <= count; i++) {
        list[i].unchanged = 1;
        for (int v = 0; v < 6; v++)
            list[i].known[v] = v < LP_WIDTH;
        layout_solve(&list[i]);
    }
    return list;
}

static bool layout_check_child(const LayoutChild &e, const DlgSink *sink)
{
    bool ok = true;
    for (int v = 0; v < 6; v++) {
        if (!e.known[v]) {
            dlg_message(sink, "Layout couldn't find %s of control id=%d", metric_names[v],
                        (int)e.id);
            ok = false;
        }
    }
    return ok;
}

static int layout_move_children(const LayoutWindowOps *ops, LayoutChild *list,
                                const DlgSink *sink)
{
    int count = list_length(list) - 2;
    if (!ops->begin_moves(ops->context, count)) {
        dlg_message(sink, "Insufficient system resources to relocate children");
        return 0;
    }
    int result = 1;
    for (LayoutChild *e = list + 1; e->id != IDC_LASTCHILD; e++) {
        if (!layout_check_child(*e, sink)) {
            result = 0;
            continue;
        }
        if (e->unchanged)
            continue;
        if (e->value[LP_WIDTH] < 0 || e->value[LP_HEIGHT] < 0) {
            dlg_message(sink,
                        "dlg layout: rule error: Child control-id %d: computed %s is negative!",
                        (int)e->id, e->value[LP_WIDTH] < 0 ? "width" : "height");
            continue;
        }
        if (!ops->move_child(ops->context, e->id, e->value[LP_LEFT], e->value[LP_TOP],
                             e->value[LP_WIDTH], e->value[LP_HEIGHT])) {
            dlg_message(sink, "Insufficient system resources to relocate children");
            ops->end_moves(ops->context, false);
            return 0;
        }
    }
    ops->end_moves(ops->context, true);
    return result;
}

int layout_apply(const LayoutWindowOps *ops, LayoutRule *rules, const DlgSink *sink)
{
    LAYOUT_CHECK_TEXT(865, ops->is_window && ops->is_window(ops->context), IS_WINDOW);
    if (!LAYOUT_CHECK_TEXT(866, rules, "pRules"))
        return 0;
    if (ops->is_minimised && ops->is_minimised(ops->context))
        return 1;
    LayoutChild *list = layout_child_list(ops, sink);
    if (!list)
        return 0;
    int result = layout_run_rules(ops, rules, list, sink) ? layout_move_children(ops, list, sink)
                                                          : 0;
    free(list);
    return result;
}
