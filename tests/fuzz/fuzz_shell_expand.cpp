// The shell's word expansion: the input is a flag byte and a text.  The
// text is parsed line by line and every simple command's assignments and
// words are expanded, with its own flags or with flags from the input,
// over a store with a few variables and positional parameters set.
// Pathname expansion and command substitution stay out: they reach the
// file system and the executor.  Errors must come back through the
// harness's jump context with the context chain in order.
#include "fuzz.h"
#include "shell.h"
#include <pwd.h>
#include <rt/path.h>

// Pathname expansion stands aside: the words only lose their backslashes.
void glob_words(ExpansionResult *r, int flags)
{
    for (uint32_t i = 0; i < r->word_count; i++) {
        char *out = r->words[i];
        for (const char *p = r->words[i]; *p; p++) {
            if (*p == '\\' && p[1])
                p++;
            *out++ = *p;
        }
        *out = 0;
    }
}

extern "C" struct passwd *getpwnam(const char *name)
{
    static char dir[] = "/home/fuzz";
    static struct passwd pw;
    pw.pw_dir = dir;
    return strcmp(name, "fuzz") == 0 ? &pw : nullptr;
}

extern "C" size_t system_path(int index, char *buffer, size_t size)
{
    strncpy(buffer, "/bin", size);
    return 4;
}

extern "C" char *setlocale(int category, const char *locale)
{
    static char c[] = "C";
    return c;
}

static void set_up_once(void)
{
    static bool done;
    if (done)
        return;
    done = true;
    workbuf_reset();
    traps_init(1);
    static char *environment[] = { (char *)"HOME=/home/me", (char *)"a[2]=two",
                                   (char *)"x=a.b.c", nullptr };
    shell_name = (char *)"sh";
    variables_init(environment);
}

// Every run starts from the same values: assignments of earlier runs
// (x=$x$x) would otherwise grow without bound.
static void set_values(void)
{
    for (Variable *head : variable_table)
        for (Variable *v = head; v; v = v->next)
            var_free_elements(v);
    var_set_text(var_lookup("HOME", 0), 0, "/home/me");
    var_set_text(var_lookup("a", 0), 2, "two");
    var_set_text(var_lookup("x", 0), 0, "a.b.c");
    static char *positional[] = { (char *)"one", (char *)"two words", (char *)"", nullptr };
    set_positional(positional);
    var_set_text(var_lookup("IFS", 0), 0, " \t\n:");
    var_set_text(var_lookup("e", 0), 0, "");
    var_set_text(var_lookup("v", 0), 0, "a b*c");
}

// Outside the frame: after an error the caller frees what the expansion held.
static ExpansionResult result;

static void expand_tree(SyntaxNode *tree, unsigned flags)
{
    if (!tree)
        return;
    if (tree->type == N_SIMPLE) {
        int how = (flags & 0x10) ? (int)((flags & 0xE0) << 3 | 0x103) : (int)tree->flags;
        how |= XF_NO_GLOB_PASS * ((flags >> 1) & 1);
        ExpansionResult &r = result;
        ScannedWords *lists[] = { &tree->second_words, &tree->words };
        for (ScannedWords *w : lists) {
            if (!w->chars)
                continue;
            expand_words(&r, w->chars, w->trees, w->nodes, how | XF_NO_COMMAND_SUB);
            FUZZ_CHECK(r.words && r.words[r.word_count] == nullptr, "word vector");
            expansion_free(&r);
        }
        return;
    }
    expand_tree(tree->left, flags);
    expand_tree(tree->right, flags);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    set_up_once();
    FuzzInput in{ data, size };
    unsigned flags = in.byte();
    size_t len;
    char *text = in.string(1024, &len);
    memset(option_flags, 0, OPTION_COUNT);
    option_flags[OPT_NOUNSET] = flags & 1;
    set_values();

    ExecContext ctx;
    context_push(&ctx, CTX_INPUT);
    ctx.view.input.kind = IN_STRING | IN_REPEAT;
    ctx.view.input.source.string = text;
    ExecContext jump;
    for (;;) {
        context_push(&jump, CTX_JUMP);
        if (setjmp(jump.view.jump) == 0) {
            SyntaxNode *tree = parse_line(&ctx);
            expand_tree(tree, flags);
            jump.flags = 0;
            context_pop(&jump);
        } else {
            control_state = CONTROL_NONE;
            expansion_free(&result);
        }
        FUZZ_CHECK(current_context == &ctx, "the context chain is back at the input");
        tree_free(ctx.view.input.tree);
        ctx.view.input.tree = nullptr;
        if (ctx.view.input.kind & IN_EOF)
            break;
    }
    FUZZ_CHECK(work_buffer.saved == nullptr, "no work buffer save is left");
    context_pop(&ctx);
    FUZZ_CHECK(current_context == nullptr, "the context chain is empty");
    free(text);
    return 0;
}
