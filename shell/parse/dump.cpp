// A debugging rendering of trees and scanned words, compact enough for
// test tables:
//   (cmd x=1 echo hi 1>f)        a simple command, assignments first
//   (list A B C) (and A B) (or A B) (pipe A B C) (not A) (bg A) (co A)
//   (sub L) (brace L) (if C T E) (elif C T E) (case W (PAT|PAT L) ...)
//   (for V in W... : BODY) (for V : BODY) (select ...) (while C B)
//   (until C B) (function NAME BODY) (fn NAME BODY) (time P) (cond [[ ... ]])
//   (redir 1>f) (copy ...)
// Words: unquoted literal text as it stands, quoted literal text in single
// quotes, the quote mark as ", parameters as ${name} or ${name op word},
// arithmetic as $((...)), backquotes as `...`, substitutions as $(TREE); a
// quoted parameter, arithmetic or substitution has a q in front; an
// assignment shows as name=value.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

struct DumpText {
    char *data;
    size_t length, room;
};

static void add(DumpText &d, const char *s, size_t n)
{
    if (d.length + n + 1 > d.room) {
        size_t room = (d.room + n + 1) * 2;
        d.data = (char *)check_alloc(realloc_or_free(d.data, room));
        d.room = room;
    }
    memcpy(d.data + d.length, s, n);
    d.length += n;
    d.data[d.length] = 0;
}

static void add(DumpText &d, const char *s) { add(d, s, strlen(s)); }

static void dump_node(DumpText &d, const SyntaxNode *n);
static const char *dump_segment(DumpText &d, const char *p, SyntaxNode *const *trees);

static const char *modifier_text(unsigned char mod)
{
    switch (mod & ~MOD_COLON) {
    case MOD_ERROR: return "?";
    case MOD_ASSIGN: return "=";
    case MOD_DEFAULT: return "-";
    case MOD_ALTERNATE: return "+";
    case MOD_PREFIX: return "#";
    case MOD_LONG_PREFIX: return "##";
    case MOD_SUFFIX: return "%";
    case MOD_LONG_SUFFIX: return "%%";
    case MOD_REPLACE: return "/";
    case MOD_REPLACE_START: return "/#";
    case MOD_REPLACE_END: return "/%";
    case MOD_REPLACE_ALL: return "//";
    case MOD_SUBSTRING & ~MOD_COLON: return "";
    default: return "?bad?";
    }
}

static const char *dump_nested(DumpText &d, const char *p, SyntaxNode *const *trees)
{
    while (*p && (unsigned char)*p != W_END_PART)
        p = dump_segment(d, p, trees);
    return *p ? p + 1 : p;
}

static const char *dump_parameter(DumpText &d, const char *p, SyntaxNode *const *trees)
{
    const char *name = p;
    p += strlen(p) + 1;
    if ((unsigned char)*p == W_ASSIGN) {
        add(d, name);
        add(d, "=");
        return p + 1;
    }
    add(d, "${");
    add(d, name);
    unsigned char mod = (unsigned char)*p;
    if (modifier_byte(mod)) {
        if (mod & MOD_COLON)
            add(d, ":");
        add(d, modifier_text(mod));
        p = dump_nested(d, p + 1, trees);
    }
    add(d, "}");
    return p;
}

static const char *dump_segment(DumpText &d, const char *p, SyntaxNode *const *trees)
{
    unsigned char m = (unsigned char)*p++;
    bool quoted = (m & W_QUOTED) != 0;
    unsigned char base = (unsigned char)(m & ~W_QUOTED);
    if (quoted && base != W_LITERAL && base != W_OPERAND_LITERAL && m != W_QUOTE_MARK)
        add(d, "q");
    switch (base) {
    case W_LITERAL:
    case W_OPERAND_LITERAL:
        if (quoted)
            add(d, "'");
        add(d, p);
        if (quoted)
            add(d, "'");
        return p + strlen(p) + 1;
    case W_QUOTE_MARK & ~W_QUOTED:
        add(d, "\"");
        return p;
    case W_PARAM:
        return dump_parameter(d, p, trees);
    case W_ARITH:
        add(d, "$((");
        p = dump_nested(d, p, trees);
        add(d, "))");
        return p;
    case W_BACKQUOTE:
        add(d, "`");
        add(d, p);
        add(d, "`");
        return p + strlen(p) + 1;
    case W_COMMAND_SUB: {
        unsigned index = (unsigned char)*p;
        add(d, "$(");
        if (trees && trees[index])
            dump_node(d, trees[index]);
        add(d, ")");
        return p + 1;
    }
    case W_END_PART:
        add(d, "<end>");
        return p;
    default:
        add(d, "<?>");
        return p;
    }
}

