// fc and hist: list a range of records, or hand them to an editor (or an
// "old=new" substitution) and run the result.  Running goes through the
// host: the editor is a command, the edited file a history-keeping input.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/path.h>
#include "history.h"

enum : int { STATUS_USAGE = 2, LIST_BACK = -15 };

static const char FC_USAGE[] = "1383##fc [-e editor] [-lnr] [first [last]]\n\tfc -s [old=new] [num]";
static const char HIST_USAGE[] = "0##hist [-e editor] [-lnr] [first [last]]\n\thist -s [old=new] [num]";
static const char DEFAULT_EDITOR[] = "/zqvnt/ed";

void fc_resolve_range(FcRange *range)
{
    if (range->first < 1)
        range->first += (long)history.number;
    if (range->last < 1)
        range->last += (long)history.number;
    if (range->last < range->first) {
        long t = range->first;
        range->first = range->last;
        range->last = t;
        range->flags ^= FC_REVERSE;
    }
}

bool fc_substitute(HistoryText *text, const char *change)
{
    const char *eq = strchr(change, '=');
    if (!eq || eq == change)
        return false;
    size_t old_len = (size_t)(eq - change);
    const char *replacement = eq + 1;
    char *at = nullptr;
    for (char *p = text->data; p && *p; p++)
        if (strncmp(p, change, old_len) == 0) {
            at = p;
            break;
        }
    if (!at)
        return false;
    HistoryText result = {};
    size_t before = (size_t)(at - text->data);
    const char *rest = at + old_len;
    bool ok = history_text_put(&result, text->data, before)
              && history_text_put(&result, replacement, strlen(replacement))
              && history_text_put(&result, rest, strlen(rest));
    if (!ok) {
        history_text_free(&result);
        return false;
    }
    history_text_free(text);
    *text = result;
    return true;
}

// The fc command itself is not to be edited or re-run: its entry goes and
// the entries before it move up, so that numbers stay consecutive.
static void drop_newest_entry(void)
{
    if (!history.index || !history.number || !history.size)
        return;
    memmove(history.index + 1, history.index, (size_t)(history.size - 1) * sizeof *history.index);
    history.index[0].number = 0;
    history.index[0].offset = 0;
    history.number--;
}

static void list_record(FILE *out, unsigned long number, const char *text, int flags)
{
    if (!(flags & FC_NO_NUMBERS))
        fprintf(out, "%lu", number);
    const char *p = text;
    while (*p) {
        const char *nl = strchr(p, '\n');
        size_t n = nl ? (size_t)(nl - p) : strlen(p);
        fputc('\t', out);
        fwrite(p, 1, n, out);
        fputc('\n', out);
        p += n + (nl ? 1 : 0);
    }
}

static bool interrupted(void)
{
    return history_host.interrupted && history_host.interrupted();
}

static bool write_all(int fd, const char *p, size_t n)
{
    while (n) {
        ssize_t w = write(fd, p, n);
        if (w <= 0)
            return false;
        p += w;
        n -= (size_t)w;
    }
    return true;
}

// Each record in [first, last], in index order or reversed: listed, or
// written to the fc file (fd).
static void walk_records(const FcRange &r, const char *text, FILE *out, int fd)
{
    HistoryText record = {};
    for (int k = 0; k < history.size && !interrupted(); k++) {
        int slot = r.flags & FC_REVERSE ? history.size - 1 - k : k;
        const HistoryIndexEntry *e = &history.index[slot];
        if (!e->number || (long)e->number < r.first || (long)e->number > r.last)
            continue;
        if (!history_read_record(e, &record))
            continue;
        if ((r.flags & FC_RERUN) && text && *text)
            fc_substitute(&record, text);
        if (r.flags & FC_RERUN) {
            if (history_host.echo_text) {
                history_host.echo_text(record.data);
            } else {
                fputs(record.data, stderr);
                fflush(stderr);
            }
        }
        if (r.flags & FC_LIST)
            list_record(out, e->number, record.data, r.flags);
        else
            write_all(fd, record.data, record.length);
    }
    history_text_free(&record);
}

