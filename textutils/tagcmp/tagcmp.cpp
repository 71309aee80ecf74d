// tagcmp: an HTML report of the differences between two HTML documents.
// The listing (-d, -b) is the normal diff output escaped inside a page; the
// markup report (-m, -g) is document 2 itself with deleted words struck
// through in red and added words in green, built from the splits of both
// documents and the diff of the splits.
#include "diff_engine.h"
#include "html_split.h"
#include "strbuf.h"
#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/path.h>
#include <rt/report.h>

extern const StatusTable status_generic_table;
extern const StatusTable status_tagcmp_table;

static const char *prog_name = "tagcmp";

// A runtime report ends the program.
ErrorHook error_hook = fatal_message;

static void put_escaped(FILE *o, const char *s)
{
    for (; *s; s++) {
        switch (*s) {
        case '"': fputs("&quot;", o); break;
        case '&': fputs("&amp;", o); break;
        case '<': fputs("&lt;", o); break;
        case '>': fputs("&gt;", o); break;
        default: putc(*s, o); break;
        }
    }
}

static Status *temp_name(char **name)
{
    *name = tempnam(nullptr, "tcmp");
    return *name ? nullptr : status_new(&status_generic_table, nullptr, ST_NO_TEMP_NAME, errno, "");
}

static void remove_temp(char *name)
{
    if (name) {
        remove(name);
        free(name);
    }
}

// Reads one line of any length without its newline; 0 at the end of input.
static int read_line(FILE *f, StrBuf *sb, const char *name, Status **st)
{
    strbuf_clear(sb, nullptr);
    int c, any = 0;
    while ((c = getc(f)) != EOF) {
        any = 1;
        if (c == '\n')
            break;
        if (c == 0 || !strbuf_putc(sb, c, nullptr)) {
            *st = status_new(&status_generic_table, nullptr, c == 0 ? ST_READ_ERROR : ST_NO_MEMORY,
                             c == 0 ? 13 : 8, "ss", name, strerror(13));
            return 0;
        }
    }
    if (ferror(f)) {
        *st = status_new(&status_generic_table, nullptr, ST_READ_ERROR, errno, "ss", name,
                         strerror(errno));
        return 0;
    }
    if (!sb->buf)
        strbuf_putc(sb, 0, nullptr);
    return any && sb->buf;
}

// ---- Listing -------------------------------------------------------------------

static Status *listing(unsigned flags, const char *title, const char *doc1, const char *doc2)
{
    char *tmp = nullptr;
    Status *st = temp_name(&tmp);
    if (st)
        return st;
    st = diff_files(flags, 0, nullptr, nullptr, nullptr, doc1, doc2, tmp);
    if (!st) {
        fputs("No differences were found.\n", stdout);
        remove_temp(tmp);
        return nullptr;
    }
    if (status_code(st) != ST_DIFF_FILES_DIFFER) {
        remove_temp(tmp);
        return st;
    }
    status_free(st);
    st = nullptr;
    FILE *in = fopen(tmp, "rt");
    if (!in) {
        st = status_new(&status_generic_table, nullptr, ST_CANT_OPEN, errno, "ss", tmp,
                        strerror(errno));
        remove_temp(tmp);
        return st;
    }
    FILE *o = stdout;
    fputs("<HTML>\n<HEAD>\n<TITLE>", o);
    put_escaped(o, title);
    fputs("</TITLE>\n</HEAD>\n<BODY>\n<H1>", o);
    put_escaped(o, title);
    fputs("</H1>\n<PRE>\n", o);
    StrBuf line;
    strbuf_init(&line);
    while (read_line(in, &line, tmp, &st)) {
        const char *l = line.buf;
        if (l[0] == '<' && l[1] == ' ') {
            fputs("&lt; <I>", o);
            put_escaped(o, l + 2);
            fputs("</I>\n", o);
        } else if (l[0] == '>' && l[1] == ' ') {
            fputs("&gt; <B>", o);
            put_escaped(o, l + 2);
            fputs("</B>\n", o);
        } else {
            if (isdigit((unsigned char)l[0]))
                fputs("<HR>", o);
            put_escaped(o, l);
            putc('\n', o);
        }
    }
    strbuf_free(&line);
    fclose(in);
    remove_temp(tmp);
    if (!st)
        fputs("</PRE>\n</BODY>\n</HTML>\n", o);
    return st;
}

