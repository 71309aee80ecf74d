// Test helper: leaves a mark that it ran: creates the file its first
// argument names, or, given none, "<its own path>.ran".  Planted under
// another program's name, it shows whether that name was searched for.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <windows.h>

int main(int argc, char **argv)
{
    char mark[MAX_PATH + 8];
    if (argc > 1) {
        snprintf(mark, sizeof mark, "%s", argv[1]);
    } else {
        DWORD n = GetModuleFileNameA(nullptr, mark, MAX_PATH);
        strcpy(mark + n, ".ran");
    }
    int fd = open(mark, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return 1;
    close(fd);
    return 0;
}
