// shareform's records: the system calls it makes, which tests replace,
// and the forms of one path.
#ifndef SHARE_FORMS_H
#define SHARE_FORMS_H

#include <stddef.h>

// The calling convention of the Win32 calls; the native fuzz build (64
// bits) has only one.
#if defined(__i386__)
#define SHARE_CALL __stdcall
#else
#define SHARE_CALL
#endif

// Win32 types spelled without windows.h: 0 is failure for the first, the
// drive type and a Win32 error code for the others.
struct ShareCalls {
    unsigned long(SHARE_CALL *full_path_name)(const char *name, unsigned long size, char *buffer, char **file_part);
    unsigned(SHARE_CALL *drive_type)(const char *root);
    // WNetGetUniversalNameA with REMOTE_NAME_INFO_LEVEL (2).
    unsigned long(SHARE_CALL *universal_name)(const char *local_path, unsigned long level, void *buffer,
                                             unsigned long *size);
};

extern ShareCalls share_calls;

enum { DRIVE_IS_REMOTE = 4, REMOTE_NAME_LEVEL = 2 };

// The REMOTE_NAME_INFO record that universal_name fills, strings after it.
struct RemoteNameInfo {
    char *universal_name;
    char *connection_name;
    char *remaining_path;
};

enum ShareForm { FORM_WHOLE, FORM_SERVER, FORM_SHARE };

// The form of one operand, in new memory; NULL with errno set when the
// system calls failed.
char *share_form_alloc(const char *name, ShareForm form);

#endif
