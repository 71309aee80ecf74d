// The HTML splitter.  An item reader cuts the input into breaks, text and
// normalised tags; the splitter arranges them into lines.
#include "html_split.h"
#include "strbuf.h"
#include <ctype.h>
#include <errno.h>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>

extern const StatusTable status_generic_table;

enum ItemKind : int {
    ITEM_BREAK = 0,     // white space outside PRE, a newline inside it
    ITEM_TEXT = 1,
    ITEM_INLINE = 2,    // a tag that stays inside the line of its word
    ITEM_TAG = 3,
    ITEM_PRE = 4,
    ITEM_END_PRE = 5,
    ITEM_END = 6,
};

static const char *const inline_tags[] = {
    "B", "I", "TT", "BIG", "SMALL", "SUP", "SUB", "U", "CITE", "CODE",
    "EM", "KBD", "SAMP", "STRONG", "VAR", "FONT", "BLINK", "A",
};

struct Splitter {
    FILE *in, *out;
    int pushed;          // a character read ahead, or EOF for none
    bool have_pushed;
    bool in_pre;
    StrBuf line;         // the output line being built
    StrBuf item;
    StrBuf trailing;     // inline tags after the line's text, each with a newline
    StrBuf name;
    jmp_buf escape;
};

static int next_char(Splitter *sp)
{
    if (sp->have_pushed) {
        sp->have_pushed = false;
        return sp->pushed;
    }
    return getc(sp->in);
}

static void push_back(Splitter *sp, int c)
{
    sp->pushed = c;
    sp->have_pushed = true;
}

static void put(Splitter *sp, StrBuf *sb, int c)
{
    strbuf_putc(sb, c, &sp->escape);
}

static void add(Splitter *sp, StrBuf *sb, const char *s)
{
    strbuf_append(sb, s, &sp->escape);
}

static bool is_inline(const char *name)
{
    if (*name == '/')
        name++;
    for (const char *t : inline_tags)
        if (strcmp(t, name) == 0)
            return true;
    return false;
}

static int skip_space(Splitter *sp)
{
    int c;
    while ((c = next_char(sp)) != EOF && isspace(c))
        ;
    return c;
}

// An attribute value after "=": copied without case change up to white
// space.  Returns false when the tag ended inside it.
static bool read_value(Splitter *sp)
{
    StrBuf *it = &sp->item;
    int c = skip_space(sp);
    if (c == '"') {
        put(sp, it, c);
        c = skip_space(sp);
    }
    for (;; c = next_char(sp)) {
        if (c == EOF)
            return false;
        if (c == '\n')
            continue;
        if (c == '<') {
            push_back(sp, c);
            return false;
        }
        if (c == '>') {
            push_back(sp, c);
            return true;
        }
        if (isspace(c)) {
            int d = skip_space(sp);
            if (d == '"') {
                put(sp, it, d);
            } else {
                if (d != '>' && d != EOF)
                    put(sp, it, ' ');
                if (d != EOF)
                    push_back(sp, d);
            }
            return true;
        }
        put(sp, it, c);
    }
}

// The tag after "<": the name upper-cased, blanks squeezed, attribute names
// upper-cased, values kept as written.
static int read_tag(Splitter *sp)
{
    StrBuf *it = &sp->item;
    strbuf_clear(&sp->name, &sp->escape);
    int c;
    while ((c = next_char(sp)) != EOF && !isspace(c) && c != '>')
        put(sp, &sp->name, toupper(c));
    if (c != EOF)
        push_back(sp, c);
    const char *name = sp->name.buf ? sp->name.buf : "";
    int kind = strcmp(name, "PRE") == 0    ? ITEM_PRE
               : strcmp(name, "/PRE") == 0 ? ITEM_END_PRE
               : is_inline(name)           ? ITEM_INLINE
                                           : ITEM_TAG;
    put(sp, it, '<');
    add(sp, it, name);
    for (;;) {
        c = next_char(sp);
        if (c == EOF)
            return kind;
        if (c == '>') {
            put(sp, it, '>');
            if (kind == ITEM_PRE) {
                put(sp, it, '\n');
                int d = next_char(sp);
                if (d != '\n' && d != EOF)
                    push_back(sp, d);
            }
            return kind;
        }
        if (isspace(c)) {
            int d = skip_space(sp);
            if (d != '>' && d != '=' && d != EOF)
                put(sp, it, ' ');
            if (d != EOF)
                push_back(sp, d);
        } else if (c == '<') {
            add(sp, it, "&lt;");
        } else if (c == '=') {
            put(sp, it, '=');
            if (!read_value(sp))
                return kind;
        } else {
            put(sp, it, toupper(c));
        }
    }
}

