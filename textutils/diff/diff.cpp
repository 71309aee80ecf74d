// diff: compares two files, a file with its namesake in a directory, files
// with their namesakes in a directory, or two directory trees.  The same
// program runs as bdiff (segments of a fixed number of lines), diffh (the
// half-hearted method) and dircmp (directory comparison).
#include "diff_engine.h"
#include <dirent.h>
#include <errno.h>
#include <locale.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <rt/dir.h>
#include <rt/message.h>
#include <rt/path.h>
#include <rt/report.h>
#include <rt/stat.h>

// A runtime report ends the program.
ErrorHook error_hook = fatal_message;

enum class Variant { Diff, Bdiff, Diffh, Dircmp };

static struct {
    const char *name;
    Variant variant;
    unsigned flags;
    int context;
    const char *ifdef_name;
    char *mark;
    long segment;
    int recursive;
    int report_identical;
    char *options;            // "-" and the option words, for header lines
    const char *usage;
    int header_wanted;
} prog;

static const char *const usage_diff =
    "5032##Usage: diff [-befhHimnNrsw] [-c[n]] [-C n] [-Dname] [-M mark] file1 file2\n";
static const char *const usage_bdiff =
    "5033##Usage: bdiff [-befimnNrsw] [-c[n]] [-C n] [-Dname] [-M mark] file1 file2 [n]\n";
static const char *const usage_diffh =
    "5034##Usage: diffh [-befimnNrsw] [-c[n]] [-C n] [-Dname] [-M mark] file1 file2\n";
static const char *const usage_dircmp = "3614##Usage: dircmp [-ds] dir1 dir2\n";

static void message(const char *tagged, ...)
{
    va_list ap;
    va_start(ap, tagged);
    fprintf(stderr, "%s: ", prog.name);
    vfprintf(stderr, message_text(tagged), ap);
    va_end(ap);
}

[[noreturn]] static void usage(void)
{
    fputs(message_text(prog.usage), stderr);
    exit(2);
}

// Past the longest path the system opens, or out of memory: the run ends.
static char *join_or_exit(const char *dir, const char *name)
{
    char *p = path_join(dir, name);
    if (p)
        return p;
    if (errno == ENAMETOOLONG) {
        warn_errno("%s/%s", dir, name);
        exit(2);
    }
    message("0##Insufficient memory\n");
    exit(2);
}

static bool is_directory(const char *path, struct stat *st)
{
    return strcmp(path, "-") != 0 && stat(path, st) == 0 && S_ISDIR(st->st_mode);
}

// ---- One pair of files ----------------------------------------------------------

static int compare_pair(const char *path1, const char *path2)
{
    char *header = nullptr;
    if (prog.header_wanted) {
        const char *opts = prog.options[1] ? prog.options : "";
        size_t n = strlen(prog.name) + strlen(opts) + strlen(path1) + strlen(path2) + 8;
        header = (char *)malloc(n);
        if (header)
            snprintf(header, n, "%s %s %s %s\n", prog.name, opts, path1, path2);
    }
    fflush(stdout);
    Status *st = prog.variant == Variant::Bdiff
                     ? bdiff_files(prog.flags, prog.context, prog.segment, prog.ifdef_name,
                                   prog.mark, header, path1, path2, "-")
                     : diff_files(prog.flags, prog.context, prog.ifdef_name, prog.mark, header,
                                  path1, path2, "-");
    free(header);
    int result = 0;
    if (st) {
        unsigned code = status_code(st);
        result = code == ST_DIFF_FILES_DIFFER ? 1 : code == ST_BINARY ? 4 : 2;
        if (code != ST_DIFF_FILES_DIFFER) {
            fflush(stdout);
            fprintf(stderr, "%s: %s\n", prog.name, status_text(st));
        }
        status_free(st);
    }
    return result;
}

// ---- Directories -------------------------------------------------------------------

// A directory's entries, each with its type as the directory search gave it:
// looking every name up again would cost a second search per file.
struct Entry {
    char *name;
    unsigned mode;
};

struct NameList {
    Entry *entries;
    long count;
};

static int by_name(const void *a, const void *b)
{
    return strcasecmp(((const Entry *)a)->name, ((const Entry *)b)->name);
}

