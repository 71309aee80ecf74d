// The frame's doubly linked lists of small records (modeless dialogs,
// accelerator pairs).  Each node carries its own copy of the record right
// after it, so callers may pass records on their stack.
#include <stdlib.h>
#include <string.h>
#include <rt/frame.h>

static void *copy_of(FrameNode *node)
{
    return node ? (void *)(node + 1) : nullptr;
}

extern "C" FrameList *frame_list_create(unsigned size, FrameCompare compare)
{
    FrameList *list = (FrameList *)calloc(1, sizeof *list);
    if (list) {
        list->size = size;
        list->compare = compare;
    }
    return list;
}

extern "C" void frame_list_free(FrameList *list)
{
    if (!list)
        return;
    for (FrameNode *n = list->head, *next; n; n = next) {
        next = n->next;
        free(n);
    }
    free(list);
}

static FrameNode *new_node(FrameList *list, const void *record)
{
    FrameNode *n = (FrameNode *)malloc(sizeof *n + list->size);
    if (n)
        memcpy(n + 1, record, list->size);
    return n;
}

extern "C" int frame_list_append(FrameList *list, const void *record)
{
    FrameNode *n = list ? new_node(list, record) : nullptr;
    if (!n)
        return 0;
    n->next = nullptr;
    n->prev = list->tail;
    if (list->tail)
        list->tail->next = n;
    else
        list->head = n;
    list->tail = n;
    return 1;
}

extern "C" int frame_list_prepend(FrameList *list, const void *record)
{
    FrameNode *n = list ? new_node(list, record) : nullptr;
    if (!n)
        return 0;
    n->prev = nullptr;
    n->next = list->head;
    if (list->head)
        list->head->prev = n;
    else
        list->tail = n;
    list->head = n;
    return 1;
}

// A removal during an iteration moves the cursor back, so that the next
// step still reaches the node after the removed one.
extern "C" int frame_list_remove(FrameList *list, const void *key)
{
    if (!list)
        return 0;
    for (FrameNode *n = list->head; n; n = n->next) {
        if (list->compare(copy_of(n), key) != 0)
            continue;
        (n->prev ? n->prev->next : list->head) = n->next;
        (n->next ? n->next->prev : list->tail) = n->prev;
        if (list->cursor == n)
            list->cursor = n->prev ? n->prev : nullptr;
        free(n);
        return 1;
    }
    return 0;
}

extern "C" void *frame_list_first(FrameList *list)
{
    if (!list)
        return nullptr;
    list->cursor = list->head;
    return copy_of(list->cursor);
}

extern "C" void *frame_list_next(FrameList *list)
{
    if (!list)
        return nullptr;
    list->cursor = list->cursor ? list->cursor->next : list->head;
    return copy_of(list->cursor);
}
