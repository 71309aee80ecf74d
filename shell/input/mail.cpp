// The mail check before a prompt: each mailbox of MAILPATH (or MAIL) that
// grew since it was last reported, and was not read since, gets its
// message once.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <rt/message.h>

#define MSG_YOU_HAVE_MAIL "3504##you have mail in $_."
enum { MAILCHECK_DEFAULT = 600 };

static long last_check = -1;
static time_t last_reported;

static const char *text_of(const char *name)
{
    Variable *v = var_find(name);
    const char *text = v ? var_text(v, 0) : var_unset_text;
    return text_is_unset(text) ? "" : text;
}

static long check_interval(void)
{
    Variable *v = var_find("MAILCHECK");
    int32_t n;
    if (v && var_get_number(v, 0, &n) == 0 && n >= 0)
        return n;
    return MAILCHECK_DEFAULT;
}

// The entry's file name with the backslashes that keep "%" and "?" in it
// removed; *message is the text after the first unkept one, or null.
static char *entry_file(const char *entry, const char **message)
{
    char *name = save_string(entry);
    char *out = name;
    *message = nullptr;
    for (const char *p = entry; *p; p++) {
        if (*p == '\\' && (p[1] == '%' || p[1] == '?')) {
            *out++ = *++p;
        } else if (*p == '%' || *p == '?') {
            *message = p + 1;
            break;
        } else {
            *out++ = *p;
        }
    }
    *out = 0;
    return name;
}

static void report(const char *file, const char *message)
{
    var_set_text(var_lookup("_", 0), 0, file);
    char *text = save_string(message ? message : message_text(MSG_YOU_HAVE_MAIL));
    ExpansionResult x;
    const char *line = expand_string(&x, text, 0);
    stderr_hold();
    fputs(line, stderr);
    fputc('\n', stderr);
    stderr_release();
    expansion_free(&x);
    free(text);
}

void mail_check_file(const char *entry)
{
    const char *message;
    char *file = entry_file(entry, &message);
    struct stat st;
    if (stat(file, &st) != 0) {
        last_reported = 0;
    } else if (st.st_size > 0 && st.st_mtime > last_reported && st.st_atime <= st.st_mtime) {
        report(file, message);
        last_reported = st.st_mtime;
    }
    free(file);
}

void mail_check(void)
{
    long now = (long)time(nullptr);
    if (last_check >= 0 && now - last_check < check_interval())
        return;
    // $_ names the mailbox in the message, and only for the check.
    ExecContext scope;
    context_push(&scope, CTX_LOCALS);
    var_lookup("_", VL_SCOPED | VL_KEEP_VALUE);
    const char *path = text_of("MAILPATH");
    if (*path) {
        char *list = save_string(path);
        for (char *entry = strtok(list, ";"); entry; entry = strtok(nullptr, ";"))
            mail_check_file(entry);
        free(list);
    } else if (*text_of("MAIL")) {
        char *box = save_string(text_of("MAIL"));
        mail_check_file(box);
        free(box);
    }
    last_check = now;
    context_pop(&scope);
}
