// The diff engine: compares two text files line by line and writes the
// differences in one of several forms.  diff1.cpp holds the driver and the
// Hunt-McIlroy method, diffh.cpp the half-hearted method for inputs too
// large for memory, diff_output.cpp the output forms.  Line text is never
// kept in memory: only 16-bit hashes and candidates are; lines are re-read
// from the inputs by seeking, which is why pipes are spooled to a file.
#ifndef TEXTUTILS_DIFF_ENGINE_H
#define TEXTUTILS_DIFF_ENGINE_H

#include "status.h"
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>

enum : unsigned {
    DIFF_BLANKS = 0x1,        // -b: a run of white space is one blank
    DIFF_ED = 0x2,            // -e
    DIFF_FORWARD = 0x4,       // -f, implies DIFF_ED
    DIFF_HALF = 0x8,          // -h
    DIFF_HALF_FALLBACK = 0x10,// -H
    DIFF_FOLD = 0x20,         // -i
    DIFF_MARKS = 0x40,        // -m: troff change marks
    DIFF_RCS = 0x80,          // -n
    DIFF_COUNTS = 0x100,      // -N
    DIFF_WHITE = 0x200,       // -w
    DIFF_QUICK = 0x400,       // dircmp: bytes only, no output
    DIFF_QUICK_FULL = 0x800,  // dircmp -d: full comparison after all
    DIFF_SILENT = 0x1000,     // dircmp -s: the caller's flag
};

enum : int { DIFF_LINE_MAX = 2050 };   // a line, its newline and the NUL
enum : long { DIFF_WHOLE_FILE = 2147483646L };

// Read statuses of a side.
enum : int { READ_LINE = 0, READ_END = 1, READ_BINARY = 2 };

struct DiffFile {
    const char *name;      // as given, or "STDIN"
    struct stat status;
    int fd;                // -1 while closed
    int is_stdin;
    char *spool_name;      // the temporary copy of a pipe or device, or NULL
    long offset;           // byte position of the next unread byte
    long line_start;       // byte position of the line in the buffer
    int ended;             // the read status of the line in the buffer
    int loaded;            // the buffer holds the line at the read position
    int binary;            // a NUL byte or an over-long line was met ...
    long binary_at;        // ... at this line, which reads as the end
    char line[DIFF_LINE_MAX];
    // The read buffer: bytes buf_start .. buf_start + buf_len of the input.
    long buf_start;
    int buf_len, buf_pos;
    int read_error;
    char buf[16384];
};

// One change as the walk found it: the deleted lines first1..last1 of file 1
// (for 'a' last1 < first1: lines go after last1) and the added lines
// first2..last2 of file 2; positions of the first line of each run.
struct DiffChange {
    char letter;
    long deleted, added;
    long first1, last1, first2, last2;
    long pos1, pos2;
};

struct DiffContext;
typedef int (*DiffCompare)(DiffContext *ctx, const char *a, const char *b);
typedef unsigned (*DiffHash)(DiffContext *ctx, const char *line);

struct DiffContext {
    unsigned flags;
    int forward_numbering;
    DiffFile file[2];
    const char *output_path;
    FILE *out;
    long line_offset[2];       // lines consumed before the current pass
    long pass_start[2];
    long pass_line[2];         // line offsets at the start of the pass
    long next_pass[2];
    int read_status[2];
    long segment;              // lines per pass
    int bdiff;
    long change_count;
    const char *ifdef_name;
    const char *mark_text;
    int mark_pending;
    const char *header;        // printed once before the first change
    int context;               // n of -c/-C; 0 for no context form
    char letter;               // of the change being printed
    jmp_buf escape;
    DiffCompare compare;
    DiffHash hash;
    struct Pass *pass;         // the Hunt-McIlroy pass under way, freed on an escape

    // Collected changes: the ed script (reversed at the end) and the hunk
    // of the context form.
    DiffChange *changes;
    long change_fill, change_cap;

    // Context form: positions of the last n unchanged lines, the lines
    // unchanged since the last change, the number of hunks printed.
    long *ring;                // 2 * n entries: position 1, position 2
    long ring_fill, ring_next;
    long since_change;
    long hunk_first[2];        // first line shown on each side
    long hunk_pos[2];
    long hunks;
    char saved_line[2][DIFF_LINE_MAX];   // the current lines while a hunk is printed
};

Status *diff_files(unsigned flags, int context, const char *ifdef_name, const char *mark,
                   const char *header, const char *name1, const char *name2, const char *output);
Status *bdiff_files(unsigned flags, int context, long segment, const char *ifdef_name,
                    const char *mark, const char *header, const char *name1, const char *name2,
                    const char *output);

// Shared by the engine modules.
int diff_read_line(DiffContext *ctx, int side);    // loads the line at the read position
void diff_next_line(DiffContext *ctx, int side);   // consumes it
void diff_seek(DiffContext *ctx, int side, long position);
void *diff_alloc(DiffContext *ctx, void *old, size_t size);   // escapes when memory runs out
int diff_skip_common(DiffContext *ctx);            // 1 when both inputs have ended
Status *diff_half(DiffContext *ctx);

void out_unchanged(DiffContext *ctx, const char *line);
void out_deleted(DiffContext *ctx, const char *line);
void out_separator(DiffContext *ctx);
void out_added(DiffContext *ctx, const char *line);
void out_change_end(DiffContext *ctx);
void out_finish(DiffContext *ctx);
// Prints one whole change: the command, the lines, the end; the inputs must
// stand at the first deleted and the first added line.  Positions of the
// first lines are taken from the inputs.
void out_whole_change(DiffContext *ctx, char letter, long d, long a);

#endif
