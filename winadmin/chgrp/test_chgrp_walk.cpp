// chgrp's changes over a tree, seen through the change call: every entry
// of a fixture tree is changed once with the group asked for, and -f keeps
// failures from counting.
#include "chgrp.h"
#include "check.h"
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <rt/report.h>
#include <windows.h>

enum { MAX_CALLS = 32 };

static char *changed[MAX_CALLS];
static gid_t changed_group[MAX_CALLS];
static int calls;
static const char *failing;   // the entry whose change fails, or NULL

static int record_change(const char *path, uid_t owner, gid_t group)
{
    if (calls < MAX_CALLS) {
        changed[calls] = strdup(path);
        changed_group[calls] = group;
    }
    calls++;
    if (failing && strcmp(path, failing) == 0) {
        errno = 2;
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
    for (int i = 0; i < calls && i < MAX_CALLS; i++)
        CHECK_EQ(changed_group[i], 42);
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
    chgrp_calls.change_group = record_change;
    make_tree();
    every_entry_once();
    without_r_only_the_directory();
    failures_count_unless_quiet();
    missing_operand();
    return check_summary();
}