static int run_fc_file(char *name, const char *text, int flags)
{
    int status = 0;
    if (!(flags & FC_RERUN) && history_host.run_editor)
        status = history_host.run_editor(text, name);
    if (status == 0 && history_host.run_commands)
        status = history_host.run_commands(name);
    if (!history_host.temp_file_owned)
        history_temp_remove(name);
    return status;
}

int history_edit(const char *text, int flags, long first, long last, FILE *out)
{
    FcRange r = { first, last, flags };
    fc_resolve_range(&r);
    char *name = nullptr;
    int fd = -1;
    if (!(flags & FC_LIST)) {
        if (history_host.top_writes_history && history_host.top_writes_history())
            drop_newest_entry();
        name = history_temp_create(&fd);
        if (!name) {
            history_report("1411##cannot create temporary file");
            return 1;
        }
        if (history_host.temp_file_owned)
            history_host.temp_file_owned(name);
    }
    walk_records(r, text, out, fd);
    if (history.file)
        fseek(history.file, 0, SEEK_END);
    if (fd >= 0)
        close(fd);
    if (flags & FC_LIST)
        return 0;
    if (interrupted()) {
        if (!history_host.temp_file_owned)
            history_temp_remove(name);
        return 0;
    }
    return run_fc_file(name, text, flags);
}

// The usage text is translated apart from the format that holds it, and
// copied: the printer's own lookup reuses message_text's buffer.
static int usage(const char *name)
{
    const char *text = message_text(name && strcmp(name, "hist") == 0 ? HIST_USAGE : FC_USAGE);
    char *copy = strdup(text);
    history_report("1353##Usage: %s", copy ? copy : text);
    free(copy);
    return STATUS_USAGE;
}

static const char *default_editor(bool hist)
{
    const char *(*var)(const char *) = history_host.variable;
    const char *e = nullptr;
    if (var && hist)
        e = var("HISTEDIT");
    if (var && (!e || !*e))
        e = var("FCEDIT");
    if (e && *e)
        return e;
    return history_host.root_path ? history_host.root_path(DEFAULT_EDITOR) : DEFAULT_EDITOR;
}

static int rerun(int flags, char **operands, int count, FILE *out)
{
    const char *change = nullptr;
    long n = -1;
    for (int i = 0; i < count; i++) {
        if (strchr(operands[i], '=')) {
            change = operands[i];
            continue;
        }
        n = history_find(operands[i]);
        if (!n)
            return 1;
    }
    return history_edit(change, flags | FC_RERUN, n, n, out);
}

int fc_builtin(int argc, char **argv)
{
    return fc_command(argc, argv, stdout);
}

int fc_command(int argc, char **argv, FILE *out)
{
    const char *name = argc > 0 ? path_base_name(argv[0]) : "fc";
    bool hist = strcmp(name, "hist") == 0;
    if (history_available())
        return 1;
    int flags = 0;
    const char *editor = nullptr;
    int i = 1;
    for (; i < argc; i++) {
        const char *a = argv[i];
        if (a[0] != '-' || !a[1] || isdigit((unsigned char)a[1]))
            break;
        if (strcmp(a, "--") == 0) {
            i++;
            break;
        }
        bool editor_taken = false;
        for (const char *p = a + 1; *p && !editor_taken; p++) {
            switch (*p) {
            case 'l': flags |= FC_LIST; break;
            case 'n': flags |= FC_NO_NUMBERS; break;
            case 'r': flags |= FC_REVERSE; break;
            case 's': flags |= FC_RERUN; break;
            case 'e':
                // The editor is the next word; letters after e are not read.
                if (++i >= argc)
                    return usage(name);
                editor = argv[i];
                editor_taken = true;
                break;
            case '?': return usage(name);
            default:
                history_report("241##Unknown option \"-%c\"", *p);
                return usage(name);
            }
        }
    }
    history_load_index();
    char **operands = argv + i;
    int count = argc - i;
    if (flags & FC_RERUN)
        return rerun(flags, operands, count, out);
    bool list = flags & FC_LIST;
    long first = list ? LIST_BACK : -1;
    if (count > 0 && !(first = history_find(operands[0])))
        return 1;
    long last = list ? 0 : first;
    if (count > 1 && !(last = history_find(operands[1])))
        return 1;
    if (!list && !editor)
        editor = default_editor(hist);
    return history_edit(editor, flags, first, last, out);
}