// The words of a list, one blank apart; trees are those of the list.
static void dump_words(DumpText &d, const ScannedWords &w, bool leading_blank)
{
    const char *p = w.chars;
    bool first = true;
    while (p && *p) {
        if (!first || leading_blank)
            add(d, " ");
        first = false;
        while (*p && (unsigned char)*p != W_END_WORD) {
            if ((unsigned char)*p == W_END_PART)
                p++;   // the end of an assignment's value
            else
                p = dump_segment(d, p, w.trees);
        }
        if (*p)
            p++;
    }
}

static void dump_redirections(DumpText &d, const Redirection *r)
{
    for (; r; r = r->next) {
        char head[16];
        const char *op = redirection_names[r->type < 6 ? r->type : 0];
        if (r->type == REDIR_DUP)
            op = (r->flags & RF_OUTPUT) ? ">&" : "<&";
        else if (r->type == REDIR_OUTPUT && (r->flags & RF_CLOBBER))
            op = ">|";
        sprintf(head, " %d%s%s", r->fd, op, (r->flags & RF_STRIP_TABS) ? "-" : "");
        add(d, head);
        dump_words(d, r->word, false);
    }
}

static void open_node(DumpText &d, const char *name)
{
    add(d, "(");
    add(d, name);
}

static void child(DumpText &d, const SyntaxNode *n)
{
    add(d, " ");
    if (n)
        dump_node(d, n);
    else
        add(d, "-");
}

// Chains of one type (lists, pipelines) print as one node.
static void dump_chain(DumpText &d, const SyntaxNode *n, uint32_t type)
{
    do {
        child(d, n->left);
        n = n->right;
    } while (n && n->type == type && !n->redirections);
    child(d, n);
}

static void dump_case(DumpText &d, const SyntaxNode *n)
{
    dump_words(d, n->words, true);
    for (const SyntaxNode *item = n->left; item; item = item->left) {
        add(d, " (");
        const char *p = item->words.chars;
        bool first = true;
        while (p && *p) {
            if (!first)
                add(d, "|");
            first = false;
            while (*p && (unsigned char)*p != W_END_WORD)
                p = dump_segment(d, p, item->words.trees);
            if (*p)
                p++;
        }
        child(d, item->right);
        add(d, ")");
    }
}

static void dump_node(DumpText &d, const SyntaxNode *n)
{
    switch (n->type) {
    case N_SIMPLE:
        open_node(d, n->flags == NODE_FLAGS_CONDITIONAL ? "cond" : "cmd");
        dump_words(d, n->second_words, true);
        dump_words(d, n->words, true);
        break;
    case N_REDIRECTS: open_node(d, "redir"); break;
    case N_COPY_INPUT: open_node(d, "copy"); break;
    case N_LIST: open_node(d, "list"); dump_chain(d, n, N_LIST); break;
    case N_PIPE: open_node(d, "pipe"); dump_chain(d, n, N_PIPE); break;
    case N_AND: open_node(d, "and"); child(d, n->left); child(d, n->right); break;
    case N_OR: open_node(d, "or"); child(d, n->left); child(d, n->right); break;
    case N_NOT: open_node(d, "not"); child(d, n->left); break;
    case N_BACKGROUND: open_node(d, "bg"); child(d, n->left); break;
    case N_COPROCESS: open_node(d, "co"); child(d, n->left); break;
    case N_SUBSHELL: open_node(d, "sub"); child(d, n->left); break;
    case N_BRACE: open_node(d, "brace"); child(d, n->left); break;
    case N_TIME: open_node(d, "time"); child(d, n->left); break;
    case N_IF:
    case N_ELIF:
        open_node(d, n->type == N_IF ? "if" : "elif");
        child(d, n->left);
        child(d, n->right->left);
        if (n->right->right)
            child(d, n->right->right);
        break;
    case N_CASE: open_node(d, "case"); dump_case(d, n); break;
    case N_FOR:
    case N_SELECT:
        open_node(d, n->type == N_FOR ? "for" : "select");
        dump_words(d, n->second_words, true);
        if (n->words.chars) {
            add(d, " in");
            dump_words(d, n->words, true);
        }
        add(d, " :");
        child(d, n->left);
        break;
    case N_WHILE:
    case N_UNTIL:
        open_node(d, n->type == N_WHILE ? "while" : "until");
        child(d, n->left);
        child(d, n->right);
        break;
    case N_FUNCTION:
    case N_FUNCTION_PAREN:
        open_node(d, n->type == N_FUNCTION ? "function" : "fn");
        dump_words(d, n->words, true);
        child(d, n->function ? n->function->tree : nullptr);
        break;
    default: {
        char unknown[32];
        sprintf(unknown, "(?%u", (unsigned)n->type);
        add(d, unknown);
    }
    }
    dump_redirections(d, n->redirections);
    add(d, ")");
}

char *tree_dump(const SyntaxNode *tree)
{
    DumpText d{};
    add(d, "");
    if (tree)
        dump_node(d, tree);
    return d.data;
}

char *words_dump(const char *chars)
{
    DumpText d{};
    add(d, "");
    ScannedWords w{ (char *)chars, nullptr, nullptr };
    dump_words(d, w, false);
    return d.data;
}