static void free_names(NameList *list)
{
    for (long i = 0; i < list->count; i++)
        free(list->entries[i].name);
    free(list->entries);
    list->entries = nullptr;
    list->count = 0;
}

static int unreadable(const char *dir, int error)
{
    fflush(stdout);
    errno = error;
    warn_errno(message_text("404##directory \"%s\""), dir);
    return 2;
}

// 0, or 2 after the message when the directory cannot be read to its end
// (an unreadable directory must not pass for an empty one).
static int read_names(const char *dir, NameList *list)
{
    list->entries = nullptr;
    list->count = 0;
    DIR *d = opendir(dir);
    if (!d)
        return unreadable(dir, errno);
    long cap = 0;
    int error = 0;
    for (;;) {
        errno = 0;
        struct dirent *e = readdir(d);
        if (!e) {
            error = errno;
            break;
        }
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        if (list->count == cap) {
            long more = cap ? cap * 2 : 32;
            Entry *n = (Entry *)realloc(list->entries, (size_t)more * sizeof(Entry));
            if (!n) {
                error = ENOMEM;
                break;
            }
            list->entries = n;
            cap = more;
        }
        struct stat st;
        char *copy = strdup(e->d_name);
        if (!copy) {
            error = ENOMEM;
            break;
        }
        readdir_status(d, &st);
        list->entries[list->count].name = copy;
        list->entries[list->count].mode = st.st_mode;
        list->count++;
    }
    closedir(d);
    if (error) {
        free_names(list);
        return unreadable(dir, error);
    }
    qsort(list->entries, (size_t)list->count, sizeof(Entry), by_name);
    return 0;
}

static int combine(int a, int b)
{
    if (a == 2 || b == 2)
        return 2;
    if (a == 4 || b == 4)
        return 4;
    return a > b ? a : b;
}

static const char *kind_of(unsigned mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG: return message_text("399##regular file");
    case S_IFDIR: return message_text("400##directory");
    case 0x6000: return message_text("401##block special file");
    case S_IFCHR: return message_text("402##character special file");
    case S_IFIFO: return message_text("403##FIFO");
    default: return message_text("399##regular file");
    }
}

// The directory pairs being compared, from the starting pair down to the
// current one: a directory reached again through a link would be compared
// for ever.
struct DirPair {
    FileIdentity id[2];
    bool known[2];
    const char *path[2];
    const DirPair *parent;
};

// 0, or 2 after a message for each side that leads back to a directory
// already on the way down.
static int check_loop(DirPair *here)
{
    int result = 0;
    for (int side = 0; side < 2; side++) {
        here->known[side] = file_identity(here->path[side], &here->id[side]) == 0;
        if (!here->known[side])
            continue;
        for (const DirPair *up = here->parent; up; up = up->parent) {
            const FileIdentity *a = &here->id[side], *b = &up->id[side];
            if (up->known[side] && a->volume == b->volume && a->index_high == b->index_high &&
                a->index_low == b->index_low) {
                fflush(stdout);
                message("0##directory \"%s\" loops back to \"%s\"\n", here->path[side],
                        up->path[side]);
                result = 2;
                break;
            }
        }
    }
    return result;
}

