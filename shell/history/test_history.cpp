// The history store under Wine: the file's bytes, the index as records
// arrive (also from another process), the login trim, lookups, fc's ranges
// and its file.  The host is a model: variables from a table, messages
// collected, the editor and the command runner recorded.
//   test_history                       every case
//   test_history append FILE TAG N     appends N records "TAG i" (a child)
#include "check.h"
#include <errno.h>
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "history.h"
#include <windows.h>

namespace {

struct Var {
    const char *name;
    const char *value;
};
Var vars[8];
bool login, writes_history;
char messages[4096];
char editor_seen[256], file_seen[256], commands_seen[8192];
int editor_status;
int renames_refused;
const char *planted_dir;

const char *model_variable(const char *name)
{
    for (Var &v : vars)
        if (v.name && strcmp(v.name, name) == 0)
            return v.value;
    return nullptr;
}

void set_var(const char *name, const char *value)
{
    for (Var &v : vars)
        if (v.name && strcmp(v.name, name) == 0) {
            v.value = value;
            return;
        }
    for (Var &v : vars)
        if (!v.name) {
            v.name = name;
            v.value = value;
            return;
        }
}

extern bool nolog;

int model_option(int which)
{
    return which == HOPT_LOGIN ? login : which == HOPT_NOLOG ? nolog : 0;
}

void model_report(const char *format, va_list args)
{
    const char *text = strstr(format, "##");
    size_t n = strlen(messages);
    vsnprintf(messages + n, sizeof messages - n, text ? text + 2 : format, args);
    n = strlen(messages);
    snprintf(messages + n, sizeof messages - n, "\n");
}

int refusing_rename(const char *, const char *)
{
    renames_refused++;
    errno = EACCES;
    return -1;
}

int model_top_writes(void)
{
    return writes_history;
}

int model_editor(const char *editor, const char *file)
{
    snprintf(editor_seen, sizeof editor_seen, "%s", editor);
    snprintf(file_seen, sizeof file_seen, "%s", file);
    return editor_status;
}

int model_commands(const char *file)
{
    size_t n = 0;
    char *text = test_read_file(file, &n);
    snprintf(commands_seen, sizeof commands_seen, "%s", text ? text : "(none)");
    free(text);
    return 0;
}

// The first name proposed is the planted one; then the runtime's.
char *planting_temp_name(void)
{
    if (planted_dir) {
        const char *d = planted_dir;
        planted_dir = nullptr;
        return strdup(d);
    }
    return tempnam(nullptr, "sh");
}

void reset(const char *histfile, const char *histsize = nullptr)
{
    history_close();
    memset(vars, 0, sizeof vars);
    set_var("HISTFILE", histfile);
    set_var("HISTSIZE", histsize);
    login = writes_history = false;
    messages[0] = editor_seen[0] = file_seen[0] = commands_seen[0] = 0;
    editor_status = 0;
    history_host.variable = model_variable;
    history_host.option = model_option;
    history_host.report = model_report;
    history_host.open_stream = fopen;
    history_host.rename_file = rename;
    history_host.top_writes_history = model_top_writes;
    history_host.run_editor = model_editor;
    history_host.run_commands = model_commands;
    history_host.temp_name = nullptr;
}

bool file_is(const char *path, const char *bytes, size_t n)
{
    size_t len = 0;
    char *got = test_read_file(path, &len);
    bool ok = got && check_mem(got, len, bytes, n, path, __FILE__, __LINE__);
    if (!got)
        CHECK(got != nullptr);
    free(got);
    return ok;
}

const char *fetch(unsigned long n)
{
    static HistoryText t;
    const char *r = history_fetch(&t, n);
    return r ? r : "(none)";
}

void write_records(const char *path, int count, const char *prefix = "cmd")
{
    char buf[64 * 1024];
    size_t n = 0;
    for (int i = 1; i <= count; i++) {
        n += (size_t)snprintf(buf + n, sizeof buf - n, "%s%d\n", prefix, i);
        buf[n++] = 0;
    }
    test_write_file(path, buf, n);
}

void test_file_bytes(void)
{
    test_case("appended records: the file's bytes and numbers");
    unlink("h1");
    reset("h1");
    CHECK_EQ(history_open(1), 1);
    history_append_line("a");
    history_end_record();
    history_append_record("b\n");
    history_append_line("c\n");
    history_end_record();
    history_flush();
    file_is("h1", "a\n\0b\n\0c\n\0", 9);
    history_load_index();
    CHECK_EQ(history.number, 3);
    CHECK_STR(fetch(1), "a");
    CHECK_STR(fetch(3), "c");
    CHECK_STR(fetch(0), "(none)");
    CHECK_STR(fetch(4), "(none)");
    CHECK_EQ(history_oldest_number(), 1);

    test_case("function text and empty records get no number");
    static const char bytes[] = "f() {\n:\n}\n\x7f" "f\n\0\0\0x\n\0";
    test_write_file("h2", bytes, sizeof bytes - 1);
    reset("h2");
    CHECK_EQ(history_open(1), 1);
    history_load_index();
    CHECK_EQ(history.number, 2);
    CHECK_STR(fetch(1), "f");
    CHECK_STR(fetch(2), "x");

    test_case("a record of several lines comes back whole");
    unlink("h3");
    reset("h3");
    history_open(1);
    history_append_line("for i in 1 2");
    history_append_line("do echo $i");
    history_append_line("done");
    history_end_record();
    history_load_index();
    CHECK_STR(fetch(1), "for i in 1 2\ndo echo $i\ndone");
}

bool input_keeps_history, nolog;

int model_input_writes(void)
{
    return input_keeps_history;
}

void model_set_input_writes(void)
{
    input_keeps_history = true;
}

void test_function_text(void)
{
    test_case("a definition in an input without history starts it and ends in 0x7F");
    unlink("fn1");
    reset("fn1");
    history_host.input_writes_history = model_input_writes;
    history_host.set_input_writes_history = model_set_input_writes;
    input_keeps_history = false;
    long start = 0, end = 0;
    int started = function_text_start(&start, "f() {");
    CHECK_EQ(started, 1);
    CHECK(input_keeps_history);
    CHECK_EQ(start, 0);
    history_append_line(" :; }");
    function_text_end(&end, started);
    CHECK_EQ(end, 11);
    history_append_record("f\n");
    file_is("fn1", "f() { :; }\n\x7f" "f\n", 15);
    history_load_index();
    CHECK_EQ(history.number, 1);
    CHECK_STR(fetch(1), "f");

    test_case("in an input that keeps history the text is not written again");
    history_append_line("g() { :; }");
    long before = history_position();
    started = function_text_start(&start, "g() { :; }\n");
    CHECK_EQ(started, 0);
    CHECK_EQ(start, before - 11);
    function_text_end(&end, started);
    CHECK_EQ(end, before);
    CHECK_EQ(history_position(), before);

    test_case("nolog: no offsets, nothing written");
    nolog = true;
    input_keeps_history = false;
    started = function_text_start(&start, "h() {");
    CHECK_EQ(started, 0);
    CHECK_EQ(start, -1);
    function_text_end(&end, started);
    CHECK_EQ(end, -1);
    CHECK(!input_keeps_history);
    nolog = false;
    history_host.input_writes_history = nullptr;
    history_host.set_input_writes_history = nullptr;
    history_close();
}

void test_index(void)
{
    test_case("a full index keeps the newest HISTSIZE records");
    write_records("h4", 5);
    reset("h4", "3");
    history_open(1);
    history_load_index();
    CHECK_EQ(history.number, 5);
    CHECK_EQ(history_oldest_number(), 3);
    CHECK_STR(fetch(2), "(none)");
    CHECK_STR(fetch(3), "cmd3");

    test_case("records appended later are indexed from the built offset");
    history_append_record("six\n");
    history_append_record("seven\n");
    history_load_index();
    CHECK_EQ(history.number, 7);
    CHECK_EQ(history_oldest_number(), 5);
    CHECK_STR(fetch(7), "seven");

    test_case("HISTSIZE 0, unset or not a number gives 128 slots");
    static const char *sizes[] = { "0", nullptr, "many", "-4" };
    for (const char *s : sizes) {
        reset("h4", s);
        history_open(1);
        CHECK_EQ(history.size, HISTORY_SIZE_DEFAULT);
    }
    reset("h4", "99999999999");
    history_open(1);
    CHECK_EQ(history.size, HISTORY_SIZE_MAX);

    test_case("a record longer than 2,047 bytes is read whole");
    static char big[5001];
    memset(big, 'x', 5000);
    big[0] = 'e';
    unlink("h5");
    reset("h5");
    history_open(1);
    history_append_record(big);
    history_load_index();
    CHECK_EQ(strlen(fetch(1)), 5000);
    CHECK_EQ(fetch(1)[4999], 'x');
}

void test_open_fallbacks(void)
{
    test_case("an unopenable HISTFILE is reported; with report the open fails");
    reset("no/such/dir/h");
    set_var("HOME", ".");
    CHECK_EQ(history_open(1), 0);
    CHECK(test_contains(messages, "history file $HISTFILE \"no/such/dir/h\""));
    CHECK_EQ(history_available(), 1);
    CHECK(test_contains(messages, "history not available"));

    test_case("without report the file falls back to sh_histo in HOME");
    CreateDirectoryA("home", nullptr);
    DeleteFileA("home\\sh_histo");
    reset("no/such/dir/h");
    set_var("HOME", "home");
    CHECK_EQ(history_open(0), 1);
    CHECK_STR(history.file_name, "home/sh_histo");
    history_append_record("x\n");
    file_is("home/sh_histo", "x\n", 3);

    test_case("neither: a temporary file that is gone from the disk");
    reset(nullptr);
    set_var("HOME", "no/such/home");
    CHECK_EQ(history_open(1), 1);
    history_append_record("y\n");
    history_load_index();
    CHECK_STR(fetch(1), "y");
    char *name = strdup(history.file_name);
    history_close();
    struct stat st;
    CHECK(stat(name, &st) != 0);
    free(name);
}

void test_trim(void)
{
    test_case("a login shell keeps HISTSIZE - 1 commands, the newest not carried over");
    write_records("t1", 5);
    reset("t1", "3");
    login = true;
    CHECK_EQ(history_open(1), 1);
    file_is("t1", "cmd3\n\0cmd4\n", 12);
    CHECK_EQ(history.number, 0);
    history_load_index();
    CHECK_EQ(history.number, 2);
    CHECK_STR(fetch(2), "cmd4");
    struct stat st;
    CHECK(stat("t1.new", &st) != 0);

    test_case("a file that fits is left as it is");
    write_records("t2", 2);
    reset("t2", "3");
    login = true;
    history_open(1);
    history_load_index();
    CHECK_EQ(history.number, 2);
    file_is("t2", "cmd1\n\0cmd2\n", 12);

    test_case("when the rename fails the file stays whole");
    write_records("t3", 5);
    size_t before_len = 0;
    char *before = test_read_file("t3", &before_len);
    reset("t3", "3");
    login = true;
    history_host.rename_file = refusing_rename;
    renames_refused = 0;
    CHECK_EQ(history_open(1), 1);
    CHECK_EQ(renames_refused, 1);
    file_is("t3", before, before_len);
    CHECK(stat("t3.new", &st) != 0);
    CHECK_STR(fetch(5), "cmd5");
    history_append_record("six\n");
    history_load_index();
    CHECK_STR(fetch(6), "six");
    free(before);

    test_case("a file another program holds open is not replaced");
    write_records("t4", 5);
    before = test_read_file("t4", &before_len);
    HANDLE holder = CreateFileA("t4", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    CHECK(holder != INVALID_HANDLE_VALUE);
    reset("t4", "3");
    login = true;
    CHECK_EQ(history_open(1), 1);
    CloseHandle(holder);
    file_is("t4", before, before_len);
    CHECK(stat("t4.new", &st) != 0);
    free(before);
    history_close();
}

void test_lookup(void)
{
    test_case("history_find: numbers, prefixes and the edges");
    unlink("l1");
    reset("l1");
    history_open(1);
    static const char *records[] = { "echo one\n", "ls -l\n", "cc x.c\n", "cc y.c\n", "make all\n" };
    for (const char *r : records)
        history_append_record(r);
    history_load_index();
    struct Case {
        const char *text;
        long want;
    } cases[] = {
        { "cc", 4 }, { "ec", 1 }, { "2", 2 }, { "0", 1 }, { "99999", 4 },
        { "99999999999999999999", 4 }, { "-2", -2 }, { "5", 5 },
    };
    for (const Case &c : cases) {
        test_case(c.text);
        CHECK_EQ(history_find(c.text), c.want);
    }
    test_case("the asking command itself is not searched");
    messages[0] = 0;
    CHECK_EQ(history_find("make"), 0);
    CHECK(test_contains(messages, "no command matches \"make\""));

    test_case("history_last_word");
    history_append_record("cp  a.txt\tb dir\n");
    history_load_index();
    HistoryText t = {};
    struct Word {
        int n;
        const char *want;
    } words[] = { { 0, "dir" }, { 1, "cp" }, { 2, "a.txt" }, { 4, "dir" }, { 9, "dir" } };
    for (const Word &w : words) {
        const char *got = history_last_word(&t, w.n);
        CHECK_STR(got ? got : "(null)", w.want);
    }
    history_append_record("\n");
    history_load_index();
    const char *got = history_last_word(&t, 0);
    CHECK_STR(got ? got : "(null)", "");
    history_text_free(&t);

    test_case("history_entry_text by slot");
    reset("l1", "8");
    history_open(1);
    history_load_index();
    CHECK_STR(history_entry_text(&t, 0), "");
    CHECK_STR(history_entry_text(&t, 1), "echo one\n");
    CHECK(history_entry_text(&t, 8) == nullptr);
    history_text_free(&t);
    history_close();
}

// fc over records "cmd1".."cmd20"; the listing read back from a file.
const char *fc_run(const char *words, int *status)
{
    static char line[256], *argv[16];
    snprintf(line, sizeof line, "%s", words);
    int argc = 0;
    for (char *p = strtok(line, " "); p && argc < 15; p = strtok(nullptr, " "))
        argv[argc++] = p;
    argv[argc] = nullptr;
    FILE *out = fopen("fc.out", "w+b");
    *status = fc_command(argc, argv, out);
    fclose(out);
    static char *text;
    free(text);
    size_t n;
    text = test_read_file("fc.out", &n);
    return text ? text : "(none)";
}

void test_fc_list(void)
{
    write_records("f1", 20);
    struct Case {
        const char *words;
        const char *out;
        int status;
        const char *message;
    } cases[] = {
        { "fc -l", "5\tcmd5\n6\tcmd6\n7\tcmd7\n8\tcmd8\n9\tcmd9\n10\tcmd10\n11\tcmd11\n12\tcmd12\n"
                   "13\tcmd13\n14\tcmd14\n15\tcmd15\n16\tcmd16\n17\tcmd17\n18\tcmd18\n19\tcmd19\n20\tcmd20\n", 0, "" },
        { "fc -ln 1 3", "\tcmd1\n\tcmd2\n\tcmd3\n", 0, "" },
        { "fc -lr 1 3", "3\tcmd3\n2\tcmd2\n1\tcmd1\n", 0, "" },
        { "fc -l 3 1", "3\tcmd3\n2\tcmd2\n1\tcmd1\n", 0, "" },
        { "fc -lr 3 1", "1\tcmd1\n2\tcmd2\n3\tcmd3\n", 0, "" },
        { "fc -l 99999", "19\tcmd19\n20\tcmd20\n", 0, "" },
        { "fc -l -3", "17\tcmd17\n18\tcmd18\n19\tcmd19\n20\tcmd20\n", 0, "" },
        { "fc -l cmd7 cmd8", "7\tcmd7\n8\tcmd8\n", 0, "" },
        { "fc -l -- -2", "18\tcmd18\n19\tcmd19\n20\tcmd20\n", 0, "" },
        { "fc -l nosuch", "", 1, "no command matches \"nosuch\"" },
        { "fc -x", "", 2, "Unknown option \"-x\"\nUsage: fc [-e editor] [-lnr] [first [last]]\n\tfc -s [old=new] [num]" },
        { "hist -q", "", 2, "Usage: hist [-e editor]" },
        { "fc -e", "", 2, "Usage: fc" },
        { "fc -?", "", 2, "Usage: fc" },
    };
    for (const Case &c : cases) {
        test_case(c.words);
        reset("f1");
        history_open(1);
        int status = -1;
        CHECK_STR(fc_run(c.words, &status), c.out);
        CHECK_EQ(status, c.status);
        CHECK(test_contains(messages, c.message));
    }

    test_case("a record of several lines is listed line by line");
    test_write_file("f2", "if a\nthen b\nfi\n\0", 16);
    reset("f2");
    history_open(1);
    int status;
    CHECK_STR(fc_run("fc -l 1", &status), "1\tif a\n\tthen b\n\tfi\n");

    test_case("without a history: history not available");
    reset("no/such/dir/h");
    set_var("HOME", "no/such/home");
    set_var("TMPDIR", "no/such/tmp");
    history_close();
    CHECK_STR(fc_run("fc -l", &status), "");
    CHECK_EQ(status, 1);
    CHECK(test_contains(messages, "history not available"));
    history_close();
}

void test_fc_run(void)
{
    int status;
    test_case("fc -s re-runs the previous command, not itself, with the first old made new");
    write_records("r1", 3);
    reset("r1");
    history_open(1);
    history_append_record("echo hello world\n");
    history_append_record("fc -s l=L\n");
    writes_history = true;
    CHECK_STR(fc_run("fc -s l=L", &status), "");
    CHECK_EQ(status, 0);
    CHECK_STR(commands_seen, "echo heLlo world\n");
    CHECK_STR(editor_seen, "");

    test_case("r cc re-runs the newest command beginning with cc");
    history_close();
    test_write_file("r2", "cc a.c\n\0ls\n\0cc b.c\n\0make\n\0r cc\n\0", 31);
    reset("r2");
    history_open(1);
    writes_history = true;
    fc_run("fc -s cc", &status);
    CHECK_STR(commands_seen, "cc b.c\n");

    test_case("a long record is re-run whole");
    unlink("r3");
    reset("r3");
    history_open(1);
    static char big[4001];
    memset(big, 'y', 3999);
    memcpy(big, "echo ", 5);
    big[3999] = '\n';
    history_append_record(big);
    history_append_record("fc -s\n");
    writes_history = true;
    fc_run("fc -s", &status);
    CHECK_EQ(strlen(commands_seen), 4000);

    test_case("fc runs FCEDIT on the range, then the edited file");
    write_records("r4", 6);
    reset("r4");
    set_var("FCEDIT", "myed");
    history_open(1);
    fc_run("fc 2 3", &status);
    CHECK_EQ(status, 0);
    CHECK_STR(editor_seen, "myed");
    CHECK_STR(commands_seen, "cmd2\ncmd3\n");
    CHECK(test_contains(file_seen, "fc.ksh"));
    struct stat st;
    CHECK(stat(file_seen, &st) != 0);

    test_case("hist prefers HISTEDIT; -e wins; the default is /zqvnt/ed");
    set_var("HISTEDIT", "hed");
    history_open(1);
    fc_run("hist 2", &status);
    CHECK_STR(editor_seen, "hed");
    fc_run("fc -e vi 2", &status);
    CHECK_STR(editor_seen, "vi");
    set_var("FCEDIT", nullptr);
    fc_run("fc 2", &status);
    CHECK_STR(editor_seen, "/zqvnt/ed");

    test_case("an editor's failure is the status and nothing runs");
    editor_status = 3;
    commands_seen[0] = 0;
    fc_run("fc 2", &status);
    CHECK_EQ(status, 3);
    CHECK_STR(commands_seen, "");
    history_close();
}

void test_fc_file(void)
{
    test_case("the fc file is made alone in a directory of its own");
    reset("x");
    int fd = -1;
    char *name = history_temp_create(&fd);
    CHECK(name != nullptr && fd >= 0);
    if (!name)
        return;
    CHECK_EQ(write(fd, "abc", 3), 3);
    close(fd);
    file_is(name, "abc", 3);
    char dir[260];
    snprintf(dir, sizeof dir, "%s", name);
    *strrchr(dir, '/') = 0;
    history_temp_remove(name);
    struct stat st;
    CHECK(stat(dir, &st) != 0);

    test_case("a planted name is never used: another directory is made");
    CreateDirectoryA("planted", nullptr);
    test_write_file("planted/fc.ksh", "echo planted\n", 13);
    planted_dir = "planted";
    history_host.temp_name = planting_temp_name;
    name = history_temp_create(&fd);
    CHECK(name != nullptr && !test_contains(name, "planted"));
    if (name) {
        close(fd);
        history_temp_remove(name);
    }
    file_is("planted/fc.ksh", "echo planted\n", 13);

    test_case("fc with a planted file runs the history, not the plant");
    write_records("p1", 2);
    reset("p1");
    history_host.temp_name = planting_temp_name;
    planted_dir = "planted";
    history_open(1);
    int status;
    fc_run("fc -s 1", &status);
    CHECK_STR(commands_seen, "cmd1\n");
    history_close();
}

// Two processes appending to one file lose nothing and see each other.
void test_two_writers(void)
{
    test_case("two shells append to one file at once");
    unlink("shared");
    reset("shared");
    history_open(1);
    history_load_index();
    const char *self = test_program("test_history");
    const char *argv_a[] = { self, "append", "shared", "A", "40", nullptr };
    const char *argv_b[] = { self, "append", "shared", "B", "40", nullptr };
    pid_t a = spawnv(self, (char *const *)argv_a);
    pid_t b = spawnv(self, (char *const *)argv_b);
    CHECK(a > 0 && b > 0);
    int sa = -1, sb = -1;
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    CHECK_EQ(sa, 0);
    CHECK_EQ(sb, 0);
    history_load_index();
    CHECK_EQ(history.number, 80);
    int next_a = 1, next_b = 1;
    bool in_order = true;
    for (unsigned long n = 1; n <= 80; n++) {
        char want_a[16], want_b[16];
        snprintf(want_a, sizeof want_a, "A %d", next_a);
        snprintf(want_b, sizeof want_b, "B %d", next_b);
        const char *got = fetch(n);
        if (strcmp(got, want_a) == 0)
            next_a++;
        else if (strcmp(got, want_b) == 0)
            next_b++;
        else
            in_order = false;
    }
    CHECK(in_order);
    CHECK_EQ(next_a, 41);
    CHECK_EQ(next_b, 41);
    history_close();
}

int append_child(const char *file, const char *tag, int count)
{
    reset(file, "1000");
    if (!history_open(1))
        return 1;
    char line[64];
    for (int i = 1; i <= count; i++) {
        snprintf(line, sizeof line, "%s %d\n", tag, i);
        history_append_record(line);
        history_load_index();
    }
    // The other writer's records are seen once both have finished.
    history_close();
    return 0;
}

}   // namespace

int main(int argc, char **argv, char **)
{
    if (argc == 5 && strcmp(argv[1], "append") == 0)
        return append_child(argv[2], argv[3], atoi(argv[4]));
    test_file_bytes();
    test_index();
    test_function_text();
    test_open_fallbacks();
    test_trim();
    test_lookup();
    test_fc_list();
    test_fc_run();
    test_fc_file();
    test_two_writers();
    return check_summary();
}