// ---- Markup report ----------------------------------------------------------------

struct Merge {
    bool in_title[2];
    bool new_image_shown;
    const char *images;        // image location, or NULL for text marks
    const char *base;
    int run;                   // 0 none, 1 deleted run, 2 added run
    FILE *out;
};

enum : int { RUN_NONE = 0, RUN_DELETED = 1, RUN_ADDED = 2 };

static const char *const head_only[] = {
    "html", "head", "isindex", "link", "meta", "nextid", "frame", "frameset", "title",
};

// 0: belongs to the head, never marked; 1: a BASE tag that -B replaces;
// 2: anything else.
static int classify(Merge *m, int side, const char *line)
{
    if (line[0] != '<')
        return m->in_title[side] ? 0 : 2;
    const char *p = line + 1;
    bool end_tag = *p == '/';
    if (end_tag)
        p++;
    size_t n = 0;
    while (isalnum((unsigned char)p[n]))
        n++;
    m->in_title[side] = !end_tag && n == 5 && strncasecmp(p, "title", 5) == 0;
    if (n == 4 && strncasecmp(p, "base", 4) == 0)
        return m->base ? 1 : 0;
    for (const char *h : head_only)
        if (strlen(h) == n && strncasecmp(p, h, n) == 0)
            return 0;
    return 2;
}

// Prints the text of a line without its tags; a newline when any remained.
static void put_untagged(Merge *m, const char *line)
{
    bool any = false, in_tag = false;
    for (const char *p = line; *p; p++) {
        if (*p == '<')
            in_tag = true;
        else if (*p == '>' && in_tag)
            in_tag = false;
        else if (!in_tag) {
            putc(*p, m->out);
            any = true;
        }
    }
    if (any)
        putc('\n', m->out);
}

static void put_marked(Merge *m, const char *line)
{
    const char *p = line;
    while (*p) {
        if (*p == '<') {
            const char *e = strchr(p, '>');
            size_t n = e ? (size_t)(e - p + 1) : strlen(p);
            fwrite(p, 1, n, m->out);
            p += n;
            continue;
        }
        const char *e = strchr(p, '<');
        size_t n = e ? (size_t)(e - p) : strlen(p);
        if (m->images && !m->new_image_shown) {
            fprintf(m->out, "<img src=\"%s/tagcmp_new.gif\">\n", m->images);
            m->new_image_shown = true;
        }
        fputs("<b><font color=#008000>", m->out);
        fwrite(p, 1, n, m->out);
        fputs("</font></b>", m->out);
        p += n;
    }
    putc('\n', m->out);
}

static void end_run(Merge *m)
{
    if (m->run == RUN_DELETED)
        fputs(m->images ? "</strike></font></b>\n" : "</strike>)</font></b>\n", m->out);
    else if (m->run == RUN_ADDED && !m->images)
        fputs("<b><font color=#008000>)</font></b>\n", m->out);
    m->run = RUN_NONE;
}

// One line with its prefix: "| " unchanged, "< " deleted, "> " added.
static Status *merge_line(Merge *m, const char *line)
{
    char kind = line[0];
    if ((kind != '|' && kind != '<' && kind != '>') || line[1] != ' ')
        return status_new(&status_tagcmp_table, nullptr, ST_TAG_INPUT_SYNTAX, 0, "s", line);
    const char *text = line + 2;
    if (m->run == RUN_DELETED && kind == '<') {
        classify(m, 0, text);
        put_untagged(m, text);
        return nullptr;
    }
    if (m->run == RUN_ADDED && kind == '>') {
        classify(m, 1, text);
        put_marked(m, text);
        return nullptr;
    }
    end_run(m);
    if (kind == '|') {
        classify(m, 0, text);
        if (classify(m, 1, text) != 1) {
            fputs(text, m->out);
            putc('\n', m->out);
        }
    } else if (kind == '<') {
        if (classify(m, 0, text) == 2) {
            if (m->images)
                fprintf(m->out, "<img src=\"%s/tagcmp_old.gif\">\n<b><font color=#FF0000><strike>\n",
                        m->images);
            else
                fputs("<b><font color=#FF0000>DEL(<strike>\n", m->out);
            put_untagged(m, text);
            m->run = RUN_DELETED;
        }
    } else if (classify(m, 1, text) == 0) {
        fputs(text, m->out);
        putc('\n', m->out);
    } else {
        if (!m->images)
            fputs("<b><font color=#008000>ADD(</font></b>\n", m->out);
        m->new_image_shown = false;
        put_marked(m, text);
        m->run = RUN_ADDED;
    }
    return nullptr;
}

