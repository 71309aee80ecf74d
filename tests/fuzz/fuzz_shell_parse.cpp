// The shell's front end: the input is a flag byte and a text.  The text is
// parsed line by line (or as one string), with korn and keyword from the
// flags and a few aliases defined, every tree is dumped and freed; or one
// word of it is scanned in another scanner mode.  Syntax errors must come
// back through the harness's jump context with the context chain, the
// work buffer's saves and every allocation in order.
#include "fuzz.h"
#include "shell.h"

static void define_alias(const char *name, const char *text)
{
    NameEntry *e = name_insert(name, NAME_ALIAS);
    e->value = save_string(text);
}

static void set_up_once(void)
{
    static bool done;
    if (done)
        return;
    done = true;
    workbuf_reset();
    traps_init(1);
    define_alias("ll", "ls -l ");
    define_alias("self", "self x");
    define_alias("a", "b c");
    define_alias("b", "a; (");
    define_alias("q", "'unclosed");
}

static void parse_lines(ExecContext *ctx)
{
    for (;;) {
        SyntaxNode *tree = parse_line(ctx);
        if (tree)
            free(tree_dump(tree));
        tree_free(ctx->view.input.tree);
        ctx->view.input.tree = nullptr;
        if (!tree && (ctx->view.input.kind & IN_EOF))
            return;
    }
}

// Outside the frame, so that an error's jump leaves it to be freed.
static WordBuilder scan_builder;

static void scan_one(unsigned flags)
{
    static const int modes[] = { SCAN_WORDEXP, SCAN_STRING, SCAN_LINE | SCAN_BACKSLASH,
                                 SCAN_WORD | SCAN_CONDITIONAL | SCAN_OPERATORS_PLAIN };
    if (!fetch_line())
        return;
    wordbuilder_init(&scan_builder);
    scan_word(&scan_builder, modes[(flags >> 4) & 3]);
    ScannedWords w = wordbuilder_finish(&scan_builder);
    free(words_dump(w.chars));
    scanned_words_free(w.chars, w.trees, w.nodes);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    set_up_once();
    FuzzInput in{ data, size };
    unsigned flags = in.byte();
    size_t len;
    char *text = in.string(8192, &len);
    memset(option_flags, 0, OPTION_COUNT);
    option_flags[OPT_KORN] = flags & 1;
    option_flags[OPT_KEYWORD] = (flags >> 1) & 1;

    ExecContext ctx;
    context_push(&ctx, CTX_INPUT);
    ctx.view.input.kind = (flags & 4) ? IN_STRING : (IN_STRING | IN_REPEAT);
    ctx.view.input.source.string = text;
    ExecContext jump;
    context_push(&jump, CTX_JUMP);
    if (setjmp(jump.view.jump) == 0) {
        if (flags & 8)
            scan_one(flags);
        else
            parse_lines(&ctx);
        jump.flags = 0;
        context_pop(&jump);
    } else {
        wordbuilder_free(&scan_builder);
        control_state = CONTROL_NONE;
    }
    FUZZ_CHECK(current_context == &ctx, "the context chain is back at the input");
    FUZZ_CHECK(work_buffer.saved == nullptr, "no work buffer save is left");
    context_pop(&ctx);
    FUZZ_CHECK(current_context == nullptr, "the context chain is empty");
    free(text);
    return 0;
}
