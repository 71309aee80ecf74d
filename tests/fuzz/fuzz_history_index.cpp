// The history index reader.  The input's first byte chooses the index
// size, the second where the bytes are split into two loads (as when
// other shells append between commands); the rest are the file's bytes.
// The index must hold the newest records exactly as a plain count of the
// bytes finds them: numbers consecutive, right-aligned, each offset the
// start of its record.
#include "fuzz.h"
#include <string.h>
#include "../../shell/history/history.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in{ data, size };
    int slots = (int)(in.byte() % 40) + 1;
    size_t split = in.byte();
    const uint8_t *bytes = in.p;
    size_t n = in.left;
    if (split > n)
        split = n;

    // The reference: every record start, by the format's rules.
    unsigned long *starts = (unsigned long *)malloc((n + 1) * sizeof *starts);
    size_t records = 0;
    unsigned long start = 0;
    int last = 0;
    for (size_t i = 0; i < n; i++) {
        int c = bytes[i];
        if (c == 0 || c == 0x7F) {
            if (c == 0 && last != 0 && last != 0x7F)
                starts[records++] = start;
            start = (unsigned long)i + 1;
        }
        last = c;
    }

    FUZZ_CHECK(history_index_alloc(slots), "index allocation");
    history_index_begin();
    history_index_scan(bytes, split);
    history_index_end();
    history_index_begin();
    history_index_scan(bytes + split, n - split);
    history_index_end();

    FUZZ_CHECK(history.number == records, "history_number counts the records");
    FUZZ_CHECK(history.built == n, "the built offset is the end");
    size_t kept = records < (size_t)slots ? records : (size_t)slots;
    for (int i = 0; i < slots; i++) {
        const HistoryIndexEntry &e = history.index[i];
        size_t from_end = (size_t)(slots - i);
        if (from_end > kept) {
            FUZZ_CHECK(e.number == 0, "empty slots are at the front");
            continue;
        }
        size_t record = records - from_end;
        FUZZ_CHECK(e.number == record + 1, "numbers are consecutive up to the newest");
        FUZZ_CHECK(e.offset == starts[record], "the offset is the record's start");
        FUZZ_CHECK(history_entry(e.number) == &e, "history_entry finds the slot");
    }
    FUZZ_CHECK(history_oldest_number() == (kept ? records - kept + 1 : 0), "the oldest number");
    history_index_free();
    free(starts);
    return 0;
}