static int compare_dirs(const char *dir1, const char *dir2, const DirPair *parent)
{
    bool dircmp = prog.variant == Variant::Dircmp;
    DirPair here = { {}, { false, false }, { dir1, dir2 }, parent };
    int result = check_loop(&here);
    if (result)
        return result;
    NameList one, two;
    result = read_names(dir1, &one);
    if (result == 0)
        result = read_names(dir2, &two);
    else
        two.entries = nullptr, two.count = 0;
    if (result) {
        free_names(&one);
        free_names(&two);
        return result;
    }
    long i = 0, j = 0;
    while (i < one.count || j < two.count) {
        int c = i >= one.count   ? 1
                : j >= two.count ? -1
                                 : strcasecmp(one.entries[i].name, two.entries[j].name);
        if (c != 0) {
            const char *dir = c < 0 ? dir1 : dir2;
            const char *name = c < 0 ? one.entries[i++].name : two.entries[j++].name;
            printf(message_text("395##Only in %s: %s\n"), dir, name);
            if (!dircmp)
                result = combine(result, 1);
            continue;
        }
        unsigned m1 = one.entries[i].mode, m2 = two.entries[j].mode;
        char *p1 = join_or_exit(dir1, one.entries[i++].name);
        char *p2 = join_or_exit(dir2, two.entries[j++].name);
        int r = 0;
        if (S_ISDIR(m1) && S_ISDIR(m2)) {
            if (prog.recursive)
                r = compare_dirs(p1, p2, &here);
            else
                printf(message_text("397##Common subdirectories: %s and %s\n"), p1, p2);
        } else if (S_ISREG(m1) && S_ISREG(m2)) {
            prog.header_wanted = 1;
            r = compare_pair(p1, p2);
            bool silent = dircmp && (prog.flags & DIFF_SILENT);
            if (r == 0 && (dircmp ? !silent : prog.report_identical))
                printf(message_text("396##Files %s and %s are identical\n"), p1, p2);
            if (dircmp && r == 1) {
                r = 0;
                if (!(prog.flags & DIFF_QUICK_FULL))
                    printf(message_text("3609##Files %s and %s differ\n"), p1, p2);
            }
        } else {
            char k1[64], k2[64];
            snprintf(k1, sizeof k1, "%s", kind_of(m1));
            snprintf(k2, sizeof k2, "%s", kind_of(m2));
            printf(message_text("398##File %s is a %s while file %s is a %s\n"), p1, k1, p2, k2);
        }
        result = combine(result, r);
        free(p1);
        free(p2);
    }
    free_names(&one);
    free_names(&two);
    return result;
}

// ---- Options ---------------------------------------------------------------------------

static void add_option_text(const char *word)
{
    char *o = (char *)realloc(prog.options, strlen(prog.options) + strlen(word) + 1);
    if (o) {
        strcat(o, word);
        prog.options = o;
    }
}

static void m_conflict(void)
{
    message("3610##cannot specify -m with either -e or -f");
    fputc('\n', stderr);
    usage();
}

// Returns the index of the first operand.
static int parse_options(int argc, char **argv)
{
    int i = 1;
    for (; i < argc; i++) {
        char *w = argv[i];
        if (w[0] != '-' || w[1] == 0)
            break;
        if (strcmp(w, "--") == 0) {
            i++;
            break;
        }
        add_option_text(w + 1);
        for (char *p = w + 1; *p; p++) {
            switch (*p) {
            case 'b': prog.flags |= DIFF_BLANKS; break;
            case 'c':
                prog.context = 3;
                if (p[1] >= '0' && p[1] <= '9') {
                    prog.context = (int)strtol(p + 1, nullptr, 10);
                    p += strlen(p) - 1;
                }
                break;
            case 'C':
                if (i + 1 >= argc || argv[i + 1][0] < '0' || argv[i + 1][0] > '9') {
                    message("407##Missing number after \"%s\" option\n", "-C");
                    usage();
                }
                prog.context = (int)strtol(argv[++i], nullptr, 10);
                break;
            case 'D':
                if (!p[1]) {
                    message("408##Missing #ifdef symbol after -D\n");
                    usage();
                }
                prog.ifdef_name = p + 1;
                p += strlen(p) - 1;
                break;
            case 'e':
                if (prog.flags & DIFF_MARKS)
                    m_conflict();
                prog.flags = (prog.flags | DIFF_ED) & ~DIFF_FORWARD;
                break;
            case 'f':
                if (prog.flags & DIFF_MARKS)
                    m_conflict();
                prog.flags |= DIFF_ED | DIFF_FORWARD;
                break;
            case 'h':
                prog.flags |= DIFF_HALF;
                prog.usage = usage_diffh;
                break;
            case 'H': prog.flags |= DIFF_HALF_FALLBACK; break;
            case 'i': prog.flags |= DIFF_FOLD; break;
            case 'm':
                if (prog.flags & DIFF_ED)
                    m_conflict();
                prog.flags |= DIFF_MARKS;
                break;
            case 'M':
                if (i + 1 >= argc)
                    usage();
                if (strlen(argv[++i]) <= 251) {
                    free(prog.mark);
                    prog.mark = (char *)malloc(strlen(argv[i]) + 6);
                    if (prog.mark)
                        sprintf(prog.mark, ".mc %s\n", argv[i]);
                }
                break;
            case 'n': prog.flags |= DIFF_RCS; break;
            case 'N': prog.flags |= DIFF_COUNTS; break;
            case 'r': prog.recursive = 1; break;
            case 's': prog.report_identical = 1; break;
            case 'w': prog.flags |= DIFF_WHITE; break;
            default:
                message("1##Unknown option \"-%s\"\n", p);
                usage();
            }
        }
    }
    return i;
}

