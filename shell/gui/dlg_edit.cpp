// dlg getline and readonly: the lines and the read-only state of edit
// controls.
#include "gui/dlg_content.h"
#include "gui/gui_calls.h"

#include <ctype.h>
#include <rt/regex.h>
#include <stdlib.h>
#include <string.h>

static const size_t GETLINE_MIN_ROOM = 4;

int dlg_getline(int count, char **operands, DialogHandle *)
{
    if (count != 1)
        return dlg_usage();
    int line = dlg_state.index_value;
    intptr_t first = control_message(EM_LINEINDEX, (WPARAM)line, 0);
    if (first < 0)
        return 1;
    int length = (int)control_message(EM_LINELENGTH, (WPARAM)first, 0);
    size_t room = (size_t)length + 1 < GETLINE_MIN_ROOM ? GETLINE_MIN_ROOM : (size_t)length + 1;
    char *buffer = (char *)malloc(room);
    if (!buffer) {
        shell_error("Line too long: %d bytes", length);
        return 1;
    }
    // EM_GETLINE reads its room from the buffer's first 16-bit word and
    // writes no terminator.
    uint16_t limit = (uint16_t)(room - 1 > 0xFFFF ? 0xFFFF : room - 1);
    memcpy(buffer, &limit, sizeof limit);
    int copied = (int)control_message(EM_GETLINE, (WPARAM)line, (LPARAM)buffer);
    int status = 1;
    if (copied > 0) {
        buffer[copied < (int)room ? copied : (int)room - 1] = 0;
        status = dlg_set_result(operands[0], buffer);
    }
    free(buffer);
    return status;
}

// 1 read-only, 0 not, -1 neither: a number by its value, else the
// locale's yes or no.
static int readonly_value(const char *word)
{
    if (isdigit((unsigned char)word[0]))
        return atol(word) != 0;
    return match_yes_no(word);
}

int dlg_readonly(int count, char **operands, DialogHandle *)
{
    if (count != 1)
        return dlg_usage();
    int value = readonly_value(operands[0]);
    if (value < 0)
        return dlg_usage();
    control_message(EM_SETREADONLY, (WPARAM)value, 0);
    return 0;
}
