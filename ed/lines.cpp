// The line tables: the buffer is a table of scratch-file offsets in blocks
// of 256 entries, kept twice (current and undo) so that the last change is
// undone by swapping the two.  Block n of both tables comes from one 2 KB
// allocation, so a swap never leaves a table without its blocks.
#include "ed.h"
#include <stdlib.h>
#include <string.h>
#include <rt/message.h>
#include <rt/report.h>

static LineTable *tables;
LineTable *current_table;
static LineTable *undo_table;
static unsigned blocks_made;

// A mark holds its line's offset, so it follows the line when it moves and
// dies with it; -1 is unset.
static long marks[26];

void lines_setup(void)
{
    tables = (LineTable *)calloc(2, sizeof(LineTable));
    if (!tables) {
        fprintf(stderr, "%s: %s\n", program_name, message_text("3090##no memory for line number tables"));
        exit(1);
    }
    current_table = &tables[0];
    undo_table = &tables[1];
    marks_reset();
}

void lines_reset(void)
{
    current_table->count = 0;
    current_table->current = 0;
    undo_table->count = 0;
    undo_table->current = 0;
    marks_reset();
}

unsigned line_count(void) { return current_table->count; }
int current_line(void) { return current_table->current; }
void set_current_line(int n) { current_table->current = n; }

static unsigned &entry(LineTable *t, int index)
{
    return t->blocks[index / BLOCK_LINES][index % BLOCK_LINES];
}

unsigned line_offset(int n)
{
    return entry(current_table, n > 0 ? n - 1 : 0) & ENTRY_OFFSET;
}

bool line_marked(int n)
{
    return (entry(current_table, n - 1) & ENTRY_MARK) != 0;
}

void line_set_mark(int n, bool on)
{
    unsigned &e = entry(current_table, n - 1);
    e = on ? (e | ENTRY_MARK) : (e & ~ENTRY_MARK);
}

void check_line(int n)
{
    if (n < 1 || (unsigned)n > current_table->count)
        ederror(M_RANGE);
}

static void ensure_block(unsigned index)
{
    unsigned b = index / BLOCK_LINES;
    if (b < blocks_made)
        return;
    unsigned *pair = (unsigned *)malloc(2 * BLOCK_LINES * sizeof(unsigned));
    if (!pair)
        ederror(M_NO_MEMORY_LINES);
    tables[0].blocks[b] = pair;
    tables[1].blocks[b] = pair + BLOCK_LINES;
    blocks_made = b + 1;
}

// Entries [from, count) move to [from + 1, count + 1), block by block from
// the last: the last entry of each block becomes the first of the next.
static void shift_up(LineTable *t, int from, int count)
{
    int first_block = from / BLOCK_LINES, last_block = count / BLOCK_LINES;
    for (int b = last_block; b >= first_block; b--) {
        unsigned *blk = t->blocks[b];
        int lo = b == first_block ? from % BLOCK_LINES : 0;
        int hi = b == last_block ? count % BLOCK_LINES + 1 : BLOCK_LINES;
        if (hi - lo > 1)
            memmove(blk + lo + 1, blk + lo, (size_t)(hi - lo - 1) * sizeof *blk);
        if (b > first_block)
            blk[0] = t->blocks[b - 1][BLOCK_LINES - 1];
    }
}

// Entries [from + 1, count) move to [from, count - 1).
static void shift_down(LineTable *t, int from, int count)
{
    int last = count - 2;
    if (last < from)
        return;
    int first_block = from / BLOCK_LINES, last_block = last / BLOCK_LINES;
    for (int b = first_block; b <= last_block; b++) {
        unsigned *blk = t->blocks[b];
        int lo = b == first_block ? from % BLOCK_LINES : 0;
        int end = b == last_block ? last % BLOCK_LINES : BLOCK_LINES - 1;
        if (end > lo)
            memmove(blk + lo, blk + lo + 1, (size_t)(end - lo) * sizeof *blk);
        blk[end] = end == BLOCK_LINES - 1 ? t->blocks[b + 1][0] : blk[end + 1];
    }
}

void check_room(int lines)
{
    if (current_table->count + (unsigned)lines > LINE_LIMIT)
        ederror(M_RANGE);
}

// The new line becomes line n + 1.
void line_insert(int n, unsigned offset)
{
    LineTable *t = current_table;
    if (t->count >= LINE_LIMIT)
        ederror(M_RANGE);
    ensure_block(t->count);
    shift_up(t, n, (int)t->count);
    entry(t, n) = offset & ENTRY_OFFSET;
    t->count++;
    if (walk.running) {
        if (n < walk.last)
            walk.last++;
        if (n < walk.position)
            walk.position++;
    }
}

void line_delete(int n)
{
    LineTable *t = current_table;
    shift_down(t, n - 1, (int)t->count);
    t->count--;
    if (walk.running && n <= walk.last) {
        walk.last--;
        if (n <= walk.position)
            walk.position--;
    }
}

// A rewritten line keeps its place and its global mark.
void line_replace(int n, unsigned offset)
{
    unsigned &e = entry(current_table, n - 1);
    e = (e & ENTRY_MARK) | (offset & ENTRY_OFFSET);
}

int line_of_offset(unsigned offset)
{
    LineTable *t = current_table;
    for (unsigned i = 0; i < t->count; i++)
        if ((entry(t, (int)i) & ENTRY_OFFSET) == offset)
            return (int)i + 1;
    return -1;
}

void undo_save(void)
{
    LineTable *from = current_table, *to = undo_table;
    to->count = from->count;
    to->current = from->current;
    for (unsigned b = 0; b * BLOCK_LINES < from->count; b++)
        memcpy(to->blocks[b], from->blocks[b], BLOCK_LINES * sizeof(unsigned));
}

void undo_swap(void)
{
    LineTable *t = current_table;
    current_table = undo_table;
    undo_table = t;
}

void mark_set(int letter, int line)
{
    marks[letter] = line >= 1 && (unsigned)line <= line_count() ? (long)line_offset(line) : -1;
}

int mark_line(int letter)
{
    int n = marks[letter] < 0 ? -1 : line_of_offset((unsigned)marks[letter]);
    if (n < 0)
        ederror(M_NO_MARK);
    return n;
}

void marks_move(unsigned from, unsigned to)
{
    for (long &m : marks)
        if (m == (long)from)
            m = (long)to;
}

void marks_reset(void)
{
    for (long &m : marks)
        m = -1;
}