static int dircmp_options(int argc, char **argv)
{
    int c;
    opterr = 0;
    while ((c = getopt(argc, argv, "ds")) != -1) {
        char word[2] = { (char)c, 0 };
        add_option_text(word);
        if (c == 'd')
            prog.flags |= DIFF_QUICK_FULL;
        else if (c == 's')
            prog.flags |= DIFF_SILENT;
        else
            usage();
    }
    return optind;
}

int main(int argc, char **argv)
{
    setlocale(LC_ALL, "");
    prog.name = command_name(argv[0]);
    if (!prog.name || !*prog.name)
        prog.name = "diff";
    program_name = prog.name;
    prog.options = strdup("-");
    prog.usage = usage_diff;
    prog.segment = DIFF_WHOLE_FILE;
    if (strcasecmp(prog.name, "diffh") == 0) {
        prog.variant = Variant::Diffh;
        prog.usage = usage_diffh;
        prog.flags |= DIFF_HALF;
    } else if (strcasecmp(prog.name, "bdiff") == 0) {
        prog.variant = Variant::Bdiff;
        prog.usage = usage_bdiff;
        prog.segment = 3999;
    } else if (strcasecmp(prog.name, "dircmp") == 0) {
        prog.variant = Variant::Dircmp;
        prog.usage = usage_dircmp;
        prog.flags |= DIFF_QUICK;
        prog.recursive = 1;
    }
    bool dircmp = prog.variant == Variant::Dircmp;
    int first = dircmp ? dircmp_options(argc, argv) : parse_options(argc, argv);
    int count = argc - first;
    char **ops = argv + first;
    if (dircmp && count != 2)
        usage();
    if (prog.variant == Variant::Bdiff && count == 3) {
        char *end;
        long n = strtol(ops[2], &end, 10);
        if (*end || n <= 0)
            usage();
        prog.segment = n;
        count = 2;
    }
    if (count < 2)
        usage();
    if (count == 2 && strcmp(ops[0], "-") == 0 && strcmp(ops[1], "-") == 0) {
        message("409##only one file may be \"-\"\n");
        return 2;
    }
    const char *last = ops[count - 1];
    struct stat s1, s2;
    bool dir2 = is_directory(last, &s2);
    if (count > 2) {
        if (!dir2)
            usage();
        int result = 0;
        for (int k = 0; k < count - 1; k++) {
            if (is_directory(ops[k], &s1))
                usage();
            char *p2 = join_or_exit(last, path_base_name(ops[k]));
            if (prog.context == 0)
                printf((prog.flags & DIFF_ED) && !(prog.flags & DIFF_FORWARD) ? "E %s\n" : "*** %s\n",
                       ops[k]);
            int r = compare_pair(ops[k], p2);
            free(p2);
            if (r > 1)
                return r;
            if (r == 1) {
                if ((prog.flags & DIFF_ED) && !(prog.flags & DIFF_FORWARD))
                    printf("w\n");
                result = 1;
            }
        }
        return result;
    }
    bool dir1 = is_directory(ops[0], &s1);
    if (dir1 && dir2)
        return compare_dirs(ops[0], ops[1], nullptr);
    if (dircmp) {
        for (int k = 0; k < 2; k++)
            if (!(k ? dir2 : dir1))
                fprintf(stderr, message_text("5772##%s: Not a directory\n"), ops[k]);
        return 1;
    }
    if (dir1 || dir2) {
        char *p = join_or_exit(dir1 ? ops[0] : ops[1], path_base_name(dir1 ? ops[1] : ops[0]));
        int r = dir1 ? compare_pair(p, ops[1]) : compare_pair(ops[0], p);
        free(p);
        return r;
    }
    return compare_pair(ops[0], ops[1]);
}