static int read_item(Splitter *sp)
{
    StrBuf *it = &sp->item;
    strbuf_clear(it, &sp->escape);
    for (;;) {
        int c = next_char(sp);
        if (c == EOF)
            return it->len ? ITEM_TEXT : ITEM_END;
        if (c == '<') {
            if (it->len) {
                push_back(sp, c);
                return ITEM_TEXT;
            }
            int d = next_char(sp);
            if (d != EOF && (isalpha(d) || d == '/')) {
                push_back(sp, d);
                return read_tag(sp);
            }
            if (d == '!') {
                // A comment or declaration: dropped through the next ">".
                int e = next_char(sp);
                if (e == EOF) {
                    add(sp, it, "&lt;!");
                    continue;
                }
                while (e != EOF && e != '>')
                    e = next_char(sp);
                continue;
            }
            add(sp, it, "&lt;");
            if (d != EOF)
                push_back(sp, d);
            continue;
        }
        if (!sp->in_pre && isspace(c)) {
            if (it->len) {
                push_back(sp, c);
                return ITEM_TEXT;
            }
            int d = skip_space(sp);
            if (d != EOF)
                push_back(sp, d);
            return ITEM_BREAK;
        }
        if (sp->in_pre && c == '\n') {
            if (it->len) {
                push_back(sp, c);
                return ITEM_TEXT;
            }
            return ITEM_BREAK;
        }
        if (c == '>')
            add(sp, it, "&gt;");
        else
            put(sp, it, c);
    }
}

static void write_text(Splitter *sp, const StrBuf *sb)
{
    if (sb->len)
        fwrite(sb->buf, 1, sb->len, sp->out);
}

static void flush_line(Splitter *sp)
{
    if (sp->line.len) {
        write_text(sp, &sp->line);
        putc('\n', sp->out);
        write_text(sp, &sp->trailing);
    }
    strbuf_clear(&sp->line, &sp->escape);
    strbuf_clear(&sp->trailing, &sp->escape);
}

static void write_tag_line(Splitter *sp)
{
    write_text(sp, &sp->item);
    if (sp->item.buf[sp->item.len - 1] != '\n')
        putc('\n', sp->out);
}

static void split_items(Splitter *sp)
{
    for (;;) {
        int kind = read_item(sp);
        if (kind == ITEM_END) {
            flush_line(sp);
            return;
        }
        if (kind == ITEM_PRE || kind == ITEM_END_PRE) {
            flush_line(sp);
            write_tag_line(sp);
            sp->in_pre = kind == ITEM_PRE;
            continue;
        }
        if (sp->in_pre) {
            if (kind == ITEM_BREAK) {
                write_text(sp, &sp->line);
                putc('\n', sp->out);
                strbuf_clear(&sp->line, &sp->escape);
            } else if (kind == ITEM_TAG) {
                flush_line(sp);
                add(sp, &sp->line, sp->item.buf);
            } else {
                add(sp, &sp->line, sp->item.buf);
            }
            continue;
        }
        switch (kind) {
        case ITEM_BREAK:
            flush_line(sp);
            break;
        case ITEM_TEXT:
            if (sp->trailing.len) {
                for (const char *p = sp->trailing.buf; *p; p++)
                    if (*p != '\n')
                        put(sp, &sp->line, *p);
                strbuf_clear(&sp->trailing, &sp->escape);
            }
            add(sp, &sp->line, sp->item.buf);
            break;
        case ITEM_INLINE:
            if (sp->line.len) {
                add(sp, &sp->trailing, sp->item.buf);
                put(sp, &sp->trailing, '\n');
            } else {
                write_tag_line(sp);
            }
            break;
        default:
            flush_line(sp);
            write_tag_line(sp);
            break;
        }
    }
}

Status *html_split_stream(FILE *in, FILE *out)
{
    Splitter *sp = (Splitter *)calloc(1, sizeof(Splitter));
    if (!sp)
        return status_new(&status_generic_table, nullptr, ST_NO_MEMORY, 8, "");
    sp->in = in;
    sp->out = out;
    strbuf_init(&sp->line);
    strbuf_init(&sp->item);
    strbuf_init(&sp->trailing);
    strbuf_init(&sp->name);
    Status *st = nullptr;
    if (setjmp(sp->escape) == 0)
        split_items(sp);
    else
        st = status_new(&status_generic_table, nullptr, ST_NO_MEMORY, 8, "");
    strbuf_free(&sp->line);
    strbuf_free(&sp->item);
    strbuf_free(&sp->trailing);
    strbuf_free(&sp->name);
    free(sp);
    return st;
}

Status *html_split(const char *input, const char *output)
{
    FILE *in = stdin, *out = stdout;
    if (input && !(in = fopen(input, "r")))
        return status_new(&status_generic_table, nullptr, ST_CANT_OPEN, errno, "ss", input,
                          strerror(errno));
    if (output && !(out = fopen(output, "w"))) {
        int e = errno;
        if (in != stdin)
            fclose(in);
        return status_new(&status_generic_table, nullptr, ST_CANT_OPEN, e, "ss", output,
                          strerror(e));
    }
    Status *st = html_split_stream(in, out);
    if (in != stdin)
        fclose(in);
    if (out != stdout) {
        if (fclose(out) != 0 && !st)
            st = status_new(&status_generic_table, nullptr, ST_WRITE_ERROR, errno, "ss", output,
                            strerror(errno));
    } else {
        fflush(out);
    }
    return st;
}
