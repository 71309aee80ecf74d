// The history file: opening with its fallbacks, appending records, and
// reading records back through the index.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "history.h"

enum : size_t { READ_CHUNK = 1024 };

static const char OPEN_MODE[] = "a+b";
static const char DEFAULT_FILE[] = "sh_histo";

void history_report(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    if (history_host.report)
        history_host.report(format, args);
    va_end(args);
}

static const char *variable(const char *name)
{
    return history_host.variable ? history_host.variable(name) : nullptr;
}

// HISTSIZE as a number; 0, unset or not a number gives the default.
static int wanted_size(void)
{
    const char *v = variable("HISTSIZE");
    long n = v ? strtol(v, nullptr, 10) : 0;
    if (n <= 0)
        return HISTORY_SIZE_DEFAULT;
    return n > HISTORY_SIZE_MAX ? HISTORY_SIZE_MAX : (int)n;
}

static FILE *open_named(const char *name)
{
    return history_host.open_stream(name, OPEN_MODE);
}

static char *join(const char *dir, const char *name)
{
    size_t dl = strlen(dir), nl = strlen(name);
    char *p = (char *)malloc(dl + nl + 2);
    if (!p)
        return nullptr;
    memcpy(p, dir, dl);
    size_t at = dl;
    if (dl && dir[dl - 1] != '/' && dir[dl - 1] != '\\')
        p[at++] = '/';
    memcpy(p + at, name, nl + 1);
    return p;
}

// HISTFILE, else sh_histo in HOME, else a file that lives only as long as
// the shell.  The name opened is returned in *name (heap).
// Windows keeps an open file: the temporary history goes when it is
// closed, or when the shell ends with it still open.
static char *temporary_file;

static void remove_temporary(void)
{
    if (!temporary_file)
        return;
    if (history.file) {
        fclose(history.file);
        history.file = nullptr;
    }
    unlink(temporary_file);
    free(temporary_file);
    temporary_file = nullptr;
}

static void remove_at_close(const char *name)
{
    static bool registered;
    free(temporary_file);
    temporary_file = strdup(name);
    if (!registered)
        registered = atexit(remove_temporary) == 0;
}

static FILE *open_with_fallbacks(int report, char **name, bool *refused)
{
    const char *histfile = variable("HISTFILE");
    if (histfile && *histfile) {
        FILE *f = open_named(histfile);
        if (f) {
            *name = strdup(histfile);
            return f;
        }
        history_report("3952##!history file $HISTFILE \"%s\"", histfile);
        if (report) {
            *refused = true;
            return nullptr;
        }
    }
    const char *home = variable("HOME");
    if (home && *home) {
        char *path = join(home, DEFAULT_FILE);
        FILE *f = path ? open_named(path) : nullptr;
        if (f) {
            *name = path;
            return f;
        }
        free(path);
    }
    const char *tmpdir = variable("TMPDIR");
    char *temp = tempnam(tmpdir, "sh");
    if (!temp)
        return nullptr;
    FILE *f = open_named(temp);
    if (f && unlink(temp) != 0)
        remove_at_close(temp);
    *name = temp;
    return f;
}

int history_open(int report)
{
    if (history.file)
        return 1;
    if (!history_index_alloc(wanted_size()))
        return 0;
    char *name = nullptr;
    bool refused = false;
    FILE *f = open_with_fallbacks(report, &name, &refused);
    if (!f) {
        free(name);
        history_index_free();
        return 0;
    }
    history.file = f;
    history.file_name = name;
    if (history_host.option && history_host.option(HOPT_LOGIN) && !history_trim()) {
        history_close();
        return 0;
    }
    return 1;
}

void history_close(void)
{
    if (history.file)
        fclose(history.file);
    history.file = nullptr;
    remove_temporary();
    free(history.file_name);
    history.file_name = nullptr;
    history_index_free();
}

int history_available(void)
{
    if (history.file)
        return 0;
    history_report("1356##history not available");
    return 1;
}

void history_append_line(const char *line)
{
    if (!history.file)
        return;
    size_t n = strlen(line);
    fwrite(line, 1, n, history.file);
    if (n == 0 || line[n - 1] != '\n')
        fputc('\n', history.file);
}

// A finished record is flushed at once: the shells sharing the file see it
// at their next index load.
void history_end_record(void)
{
    if (!history.file)
        return;
    fputc(HISTORY_END_RECORD, history.file);
    history_flush();
}

void history_append_record(const char *text)
{
    if (!history.file)
        return;
    fputs(text, history.file);
    history_end_record();
}

void history_flush(void)
{
    if (!history.file)
        return;
    if (fflush(history.file) != 0 || ferror(history.file)) {
        clearerr(history.file);
        history_report("1725##!history");
    }
}

void history_load_index(void)
{
    if (!history.file || !history.index)
        return;
    history_flush();
    if (fseek(history.file, (long)history.built, SEEK_SET) != 0)
        return;
    history_index_begin();
    unsigned char chunk[READ_CHUNK];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, history.file)) > 0)
        history_index_scan(chunk, got);
    history_index_end();
    clearerr(history.file);
    fseek(history.file, 0, SEEK_END);
}

// The whole record, however long: a command is never re-run cut short.
char *history_read_record(const HistoryIndexEntry *entry, HistoryText *out)
{
    if (!history.file || !entry)
        return nullptr;
    history_flush();
    if (fseek(history.file, (long)entry->offset, SEEK_SET) != 0)
        return nullptr;
    out->length = 0;
    if (!history_text_put(out, "", 0))
        return nullptr;
    bool any = false;
    char chunk[READ_CHUNK];
    size_t n = 0;
    int c;
    while ((c = getc(history.file)) != EOF) {
        any = true;
        if (c == HISTORY_END_RECORD || c == HISTORY_END_FUNCTION)
            break;
        chunk[n++] = (char)c;
        if (n == sizeof chunk) {
            if (!history_text_put(out, chunk, n))
                return nullptr;
            n = 0;
        }
    }
    clearerr(history.file);
    fseek(history.file, 0, SEEK_END);
    if (!any || !history_text_put(out, chunk, n))
        return nullptr;
    return out->data;
}

char *history_fetch(HistoryText *out, unsigned long number)
{
    static char exists[] = "";
    const HistoryIndexEntry *e = history_entry(number);
    if (!history.file || !e)
        return nullptr;
    if (!out)
        return exists;
    if (!history_read_record(e, out))
        return nullptr;
    if (out->length && out->data[out->length - 1] == '\n')
        out->data[--out->length] = 0;
    return out->data;
}

long history_position(void)
{
    if (!history.file)
        return -1;
    history_flush();
    fseek(history.file, 0, SEEK_END);
    return ftell(history.file);
}
