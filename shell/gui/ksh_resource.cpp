// Resources embedded in a .ksh script as comment lines:
//   #[]zqv internal resource : TYPE : NAME
//   #[ ]begin : SIZE
//   #[...]<uuencoded line>        (as many as SIZE needs)
//   #[...]end
// An ordinal NAME is written as a backslash and its decimal value.
#include "gui/dlg_core.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char HEADER[] = "#[]zqv internal resource : ";
static const char BEGIN[] = "#[ ]begin : ";
static const size_t LINE_MAX_TEXT = 2047;

struct TextLines {
    const char *text;
    size_t len, pos;
    char line[LINE_MAX_TEXT + 1];
};

// The next line without its line feed (and a carriage return before it);
// longer lines are cut at the line limit.
static bool next_line(TextLines *t)
{
    if (t->pos >= t->len)
        return false;
    size_t start = t->pos, end = start;
    while (end < t->len && t->text[end] != '\n')
        end++;
    t->pos = end < t->len ? end + 1 : end;
    if (end > start && t->text[end - 1] == '\r')
        end--;
    size_t n = end - start < LINE_MAX_TEXT ? end - start : LINE_MAX_TEXT;
    memcpy(t->line, t->text + start, n);
    for (size_t i = 0; i < n; i++)
        if (!t->line[i])
            t->line[i] = ' ';
    t->line[n] = 0;
    return true;
}

static bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// TYPE and NAME of a header line; false for a syntax error.
static bool split_header(const char *line, char *type, char *name, size_t room)
{
    const char *p = line + sizeof HEADER - 1;
    while (is_blank(*p))
        p++;
    size_t n = 0;
    for (; *p && !is_blank(*p); p++)
        if (n + 1 < room)
            type[n++] = *p;
    type[n] = 0;
    if (!*p)
        return false;
    p = strchr(p, ':');
    if (!p)
        return false;
    for (p++; is_blank(*p); p++) {
    }
    for (n = 0; *p && !is_blank(*p) && *p != ':'; p++)
        if (n + 1 < room)
            name[n++] = *p;
    name[n] = 0;
    return true;
}

static unsigned uu_value(char c)
{
    return (unsigned)((unsigned char)c - 32) & 63;
}

int ksh_decode_line(const char *line, size_t len, uint8_t *out, size_t room)
{
    if (len < 1 || line[0] < 33 || line[0] > 95)
        return -1;
    size_t n = (size_t)(line[0] - 32);
    // Bytes of a partial last group still need the characters that hold them.
    if (len - 1 < (4 * n + 2) / 3 || n > room)
        return -1;
    const char *c = line + 1;
    for (size_t i = 0; i < n; i++) {
        size_t group = i / 3 * 4;
        unsigned a = uu_value(c[group + i % 3]), b = uu_value(c[group + i % 3 + 1]);
        static const int left[3] = {2, 4, 6}, right[3] = {4, 2, 0};
        out[i] = (uint8_t)((a << left[i % 3]) | (b >> right[i % 3]));
    }
    return (int)n;
}

static const char *after_bracket(const char *line)
{
    if (strncmp(line, "#[", 2) != 0)
        return nullptr;
    const char *b = strchr(line, ']');
    return b ? b + 1 : nullptr;
}

static bool decode_block(TextLines *t, uint8_t *out, size_t size)
{
    size_t have = 0;
    while (have < size) {
        if (!next_line(t))
            return false;
        const char *data = after_bracket(t->line);
        if (!data)
            return false;
        int got = ksh_decode_line(data, strlen(data), out + have, size - have);
        if (got < 0)
            return false;
        have += (size_t)got;
    }
    if (!next_line(t))
        return false;
    const char *end = after_bracket(t->line);
    return end && strcmp(end, "end") == 0;
}

// The block after a matching header: begin line, size, data.
static KshStatus read_block(TextLines *t, const char *path, const char *name_text,
                            const char *type, uint8_t **out, size_t *out_size,
                            const DlgSink *sink)
{
    if (!next_line(t)) {
        dlg_message(sink, "%s: short file", path);
        return KSH_FAILED;
    }
    if (strncmp(t->line, BEGIN, sizeof BEGIN - 1) != 0) {
        dlg_message(sink, "%s: missing begin line: %s", path, t->line);
        return KSH_FAILED;
    }
    const char *digits = t->line + sizeof BEGIN - 1;
    while (*digits && (*digits < '0' || *digits > '9'))
        digits++;
    unsigned long size = 0;
    for (; *digits >= '0' && *digits <= '9' && size <= t->len; digits++)
        size = size * 10 + (unsigned long)(*digits - '0');
    if (size == 0) {
        dlg_message(sink, "%s: invalid size: %s", path, t->line);
        return KSH_FAILED;
    }
    // Every byte takes at least one character of the script, so a size
    // beyond the rest of the text cannot be delivered.
    uint8_t *block = size <= t->len - t->pos ? (uint8_t *)malloc(size) : nullptr;
    if (!block || !decode_block(t, block, size)) {
        free(block);
        dlg_message(sink, "%s: Resource named \"%s\" of type \"%s\": decode failed", path,
                    name_text, type);
        return KSH_FAILED;
    }
    *out = block;
    *out_size = size;
    return KSH_FOUND;
}

KshStatus ksh_find_in_text(const char *text, size_t len, const char *path, const char *type,
                           const ResourceId &name, bool quiet, uint8_t **out, size_t *out_size,
                           const DlgSink *sink)
{
    bool any = !name.name && name.ordinal == RESOURCE_ANY_NAME;
    char name_text[LINE_MAX_TEXT + 1];
    if (name.name)
        snprintf(name_text, sizeof name_text, "%s", name.name);
    else
        snprintf(name_text, sizeof name_text, "\\%u", name.ordinal);
    TextLines *t = (TextLines *)malloc(sizeof(TextLines));
    if (!t)
        return KSH_FAILED;
    t->text = text;
    t->len = len;
    t->pos = 0;
    KshStatus status = KSH_NOT_FOUND;
    char line_type[LINE_MAX_TEXT + 1], line_name[LINE_MAX_TEXT + 1];
    while (status == KSH_NOT_FOUND && next_line(t)) {
        if (strncmp(t->line, HEADER, sizeof HEADER - 1) != 0)
            continue;
        if (!split_header(t->line, line_type, line_name, sizeof line_type)) {
            dlg_message(sink, "%s: syntax error near: %s", path, t->line);
            status = KSH_FAILED;
        } else if (strcmp(line_type, type) == 0 && (any || strcmp(line_name, name_text) == 0)) {
            status = read_block(t, path, any ? line_name : name_text, type, out, out_size, sink);
        }
    }
    free(t);
    if (status == KSH_NOT_FOUND && !quiet) {
        if (any)
            dlg_message(sink, "file \"%s\": No resource of type \"%s\" found", path, type);
        else
            dlg_message(sink, "file \"%s\": Resource named \"%s\" of type \"%s\" not found",
                        path, name_text, type);
    }
    return status;
}
