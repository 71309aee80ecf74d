// Pathname expansion over a fixture tree that the test makes: sorting,
// dot files, FIGNORE, markdirs, drive components, quoted characters, and
// words that match nothing.
#include "check.h"
#include "values_support.h"
#include <rt/startup.h>
#include <sys/stat.h>
#include <unistd.h>


static void make_tree(void)
{
    static const char *const files[] = { "a.c", "b.c", "Z.c", ".x.c", "f.o", "dir/x",
                                         "dir/y.c", "dir2/other", "dir2/sub/x", "[x]" };
    mkdir("globtree", 0777);
    chdir("globtree");
    mkdir("dir", 0777);
    mkdir("dir2", 0777);
    mkdir("dir2/sub", 0777);
    for (const char *f : files)
        test_write_file(f, "", 0);
}

static void remove_tree(void)
{
    static const char *const files[] = { "a.c", "b.c", "Z.c", ".x.c", "f.o", "dir/x",
                                         "dir/y.c", "dir2/other", "dir2/sub/x", "[x]" };
    for (const char *f : files)
        unlink(f);
    rmdir("dir2/sub");
    rmdir("dir2");
    rmdir("dir");
    chdir("..");
    rmdir("globtree");
}

// The words after pathname expansion, joined by "|".
static const char *glob_text(const char *word, int flags)
{
    static char out[1024];
    ExpansionResult r = {};
    expansion_add_word(&r, save_string(word));
    glob_words(&r, flags);
    out[0] = 0;
    for (uint32_t i = 0; i < r.word_count; i++) {
        if (i)
            strcat(out, "|");
        strcat(out, r.words[i]);
    }
    CHECK(r.words[r.word_count] == nullptr);
    expansion_free(&r);
    return out;
}

struct GlobCase {
    const char *name;
    const char *word;        // with the protecting backslashes of quoted characters
    const char *want;
    int flags;
};

static void test_patterns(void)
{
    static const GlobCase cases[] = {
        { "sorted by bytes", "*.c", "Z.c|a.c|b.c", XF_GLOB },
        { "a leading period must be written", ".*.c", ".x.c", XF_GLOB },
        { "everything but dot files", "*", "Z.c|[x]|a.c|b.c|dir|dir2|f.o", XF_GLOB },
        { "a component further down", "*/x", "dir/x", XF_GLOB },
        { "patterns in two components", "d*/*.c", "dir/y.c", XF_GLOB },
        { "three levels", "*/*/x", "dir2/sub/x", XF_GLOB },
        { "a group", "@(a|b).c", "a.c|b.c", XF_GLOB },
        { "a bracket class", "[ab].c", "a.c|b.c", XF_GLOB },
        { "no match keeps the word", "nosuch*", "nosuch*", XF_GLOB },
        { "no match: backslashes go", "no\\*such?", "no*such?", XF_GLOB },
        { "a quoted bracket matches itself", "\\[x\\]*", "[x]", XF_GLOB },
        { "a quoted star alone", "\\*", "*", XF_GLOB },
        { "a lone bracket", "[", "[", XF_GLOB },
        { "a directory that does not exist", "nodir/*", "nodir/*", XF_GLOB },
        { "a plain word loses its backslashes", "a\\b\\\\c", "ab\\c", XF_GLOB },
        { "without the glob flag", "*.c", "*.c", 0 },
        { "an unmatched pattern dropped", "nosuch*", "", XF_GLOB | XF_DROP_UNMATCHED },
        { "a plain word is not dropped", "plain", "plain", XF_GLOB | XF_DROP_UNMATCHED },
        { "a literal path that exists after a pattern", "d?r/x", "dir/x", XF_GLOB },
        { "a literal path that does not", "d?r/nothing", "d?r/nothing", XF_GLOB },
    };
    for (const GlobCase &c : cases) {
        test_case(c.name);
        CHECK_STR(glob_text(c.word, c.flags), c.want);
    }
}

static void test_options(void)
{
    test_case("FIGNORE leaves out what it matches");
    Variable *fignore = var_lookup("FIGNORE", 0);
    var_set_text(fignore, 0, "*.o");
    CHECK_STR(glob_text("*", XF_GLOB), "Z.c|[x]|a.c|b.c|dir|dir2");
    var_set_text(fignore, 0, "@(*.o|Z*)");
    CHECK_STR(glob_text("*", XF_GLOB), "[x]|a.c|b.c|dir|dir2");
    var_unset(fignore);

    test_case("markdirs");
    option_flags[OPT_MARKDIRS] = 1;
    CHECK_STR(glob_text("d*", XF_GLOB), "dir/|dir2/");
    CHECK_STR(glob_text("d*/", XF_GLOB), "dir/|dir2/");
    CHECK_STR(glob_text("*.c", XF_GLOB), "Z.c|a.c|b.c");
    option_flags[OPT_MARKDIRS] = 0;

    test_case("noglob");
    option_flags[OPT_NOGLOB] = 1;
    CHECK_STR(glob_text("*.c", XF_GLOB), "*.c");
    option_flags[OPT_NOGLOB] = 0;

    test_case("a drive component");
    char cwd[512];
    getcwd(cwd, sizeof cwd);
    char drive[8] = { cwd[0], ':', 0 };
    char pattern[16], want[64];
    snprintf(pattern, sizeof pattern, "%s*.c", drive);
    snprintf(want, sizeof want, "%sZ.c|%sa.c|%sb.c", drive, drive, drive);
    CHECK_STR(glob_text(pattern, XF_GLOB), want);
    snprintf(pattern, sizeof pattern, "%sd*/x", drive);
    snprintf(want, sizeof want, "%sdir/x", drive);
    CHECK_STR(glob_text(pattern, XF_GLOB), want);

    test_case("an absolute path with backslashes");
    char full[600];
    snprintf(full, sizeof full, "%s\\\\*.o", cwd);
    char expect[600];
    snprintf(expect, sizeof expect, "%s\\f.o", cwd);
    CHECK_STR(glob_text(full, XF_GLOB), expect);
}

int main(int argc, char **argv, char **envp)
{
    shell_name = (char *)"sh";
    variables_init(environ);
    make_tree();
    test_patterns();
    test_options();
    remove_tree();
    return check_summary();
}
