// print, printf and getline, and the table of named streams that their
// redirections open: one slot per file or command, found again by kind
// and name, so that "print > f" truncates f only at its first use.
#include "awk.h"
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main_record(char *buf);
int read_record(FILE *f, char *buf);
FILE *nextinputfile();

namespace {

enum SlotKind { SLOT_INPUT_FILE, SLOT_INPUT_PIPE, SLOT_OUTPUT_PIPE, SLOT_OUTPUT_FILE };

struct StreamSlot {
    SlotKind kind;
    FILE *stream;
    char *name;
};

// The runtime's streams less standard input, output and error and one
// for the main input.
constexpr int SLOT_COUNT = STREAM_MAX - 4;
StreamSlot slots[SLOT_COUNT > 0 ? SLOT_COUNT : 1];
bool print_error_reported;

SlotKind slot_kind(uint16_t redirect)
{
    switch (redirect) {
    case N_IN_FILE: return SLOT_INPUT_FILE;
    case N_IN_PIPE: return SLOT_INPUT_PIPE;
    case N_OUT_PIPE: return SLOT_OUTPUT_PIPE;
    default: return SLOT_OUTPUT_FILE;
    }
}

bool is_standard(FILE *f)
{
    return f == stdin || f == stdout || f == stderr;
}

FILE *open_slot_stream(uint16_t redirect, const char *name)
{
    bool output = redirect != N_IN_FILE && redirect != N_IN_PIPE;
    if (strcmp(name, "-") == 0)
        return output ? stdout : stdin;
    switch (redirect) {
    case N_IN_FILE: return fopen(name, "r");
    case N_IN_PIPE: return popen(name, "r");
    case N_OUT_PIPE: return popen(name, "w");
    case N_APPEND_FILE: return fopen(name, "a");
    default: {
        FILE *f = fopen(name, "w");
        if (f && isatty(fileno(f)))
            setvbuf(f, nullptr, _IONBF, 0);
        return f;
    }
    }
}

// The stream of a redirection node, opened at its first use; null for an
// input that cannot be opened.
FILE *openfile(TreeNode *redirect)
{
    int32_t len;
    const char *name = value_text(exprreduce(redirect->left), &len);
    SlotKind kind = slot_kind(redirect->kind);
    bool output = kind == SLOT_OUTPUT_PIPE || kind == SLOT_OUTPUT_FILE;
    StreamSlot *free_slot = nullptr;
    for (StreamSlot &s : slots) {
        if (s.stream && s.kind == kind && strcmp(s.name, name) == 0)
            return s.stream;
        if (!s.stream && !free_slot)
            free_slot = &s;
    }
    if (!free_slot)
        awkerror(ERR_PLAIN, "48##too many open streams to %s onto \"%s\"",
                 output ? "print/printf" : "getline", name);
    fflush(stdout);
    FILE *f = open_slot_stream(redirect->kind, name);
    if (!f) {
        if (output)
            awkerror(ERR_SYSTEM, "219##output file \"%s\"", name);
        return nullptr;
    }
    free_slot->kind = kind;
    free_slot->stream = f;
    free_slot->name = awk_strndup(name, (size_t)len);
    return f;
}

FILE *output_stream(TreeNode *redirect)
{
    return redirect ? openfile(redirect) : stdout;
}

// A write that failed: a file or a pipe whose reader has gone.  Reported
// once; the exit that follows must not report the same stream again.
[[noreturn]] void print_failed(const char *what)
{
    print_error_reported = true;
    awkerror(ERR_SYSTEM, what);
}

void put_value(const Value &v, FILE *out)
{
    int32_t len;
    const char *fmt = (var_OFMT->value.flags & VF_STR) ? var_OFMT->value.str.s : "";
    const char *text = value_text_fmt(v, &len, fmt);
    fwrite(text, 1, (size_t)len, out);
}

int close_slot(StreamSlot &s)
{
    int rc = 0;
    if (is_standard(s.stream)) {
        fflush(s.stream);
    } else if (s.kind == SLOT_INPUT_PIPE || s.kind == SLOT_OUTPUT_PIPE) {
        if (s.kind == SLOT_OUTPUT_PIPE && (fflush(s.stream) == EOF || ferror(s.stream))
            && !print_error_reported) {
            int saved = errno;
            pclose(s.stream);
            s.stream = nullptr;
            errno = saved;
            print_failed("error on print");
        }
        pclose(s.stream);
    } else if (fclose(s.stream) == EOF) {
        s.stream = nullptr;
        awkerror(ERR_SYSTEM, "error on stream \"%s\"", s.name);
    }
    s.stream = nullptr;
    free(s.name);
    s.name = nullptr;
    return rc;
}

} // namespace

void print_statement(TreeNode *node)
{
    FILE *out = output_stream(node ? node->right : nullptr);
    if (!node || !node->left) {
        Value record = field_value(0);
        fwrite(record.str.s, 1, (size_t)record.str.len, out);
    } else {
        for (TreeNode *c = node->left; c; c = c->right) {
            Value v = exprreduce(c->left);
            put_value(v, out);
            if (c->right)
                put_value(var_OFS->value, out);
        }
    }
    put_value(var_ORS->value, out);
    if (ferror(out))
        print_failed("error on print");
}

void printf_statement(TreeNode *node)
{
    FILE *out = output_stream(node->right);
    formatprintf(node->left, out);
    if (ferror(out))
        print_failed("error on printf");
}

Value getline_value(TreeNode *node)
{
    char *buf = temp_alloc(RECORD_LIMIT + 2);
    int len;
    if (!node->right) {
        if (phase == T_END)
            return int_value(0);
        len = main_record(buf);
    } else {
        FILE *f = openfile(node->right);
        if (!f)
            return int_value(-1);
        len = read_record(f, buf);
        if (len < 0 && ferror(f))
            return int_value(-1);
    }
    if (len < 0)
        return int_value(0);
    if (!node->left) {
        setfield(0, string_value(buf, len, 0));
    } else if (node->left->kind == N_FIELD) {
        setfield(value_int(exprreduce(node->left->left)), string_value(buf, len, 0));
    } else {
        assign(resolve_lvalue(node->left), string_value(buf, len, 0));
    }
    return int_value(1);
}

void flush_output()
{
    fflush(stdout);
}

int close_stream(const char *name)
{
    for (StreamSlot &s : slots)
        if (s.stream && strcmp(s.name, name) == 0) {
            close_slot(s);
            return 0;
        }
    return 1;
}

void output_close_all()
{
    if (fflush(stdout) == EOF && !print_error_reported)
        print_failed("error on print");
    for (StreamSlot &s : slots)
        if (s.stream)
            close_slot(s);
}
