// The rule operands of dlg layout, for example
//   stretch right(1001) right(parent) -8
//   hcenter group(1001,1003) child(parent)
// Blanks and commas separate tokens; keywords and "parent" ignore case.
#include "gui/dlg_core.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

namespace {

enum TokenKind { TOK_END, TOK_WORD, TOK_NUMBER, TOK_OPEN, TOK_CLOSE, TOK_PLUS, TOK_MINUS,
                 TOK_BAD };
const int WORD_MAX = 49;
const long NUMBER_MAX = 0x7FFFFFFF;

struct RuleScanner {
    const char *p;
    TokenKind kind;
    char word[WORD_MAX + 1];
    long number;
};

void scan(RuleScanner *s)
{
    while (*s->p == ' ' || *s->p == '\t' || *s->p == ',')
        s->p++;
    char c = *s->p;
    if (!c) {
        s->kind = TOK_END;
    } else if (isalpha((unsigned char)c)) {
        int n = 0;
        for (; isalpha((unsigned char)*s->p); s->p++)
            if (n++ < WORD_MAX)
                s->word[n - 1] = *s->p;
        s->kind = n > WORD_MAX ? TOK_BAD : TOK_WORD;
        s->word[n > WORD_MAX ? WORD_MAX : n] = 0;
    } else if (isdigit((unsigned char)c)) {
        long value = 0;
        for (; isdigit((unsigned char)*s->p); s->p++)
            value = value > NUMBER_MAX ? value : value * 10 + (*s->p - '0');
        s->number = value;
        s->kind = value > NUMBER_MAX ? TOK_BAD : TOK_NUMBER;
    } else {
        s->p++;
        s->kind = c == '(' ? TOK_OPEN : c == ')' ? TOK_CLOSE : c == '+' ? TOK_PLUS
                : c == '-' ? TOK_MINUS : TOK_BAD;
    }
}

struct LayoutKeyword {
    const char *word;
    int value;
    int numbers;   // 0 for an action
};
const LayoutKeyword layout_keywords[] = {
    {"move", LAYOUT_MOVE, 0},     {"stretch", LAYOUT_STRETCH, 0}, {"vcenter", LAYOUT_VCENTER, 0},
    {"vcentre", LAYOUT_VCENTER, 0}, {"hcenter", LAYOUT_HCENTER, 0}, {"hcentre", LAYOUT_HCENTER, 0},
    {"left", LP_LEFT, 1},         {"top", LP_TOP, 1},             {"right", LP_RIGHT, 1},
    {"bottom", LP_BOTTOM, 1},     {"widthof", LP_WIDTH, 2},       {"heightof", LP_HEIGHT, 2},
    {"group", lpGROUP, 2},        {"width", LP_WIDTH, 1},         {"height", LP_HEIGHT, 1},
    {"child", lpGROUP, 1}};

const LayoutKeyword *keyword(const RuleScanner &s, bool action)
{
    if (s.kind != TOK_WORD)
        return nullptr;
    for (const LayoutKeyword &k : layout_keywords)
        if ((k.numbers == 0) == action && strcasecmp(k.word, s.word) == 0)
            return &k;
    return nullptr;
}

bool parse_id(RuleScanner *s, int32_t *id)
{
    if (s->kind == TOK_NUMBER)
        *id = (int32_t)s->number;
    else if (s->kind == TOK_WORD && strcasecmp(s->word, "parent") == 0)
        *id = IDC_PARENT;
    else
        return false;
    scan(s);
    return true;
}

bool layout_parse_part(RuleScanner *s, LayoutPart *part)
{
    const LayoutKeyword *k = keyword(*s, false);
    if (!k)
        return false;
    scan(s);
    if (s->kind != TOK_OPEN)
        return false;
    scan(s);
    part->kind = k->value;
    if (!parse_id(s, &part->idcFirst))
        return false;
    if (k->numbers == 2) {
        if (s->kind != TOK_NUMBER)
            return false;
        part->idcLast = (int32_t)s->number;
        scan(s);
    } else if (k->value == lpGROUP) {
        part->idcLast = part->idcFirst;
    } else {
        part->idcLast = k->value >= LP_WIDTH ? 100 : 0;
    }
    if (s->kind != TOK_CLOSE)
        return false;
    scan(s);
    return true;
}

bool parse_offset(RuleScanner *s, int32_t *offset)
{
    int sign = 1;
    *offset = 0;
    if (s->kind == TOK_PLUS || s->kind == TOK_MINUS) {
        sign = s->kind == TOK_MINUS ? -1 : 1;
        scan(s);
        if (s->kind != TOK_NUMBER)
            return false;
    }
    if (s->kind == TOK_NUMBER) {
        *offset = sign * (int32_t)s->number;
        scan(s);
    }
    return s->kind == TOK_END;
}

}   // namespace

bool layout_parse_rule(const char *operand, LayoutRule *rule, const DlgSink *sink)
{
    RuleScanner s;
    s.p = operand;
    scan(&s);
    memset(rule, 0, sizeof *rule);
    const LayoutKeyword *action = keyword(s, true);
    bool ok = action != nullptr;
    if (ok) {
        rule->action = action->value;
        scan(&s);
        ok = layout_parse_part(&s, &rule->ActOn) && layout_parse_part(&s, &rule->RelTo) &&
             parse_offset(&s, &rule->offset);
    }
    if (!ok)
        dlg_message(sink, "Syntax error in layout statement in `%s'", operand);
    return ok;
}

LayoutRule *layout_parse_rules(const char *const *operands, int count, const DlgSink *sink)
{
    LayoutRule *rules = (LayoutRule *)calloc((size_t)count + 1, sizeof(LayoutRule));
    if (!rules) {
        dlg_message(sink, "!memory allocation");
        return nullptr;
    }
    for (int i = 0; i < count; i++) {
        if (!layout_parse_rule(operands[i], &rules[i], sink)) {
            free(rules);
            return nullptr;
        }
    }
    rules[count].action = LAYOUT_END;
    return rules;
}

int dlg_layout_rules(LayoutRule **stored, const char *const *operands, int count,
                     const LayoutWindowOps *ops, const DlgSink *sink)
{
    free(*stored);
    *stored = nullptr;
    if (count <= 0)
        return 2;
    LayoutRule *rules = layout_parse_rules(operands, count, sink);
    if (!rules)
        return 1;
    *stored = rules;
    if (!layout_apply(ops, rules, sink))
        return 1;
    if (ops->redraw)
        ops->redraw(ops->context);
    return 0;
}
