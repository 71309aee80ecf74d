// The file fc hands to the editor and then runs.  A name that merely did not
// exist when it was chosen is not enough: someone could plant a file under
// it before the shell opens it, and fc would run that file.  The file is
// therefore made in a directory the shell has just created itself
// (creation fails on an existing name), and created exclusively there.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include "history.h"

enum : int { TRIES = 16 };

static const char FILE_NAME[] = "/fc.ksh";

static char *private_directory(void)
{
    const char *tmpdir = history_host.variable ? history_host.variable("TMPDIR") : nullptr;
    for (int i = 0; i < TRIES; i++) {
        char *dir = history_host.temp_name ? history_host.temp_name() : tempnam(tmpdir, "sh");
        if (!dir)
            return nullptr;
        if (mkdir(dir, 0700) == 0)
            return dir;
        int err = errno;
        free(dir);
        if (err != EEXIST)
            return nullptr;
    }
    return nullptr;
}

char *history_temp_create(int *fd)
{
    char *dir = private_directory();
    if (!dir)
        return nullptr;
    size_t dl = strlen(dir);
    char *name = (char *)malloc(dl + sizeof FILE_NAME);
    if (!name) {
        rmdir(dir);
        free(dir);
        return nullptr;
    }
    memcpy(name, dir, dl);
    memcpy(name + dl, FILE_NAME, sizeof FILE_NAME);
    *fd = open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (*fd < 0) {
        rmdir(dir);
        free(dir);
        free(name);
        return nullptr;
    }
    free(dir);
    return name;
}

// Removes the file and the directory made for it.
void history_temp_remove(char *name)
{
    if (!name)
        return;
    unlink(name);
    char *slash = strrchr(name, '/');
    if (slash) {
        *slash = 0;
        rmdir(name);
    }
    free(name);
}
