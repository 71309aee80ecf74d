// What the frame's modules share beside rt/frame.h.
#ifndef FRAME_IMPL_H
#define FRAME_IMPL_H

#include <rt/frame.h>

// The pair a dialog's creation hands over: the init function, then the
// caller's value, which handlers find in the dialog's DWL_USER word.
struct DialogPair {
    FrameInit init;
    long value;
};

void frame_forget_dialog(struct HWND__ *dialog);
void frame_free_modeless_list(void);

#endif