// "n" or "n,m": returns the text after it, or NULL.
static const char *parse_range(const char *p, long *first, long *last)
{
    if (!isdigit((unsigned char)*p))
        return nullptr;
    char *e;
    *first = *last = strtol(p, &e, 10);
    if (*e == ',') {
        if (!isdigit((unsigned char)e[1]))
            return nullptr;
        *last = strtol(e + 1, &e, 10);
    }
    return e;
}

struct Walk {
    Merge *m;
    FILE *split, *diff;
    const char *split_name, *diff_name;
    long split_line;           // lines of the split read so far
    StrBuf text, dline, fed;
};

static Status *feed(Walk *w, char prefix, const char *text)
{
    strbuf_clear(&w->fed, nullptr);
    char head[3] = { prefix, ' ', 0 };
    if (!strbuf_append(&w->fed, head, nullptr) || !strbuf_append(&w->fed, text, nullptr))
        return status_new(&status_generic_table, nullptr, ST_NO_MEMORY, 8, "");
    return merge_line(w->m, w->fed.buf);
}

// Copies the split of document 2 as unchanged lines through line `through`
// (all of it for -1).
static Status *copy_split(Walk *w, long through)
{
    Status *st = nullptr;
    while ((through < 0 || w->split_line < through) &&
           read_line(w->split, &w->text, w->split_name, &st)) {
        w->split_line++;
        if ((st = feed(w, '|', w->text.buf)) != nullptr)
            return st;
    }
    return st;
}

static Status *diff_line(Walk *w)
{
    Status *st = nullptr;
    if (!read_line(w->diff, &w->dline, w->diff_name, &st) && !st)
        st = status_new(&status_generic_table, nullptr, ST_UNEXPECTED_EOF, 0, "");
    return st;
}

static Status *walk_changes(Walk *w)
{
    Status *st = nullptr;
    while (read_line(w->diff, &w->dline, w->diff_name, &st)) {
        long f1, l1, f2, l2;
        const char *p = parse_range(w->dline.buf, &f1, &l1);
        char letter = p ? *p : 0;
        if (p && (letter == 'a' || letter == 'c' || letter == 'd'))
            p = parse_range(p + 1, &f2, &l2);
        else
            p = nullptr;
        if (!p || *p)
            return status_new(&status_tagcmp_table, nullptr, ST_TAG_CHANGE_SYNTAX, 0, "s",
                              w->dline.buf);
        if ((st = copy_split(w, letter == 'd' ? f2 : f2 - 1)) != nullptr)
            return st;
        if (letter != 'a') {
            for (long i = f1; i <= l1; i++) {
                if ((st = diff_line(w)) != nullptr)
                    return st;
                if (strncmp(w->dline.buf, "< ", 2) != 0)
                    return status_new(&status_tagcmp_table, nullptr, ST_TAG_EXPECT_LT, 0, "s",
                                      w->dline.buf);
                if ((st = merge_line(w->m, w->dline.buf)) != nullptr)
                    return st;
            }
        }
        if (letter == 'c') {
            if ((st = diff_line(w)) != nullptr)
                return st;
            if (strcmp(w->dline.buf, "---") != 0)
                return status_new(&status_tagcmp_table, nullptr, ST_TAG_EXPECT_DASHES, 0, "");
        }
        if (letter != 'd') {
            for (long i = f2; i <= l2; i++) {
                if (!read_line(w->split, &w->text, w->split_name, &st))
                    return st ? st : status_new(&status_generic_table, nullptr,
                                                ST_UNEXPECTED_EOF, 0, "");
                if (++w->split_line != i)
                    return status_new(&status_tagcmp_table, nullptr, ST_TAG_OUT_OF_SYNC, 0, "dd",
                                      (int)w->split_line, (int)i);
                if ((st = diff_line(w)) != nullptr)
                    return st;
                if (strncmp(w->dline.buf, "> ", 2) != 0)
                    return status_new(&status_tagcmp_table, nullptr, ST_TAG_EXPECT_GT, 0, "s",
                                      w->dline.buf);
                if ((st = merge_line(w->m, w->dline.buf)) != nullptr)
                    return st;
            }
        }
    }
    if (st)
        return st;
    if ((st = copy_split(w, -1)) != nullptr)
        return st;
    end_run(w->m);
    return nullptr;
}

