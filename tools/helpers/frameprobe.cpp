// Test helper: a window-subsystem program that reports what the frame set
// up as its exit code: the show command in the low byte, then bit 8 when
// write(1) fails, bit 9 when isatty(1) is 0, bit 10 when the instance's
// program name is "frameprobe", bit 11 when the main window exists and is
// hidden.  It leaves through _exit, which keeps all 32 bits.
#include <string.h>
#include <unistd.h>
#include <rt/frame.h>
#include <windows.h>

int main(int, char **)
{
    int code = frame_instance.show_command & 0xFF;
    if (write(1, "x", 1) < 0)
        code |= 1 << 8;
    if (!isatty(1))
        code |= 1 << 9;
    if (frame_instance.program_name && strcmp(frame_instance.program_name, "frameprobe") == 0)
        code |= 1 << 10;
    if (frame_main_window && IsWindow(frame_main_window) && !IsWindowVisible(frame_main_window))
        code |= 1 << 11;
    _exit(code);
}
