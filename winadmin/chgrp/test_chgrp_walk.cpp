// chgrp's changes over a tree, seen through the change call: every entry
// of a fixture tree is changed once with the group asked for, and -f keeps
// failures from counting.
#include "chgrp.h"
#include "check.h"
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <rt/report.h>
#include <rt/stat.h>
#include <windows.h>

enum { MAX_CALLS = 32 };

static char *changed[MAX_CALLS];
static gid_t changed_group[MAX_CALLS];
static uid_t changed_owner[MAX_CALLS];
static int calls;
static const char *failing;   // the entry whose change fails, or NULL
static int failing_errno = 2;

static int record_change(const char *path, uid_t owner, gid_t group)
{
    if (calls < MAX_CALLS) {
        changed[calls] = strdup(path);
        changed_group[calls] = group;
        changed_owner[calls] = owner;
    }
    calls++;
    if (failing && strcmp(path, failing) == 0) {
        errno = failing_errno;
        return -1;
    }
    return 0;
}

static void forget_calls(void)
{
    for (int i = 0; i < calls && i < MAX_CALLS; i++)
        free(changed[i]);
    calls = 0;
}

static int times_changed(const char *path)
{
    int n = 0;
    for (int i = 0; i < calls && i < MAX_CALLS; i++)
        if (strcmp(changed[i], path) == 0)
            n++;
    return n;
}

static void make_file(const char *path)
{
    FILE *f = fopen(path, "w");
    CHECK(f != nullptr);
    if (f)
        fclose(f);
}

static const char *const tree[] = {
    "tree", "tree/a", "tree/b", "tree/sub", "tree/sub/c", "tree/sub/deeper", "tree/sub/deeper/d",
};

// The runtime has no mkdir.
static void make_dir(const char *path)
{
    CHECK(CreateDirectoryA(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}

static void make_tree(void)
{
    make_dir("tree");
    make_file("tree/a");
    make_file("tree/b");
    make_dir("tree/sub");
    make_file("tree/sub/c");
    make_dir("tree/sub/deeper");
    make_file("tree/sub/deeper/d");
}

static void every_entry_once(void)
{
    test_case("-R changes every entry once");
    ChgrpRequest request = { 42, "42", true, false };
    CHECK_EQ(change_operand(&request, "tree"), 0);
    CHECK_EQ(calls, (int)(sizeof tree / sizeof tree[0]));
    for (const char *path : tree)
        CHECK_EQ(times_changed(path), 1);
    // The owner passed is the one each file has: the caller's, who made them.
    for (int i = 0; i < calls && i < MAX_CALLS; i++) {
        CHECK_EQ(changed_group[i], 42);
        CHECK_EQ(changed_owner[i], getuid());
    }
    forget_calls();
}

static void without_r_only_the_directory(void)
{
    test_case("without -R a directory is changed itself");
    ChgrpRequest request = { 7, "7", false, false };
    CHECK_EQ(change_operand(&request, "tree"), 0);
    CHECK_EQ(calls, 1);
    CHECK_EQ(times_changed("tree"), 1);
    forget_calls();
}

static void failures_count_unless_quiet(void)
{
    test_case("a failed change counts, the walk goes on");
    failing = "tree/sub/c";
    ChgrpRequest request = { 42, "42", true, false };
    CHECK_EQ(change_operand(&request, "tree"), 1);
    CHECK_EQ(times_changed("tree/sub/deeper/d"), 1);
    forget_calls();

    test_case("-f: a failed change does not count");
    request.quiet = true;
    CHECK_EQ(change_operand(&request, "tree"), 0);
    CHECK_EQ(calls, (int)(sizeof tree / sizeof tree[0]));
    forget_calls();
    failing = nullptr;
}

// What change_operand writes on standard error, caught in a file.
static char *error_text_of(const ChgrpRequest *request, const char *path, int *result)
{
    fflush(stderr);
    int saved = dup(2);
    int fd = open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(fd, 2);
    close(fd);
    *result = change_operand(request, path);
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    size_t len;
    return test_read_file("errors.txt", &len);
}

static void failure_messages(void)
{
    struct Case {
        const char *name;
        int error;
        const char *want;
    };
    // Files made here are the calling user's own.
    static const Case cases[] = {
        { "access denied on one's own file", 5,
          "chgrp: file \"tree/a\": You are not a member of the staff group" },
        { "any other failure", 2, "chgrp: file \"tree/a\": " },
    };
    for (const Case &c : cases) {
        test_case(c.name);
        failing = "tree/a";
        failing_errno = c.error;
        ChgrpRequest request = { 42, "staff", false, false };
        int result = -1;
        char *text = error_text_of(&request, "tree/a", &result);
        CHECK_EQ(result, 1);
        CHECK(text && test_contains(text, c.want));
        free(text);
        request.quiet = true;
        text = error_text_of(&request, "tree/a", &result);
        CHECK_EQ(result, 0);
        CHECK_STR(text, "");
        free(text);
        forget_calls();
    }
    failing = nullptr;
    failing_errno = 2;
}

static void missing_operand(void)
{
    test_case("a missing operand fails without a change");
    ChgrpRequest request = { 42, "42", true, true };
    CHECK_EQ(change_operand(&request, "nosuch"), 1);
    CHECK_EQ(calls, 0);
}

int main()
{
    program_name = "chgrp";
    stat_options |= STAT_UID;   // as chgrp sets it
    chgrp_calls.change_group = record_change;
    make_tree();
    every_entry_once();
    without_r_only_the_directory();
    failures_count_unless_quiet();
    failure_messages();
    missing_operand();
    return check_summary();
}