static Status *markup(const char *images, const char *base, const char *doc1, const char *doc2)
{
    char *tmp[3] = { nullptr, nullptr, nullptr };
    Status *st = nullptr;
    for (int i = 0; i < 3 && !st; i++)
        st = temp_name(&tmp[i]);
    if (!st)
        st = html_split(doc1, tmp[0]);
    if (!st)
        st = html_split(doc2, tmp[1]);
    if (!st) {
        st = diff_files(0, 0, nullptr, nullptr, nullptr, tmp[0], tmp[1], tmp[2]);
        if (st && status_code(st) == ST_DIFF_FILES_DIFFER) {
            status_free(st);
            st = nullptr;
        }
    }
    Merge *m = nullptr;
    Walk w;
    memset(&w, 0, sizeof w);
    if (!st) {
        m = (Merge *)calloc(1, sizeof(Merge));
        if (!m)
            st = status_new(&status_generic_table, nullptr, ST_NO_MEMORY, 8, "");
    }
    if (!st) {
        m->images = images;
        m->base = base;
        m->out = stdout;
        if (base) {
            fputs("<BASE HREF=\"", m->out);
            put_escaped(m->out, base);
            fputs("\">\n", m->out);
        }
        w.m = m;
        w.split_name = tmp[1];
        w.diff_name = tmp[2];
        w.split = fopen(tmp[1], "rt");
        w.diff = w.split ? fopen(tmp[2], "rt") : nullptr;
        if (!w.split || !w.diff) {
            const char *bad = w.split ? tmp[2] : tmp[1];
            st = status_new(&status_generic_table, nullptr, ST_CANT_OPEN, errno, "ss", bad,
                            strerror(errno));
        } else {
            st = walk_changes(&w);
        }
        if (w.split)
            fclose(w.split);
        if (w.diff)
            fclose(w.diff);
    }
    strbuf_free(&w.text);
    strbuf_free(&w.dline);
    strbuf_free(&w.fed);
    free(m);
    for (int i = 0; i < 3; i++)
        remove_temp(tmp[i]);
    return st;
}

int main(int argc, char **argv)
{
    const char *n = command_name(argv[0]);
    if (n && *n)
        prog_name = n;
    program_name = prog_name;
    bool list = false, images = false;
    unsigned flags = 0;
    const char *base = nullptr, *image_dir = nullptr, *title = nullptr;
    int c;
    opterr = 0;
    while ((c = getopt(argc, argv, ":bB:dgG:mT:")) != -1) {
        switch (c) {
        case 'b': list = true; flags = DIFF_BLANKS; break;
        case 'd': list = true; break;
        case 'g': list = false; images = true; break;
        case 'm': list = false; images = false; break;
        case 'B': base = optarg; break;
        case 'G': image_dir = optarg; break;
        case 'T': title = optarg; break;
        case ':': break;    // a missing option argument is ignored
        default: optind = argc + 1; break;
        }
        if (optind > argc)
            break;
    }
    if (optind != argc - 2) {
        fprintf(stderr, "Usage: %s [-bdgm] [-B url] [-G url] [-T title] file1 file2\n", prog_name);
        return 2;
    }
    const char *doc1 = argv[optind], *doc2 = argv[optind + 1];
    Status *st;
    if (list) {
        char *own = nullptr;
        if (!title) {
            own = (char *)malloc(strlen(doc1) + strlen(doc2) + 7);
            if (own)
                sprintf(own, "diff %s %s", doc1, doc2);
            title = own ? own : "diff";
        }
        st = listing(flags, title, doc1, doc2);
        free(own);
    } else {
        if (!image_dir)
            image_dir = rootdir_path("/etc");
        st = markup(images ? image_dir : nullptr, base, doc1, doc2);
    }
    // A report that could not be written is a failure, not a success with
    // part of the page missing.
    if ((fflush(stdout) != 0 || ferror(stdout)) && !st) {
        int e = errno ? errno : EIO;
        st = status_new(&status_generic_table, nullptr, ST_WRITE_ERROR, e, "ss", "-",
                        strerror(e));
    }
    if (st) {
        fprintf(stderr, "%s: %s\n", prog_name, status_text(st));
        status_free(st);
        return 1;
    }
    return 0;
}
