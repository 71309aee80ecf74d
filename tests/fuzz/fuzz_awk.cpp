// awk's lexer and parser over arbitrary program texts.  The program is
// never run: the harness stands in for the modules the parser does not
// need (records, output, the diagnostics' streams), and a diagnostic
// unwinds back here instead of ending the process.
#include "fuzz.h"
#include "../../awk/awk.h"
#include <setjmp.h>

static jmp_buf fuzz_error;

void awkerror(int, const char *, ...)
{
    longjmp(fuzz_error, 1);
}

void *script_open(const char *) { return nullptr; }
int script_getc(void *) { return -1; }
void script_close(void *) {}
void set_field_separator(const char *, size_t) {}
void set_record_separator(const char *, size_t) {}
void split_if_needed() {}
Value field_value(int32_t) { return empty_value(); }
void setfield(int32_t, const Value &) {}
void set_record(const char *, size_t) {}
Value getline_value(TreeNode *) { return int_value(0); }
void print_statement(TreeNode *) {}
void printf_statement(TreeNode *) {}
Value formatprintf(TreeNode *, FILE *) { return empty_value(); }
int close_stream(const char *) { return 1; }
void flush_output() {}
void split_text(const char *, int, regex_t *, PieceSink, void *) {}
void awk_exit(int) { longjmp(fuzz_error, 1); }

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in{ data, size };
    size_t len;
    char *text = in.string(4096, &len);
    if (!setjmp(fuzz_error)) {
        initsymbols();
        lexer_init(text, nullptr, 0);
        parseprogram();
        for (TreeNode *r = program.rules; r; r = r->right)
            FUZZ_CHECK(r->kind == N_LIST && r->left && r->left->kind == N_RULE, "rule list");
    }
    lexer_free_all();
    free_all_symbols();
    program_free_all();
    free(text);
    return 0;
}
