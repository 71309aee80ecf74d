// regerror, regex_substitute and the yes/no test over the locale's answer
// expressions.
#include "rx_impl.h"
#include <rt/message.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Catalogue number and default text of each code.
struct RegexMessage {
    int number;
    const char *text;
};

const RegexMessage messages[] = {
    {646, "success"},
    {647, "failed to match"},
    {648, "invalid collation element"},
    {649, "trailing \\ in pattern"},
    {650, "newline found before end of pattern"},
    {651, ""},
    {652, "number in \\[0-9] invalid"},
    {653, "[ ] imbalance or syntax error"},
    {654, "( ) or \\( \\) imbalance"},
    {655, "{ } or \\{ \\} imbalance"},
    {656, "invalid endpoint in range"},
    {133, "out of memory"},
    {5031, "?, *, +, or { } not preceded by valid regular expression"},
    {658, "invalid character class type"},
    {659, "syntax error"},
    {660, "contents of { } or \\{ \\} invalid"},
    {661, "internal error"},
    {3366, "invalid multibyte character"},
    {3641, "backtrack stack overflow: expression generates too many alternatives"},
};
const RegexMessage unknown_message = {662, "unknown regex error"};

struct Output {
    char *buf;
    size_t len;
    size_t size;
};

bool put(Output *o, const char *s, size_t n)
{
    if (o->len + n + 1 > o->size) {
        size_t size = n == 1 ? o->size * 2 + 1 : o->len + n + 1 + o->size * 2;
        char *b = (char *)realloc(o->buf, size);
        if (!b)
            return false;
        o->buf = b;
        o->size = size;
    }
    memcpy(o->buf + o->len, s, n);
    o->len += n;
    return true;
}

// The replacement text for one match: & is the whole match, \0-\9 a group.
bool expand(Output *o, const char *rep, const regmatch_t *m)
{
    for (const char *r = rep; *r; r++) {
        int g = -1;
        if (*r == '&') {
            g = 0;
        } else if (*r == '\\' && r[1]) {
            r++;
            if (*r < '0' || *r > '9') {
                if (!put(o, r, 1))
                    return false;
                continue;
            }
            g = *r - '0';
        }
        if (g < 0) {
            if (!put(o, r, 1))
                return false;
        } else if (m[g].rm_sp && !put(o, m[g].rm_sp, (size_t)(m[g].rm_ep - m[g].rm_sp))) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" size_t regerror(int errcode, const regex_t *, char *errbuf, size_t errbuf_size)
{
    const RegexMessage *msg = errcode >= 0 && errcode < (int)(sizeof messages / sizeof messages[0])
                                  ? &messages[errcode]
                                  : &unknown_message;
    const char *text = catalog_text(msg->number, msg->text, nullptr);
    size_t len = strlen(text);
    if (errbuf && errbuf_size) {
        size_t n = len < errbuf_size - 1 ? len : errbuf_size - 1;
        memcpy(errbuf, text, n);
        errbuf[n] = 0;
    }
    return len + 1;
}

extern "C" int regex_substitute(const regex_t *preg, const char *replacement, const char *string,
                                char **result, size_t initial_size, int *count)
{
    if (!preg || !replacement || !string || !result || !count)
        return REG_EINTERNAL;
    int wanted = *count;
    Output o;
    o.size = initial_size ? initial_size : 1;
    o.len = 0;
    o.buf = (char *)malloc(o.size);
    if (!o.buf)
        return REG_ESPACE;
    int seen = 0, made = 0, rc;
    int eflags = 0;
    const char *s = string;
    const char *last_end = nullptr;   // end of the last non-empty match
    regmatch_t m[10];
    // Substituting needs the positions of the match and its groups, which
    // REG_NOSUB only keeps regexec from reporting: the program is the same,
    // so a copy without the flag matches with positions.
    regex_t positions = *preg;
    positions.re_cflags &= ~REG_NOSUB;
    while ((rc = regexec(&positions, s, 10, m, eflags)) == 0) {
        const char *ms = m[0].rm_sp, *me = m[0].rm_ep;
        eflags = REG_NOTBOL;
        // An empty match right where a match ended is no new match: step
        // over one character, as awk's gsub does.
        if (ms == me && ms == last_end) {
            if (!*ms)
                break;
            if (!put(&o, s, (size_t)(ms - s) + 1))
                goto nomem;
            s = ms + 1;
            continue;
        }
        if (!put(&o, s, (size_t)(ms - s)))
            goto nomem;
        seen++;
        if (wanted && seen != wanted) {
            if (!put(&o, ms, (size_t)(me - ms)))
                goto nomem;
        } else {
            made++;
            if (!expand(&o, replacement, m))
                goto nomem;
        }
        if (ms == me) {
            if (!*me) {
                s = me;
                break;
            }
            if (!put(&o, me, 1))
                goto nomem;
            s = me + 1;
        } else {
            s = me;
            last_end = me;
        }
        if (wanted && seen >= wanted)
            break;
    }
    if (rc > REG_NOMATCH) {
        free(o.buf);
        return rc;
    }
    {
        const char *end = s + strlen(s);
        if (!put(&o, s, (size_t)(end - s)))
            goto nomem;
        o.buf[o.len] = 0;
        char *shrunk = (char *)realloc(o.buf, o.len + 1);
        *result = shrunk ? shrunk : o.buf;
        *count = made;
        return made ? 0 : REG_NOMATCH;
    }
nomem:
    free(o.buf);
    return REG_ESPACE;
}

namespace {
regex_t yes_no[2];
bool yes_no_ready;
}

extern "C" regex_t *yes_no_expressions(int which)
{
    if (!yes_no_ready) {
        regfree(&yes_no[0]);
        regfree(&yes_no[1]);
        // Only the POSIX locale's answer expressions exist.
        regcomp(&yes_no[0], "^[yY]", REG_EXTENDED);
        regcomp(&yes_no[1], "^[nN]", REG_EXTENDED);
        yes_no_ready = true;
    }
    return &yes_no[which ? 1 : 0];
}

extern "C" int match_yes_no(const char *answer)
{
    if (!answer)
        return -1;
    if (regexec(yes_no_expressions(0), answer, 0, nullptr, 0) == 0)
        return 1;
    if (regexec(yes_no_expressions(1), answer, 0, nullptr, 0) == 0)
        return 0;
    return -1;
}
