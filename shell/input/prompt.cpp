// The interactive prompt: PS1 expanded, with "!" as the next history
// number, and the mail check before it.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

#define MSG_PROMPT_ERROR "Error "

// The number the next history command will get; the history store sets
// it once it exists.
long (*next_history_number)(void);

static char *expanded_ps1(void)
{
    Variable *v = var_find("PS1");
    const char *text = v ? var_text(v, 0) : var_unset_text;
    if (text_is_unset(text))
        return save_string("$ ");
    int saved_state = control_state;
    int saved_status = exit_status;
    control_state = CONTROL_NONE;
    char *copy = save_string(text);
    char *result = nullptr;
    ExecContext catcher;
    context_push(&catcher, CTX_JUMP);
    if (setjmp(catcher.view.jump) == 0) {
        ExpansionResult x;
        result = save_string(expand_string(&x, copy, 0));
        expansion_free(&x);
        catcher.flags = 0;
        context_pop(&catcher);
    } else {
        result = save_string(MSG_PROMPT_ERROR);
    }
    free(copy);
    control_state = saved_state;
    exit_status = saved_status;
    return result;
}

// "!" is the next history number and "!!" a single "!".
char *prompt_history_marks(const char *text)
{
    long number = next_history_number ? next_history_number() : 1;
    char digits[24];
    int digit_count = snprintf(digits, sizeof digits, "%ld", number);
    size_t room = 1;
    for (const char *p = text; *p; p++)
        room += *p == '!' ? (size_t)digit_count : 1;
    char *out = (char *)check_alloc(malloc(room));
    char *q = out;
    for (const char *p = text; *p; p++) {
        if (*p != '!') {
            *q++ = *p;
        } else if (p[1] == '!') {
            *q++ = '!';
            p++;
        } else {
            memcpy(q, digits, (size_t)digit_count);
            q += digit_count;
        }
    }
    *q = 0;
    return out;
}

// PS1 went out before the command's first line; its further lines get PS2.
// With the line editor PS1 is not written but handed to the editor.
static bool first_line_prompted;
static char *edit_prompt;

const char *continuation_prompt(ExecContext *context)
{
    InputView &in = context->view.input;
    if (!interactive_top || (in.kind & IN_SOURCE) != IN_STREAM || in.source.stream != shell_input)
        return nullptr;
    if (first_line_prompted) {
        first_line_prompted = false;
        return editor_wanted(in.source.stream) ? edit_prompt : nullptr;
    }
    Variable *v = var_find("PS2");
    const char *text = v ? var_text(v, 0) : var_unset_text;
    return text_is_unset(text) ? "> " : text;
}

void show_prompt(void)
{
    first_line_prompted = true;
    mail_check();
    char *text = expanded_ps1();
    char *prompt = prompt_history_marks(text);
    free(text);
    workbuf_set(prompt);
    free(prompt);
    tmout_arm();
    free(edit_prompt);
    edit_prompt = nullptr;
    if (editor_wanted(shell_input)) {
        edit_prompt = save_string(work_buffer.data);
        return;
    }
    stderr_text(work_buffer.data);
}
