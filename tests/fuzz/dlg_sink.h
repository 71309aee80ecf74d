// A DlgSink for the dlg harnesses: printed text is collected (bounded),
// messages are counted.
#ifndef FUZZ_DLG_SINK_H
#define FUZZ_DLG_SINK_H

#include "gui/dlg_core.h"
#include <string.h>

struct FuzzDlgText {
    char out[16384];
    size_t len;
    int messages;
};

inline void fuzz_dlg_print(void *context, const char *text)
{
    FuzzDlgText *t = (FuzzDlgText *)context;
    size_t n = strlen(text);
    if (n > sizeof t->out - 1 - t->len)
        n = sizeof t->out - 1 - t->len;
    memcpy(t->out + t->len, text, n);
    t->len += n;
    t->out[t->len] = 0;
}

inline void fuzz_dlg_message(void *context, const char *)
{
    ((FuzzDlgText *)context)->messages++;
}

inline DlgSink fuzz_dlg_sink(FuzzDlgText *t)
{
    t->len = 0;
    t->out[0] = 0;
    t->messages = 0;
    return DlgSink{fuzz_dlg_message, fuzz_dlg_print, t};
}

#endif
