// The one symbol table: keywords, built-ins, variables, functions and
// every array element live in one hash table of chains, which doubles
// when it holds twice as many names as it has chains.  An element is a variable named after its array ("a]sub", or
// "p[1F]]sub" for an array local to call depth 0x1F); ']' never occurs in
// a user's name, so the two never meet.
#include "awk.h"
#include <stdio.h>
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

ValueNode **symbol_chains;
uint32_t symbol_chain_count;
static uint32_t symbol_count;
constexpr uint32_t FIRST_CHAINS = 1024;
ForInCursor for_in_cursors[FOR_IN_LIMIT];
int for_in_depth;

// The text of a variable never given a value; assigned empty strings use
// another, so a fresh variable can still become an array.
const char empty_string[] = "";

// FNV-1a.  A plain sum of the bytes would put the elements of an array
// with numeric subscripts into a few dozen chains.
uint32_t name_hash(const char *name, size_t len)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < len; i++) {
        h ^= (unsigned char)name[i];
        h *= 16777619u;
    }
    return h;
}

static ValueNode **new_chains(uint32_t count)
{
    ValueNode **chains = (ValueNode **)awk_alloc(count * sizeof *chains);
    memset(chains, 0, count * sizeof *chains);
    return chains;
}

static bool table_walk_active()
{
    for (int i = 0; i < for_in_depth; i++)
        if (for_in_cursors[i].bucket >= 0)
            return true;
    return false;
}

static void grow_table()
{
    uint32_t count = symbol_chain_count * 2;
    ValueNode **chains = new_chains(count);
    for (uint32_t i = 0; i < symbol_chain_count; i++) {
        ValueNode *n = symbol_chains[i];
        while (n) {
            ValueNode *next = n->next;
            ValueNode **chain = &chains[n->hash & (count - 1)];
            n->prev = nullptr;
            n->next = *chain;
            if (*chain)
                (*chain)->prev = n;
            *chain = n;
            n = next;
        }
    }
    free(symbol_chains);
    symbol_chains = chains;
    symbol_chain_count = count;
}

ValueNode *new_named(const char *name, size_t len, uint16_t kind)
{
    ValueNode *n = (ValueNode *)awk_alloc(offsetof(ValueNode, name) + len + 1);
    memset(n, 0, offsetof(ValueNode, name));
    memcpy(n->name, name, len);
    n->name[len] = 0;
    n->kind = kind;
    n->hash = name_hash(name, len);
    n->name_len = (uint32_t)len;
    n->value = empty_value();
    return n;
}

void insert_symbol(ValueNode *n)
{
    if (!symbol_chains) {
        symbol_chain_count = FIRST_CHAINS;
        symbol_chains = new_chains(FIRST_CHAINS);
    }
    if (symbol_count >= 2 * symbol_chain_count && !table_walk_active())
        grow_table();
    symbol_count++;
    ValueNode **chain = &symbol_chains[n->hash & (symbol_chain_count - 1)];
    n->prev = nullptr;
    n->next = *chain;
    if (*chain)
        (*chain)->prev = n;
    *chain = n;
}

void remove_symbol(ValueNode *n)
{
    for (int i = 0; i < for_in_depth; i++)
        if (for_in_cursors[i].bucket >= 0 && for_in_cursors[i].node == n)
            for_in_cursors[i].node = n->next;
    if (n->prev)
        n->prev->next = n->next;
    else
        symbol_chains[n->hash & (symbol_chain_count - 1)] = n->next;
    if (n->next)
        n->next->prev = n->prev;
    n->next = n->prev = nullptr;
    symbol_count--;
}

void free_node(ValueNode *n)
{
    if (n->flags & VF_OWNED)
        free((void *)n->value.str.s);
    if (n->kind == T_ARRAY)
        free(n->prefix);
    free(n);
}

ValueNode *findsymbol_n(const char *name, size_t len, int lookup_only)
{
    uint32_t h = name_hash(name, len);
    ValueNode *n = symbol_chains ? symbol_chains[h & (symbol_chain_count - 1)] : nullptr;
    for (; n; n = n->next)
        if (n->hash == h && n->name_len == len && memcmp(n->name, name, len) == 0)
            return n;
    if (lookup_only)
        return nullptr;
    n = new_named(name, len, T_VARIABLE);
    insert_symbol(n);
    return n;
}

ValueNode *findsymbol(const char *name, int lookup_only)
{
    return findsymbol_n(name, strlen(name), lookup_only);
}

void free_all_symbols()
{
    for (uint32_t i = 0; i < symbol_chain_count; i++) {
        while (ValueNode *n = symbol_chains[i]) {
            symbol_chains[i] = n->next;
            if (n->kind != T_PARAM)
                free_node(n);
        }
    }
    free(symbol_chains);
    symbol_chains = nullptr;
    symbol_chain_count = symbol_count = 0;
    for_in_depth = 0;
}

// Constants and parameter names live as long as the program tree.
ValueNode *new_program_node(const char *name, size_t len, uint16_t kind)
{
    ValueNode *n = (ValueNode *)program_alloc(offsetof(ValueNode, name) + len + 1);
    memcpy(n->name, name, len);
    n->kind = kind;
    n->hash = name_hash(name, len);
    n->name_len = (uint32_t)len;
    n->value = empty_value();
    return n;
}

ValueNode *new_constant_int(int32_t v)
{
    ValueNode *n = new_program_node("", 0, T_CONSTANT);
    n->value = int_value(v);
    return n;
}

ValueNode *new_constant_real(double v)
{
    ValueNode *n = new_program_node("", 0, T_CONSTANT);
    n->value = real_value(v);
    return n;
}

ValueNode *new_constant_string(const char *text, size_t len, int with_type)
{
    ValueNode *n = new_program_node(text, len, T_CONSTANT);
    n->value = string_value(n->name, (int32_t)len, with_type ? classify(text, len) : 0);
    return n;
}

bool is_fresh(const ValueNode *n)
{
    return n->kind == T_VARIABLE && !(n->flags & (VF_ELEMENT | VF_SPECIAL))
        && (n->value.flags & VF_STR) && n->value.str.s == empty_string;
}

// A user's variable name; element names ("a]x") never are.
bool is_identifier(const char *s, size_t len)
{
    if (!len || !(isalpha((unsigned char)s[0]) || s[0] == '_'))
        return false;
    for (size_t i = 1; i < len; i++)
        if (!(isalnum((unsigned char)s[i]) || s[i] == '_'))
            return false;
    return true;
}

ValueNode *resolve_name(ValueNode *n)
{
    if (n->kind == T_PARAM)
        n = n->ref;
    if (n->kind == T_ALIAS)
        n = n->ref;
    return n;
}

static void make_array(ValueNode *n)
{
    char buf[32];
    size_t len = strlen(n->name);
    size_t extra = 0;
    if (n->depth)
        extra = (size_t)snprintf(buf, sizeof buf, "[%X]", (unsigned)n->depth);
    n->kind = T_ARRAY;
    n->flags &= ~VF_ARRAY_REF;
    n->link = nullptr;
    n->prefix = (char *)awk_alloc(len + extra + 2);
    memcpy(n->prefix, n->name, len);
    memcpy(n->prefix + len, buf, extra);
    n->prefix[len + extra] = ']';
    n->prefix[len + extra + 1] = 0;
}

// A fresh variable used as an array becomes one; one that a caller passed
// in fresh makes the caller's variable (through every call between) that
// array.
ValueNode *as_array(ValueNode *n)
{
    ValueNode *start = n;
    n = resolve_name(n);
    if (n->kind == T_ARRAY)
        return n;
    if (n->kind != T_VARIABLE)
        awkerror(ERR_PLAIN, "3931##variable \"%s\" cannot be used as a function", start->name);
    ValueNode *chain[CALL_DEPTH_LIMIT + 2];
    int count = 0;
    ValueNode *root = nullptr;
    for (ValueNode *m = n;;) {
        if (!is_fresh(m))
            awkerror(ERR_PLAIN, "3929##scalar \"%s\" cannot be used as array", start->name);
        chain[count++] = m;
        if (!(m->flags & VF_ARRAY_REF) || count == CALL_DEPTH_LIMIT + 2)
            break;
        ValueNode *up = resolve_name(m->ref);
        if (up->kind == T_ARRAY) {
            root = up;
            break;
        }
        m = up;
    }
    if (!root) {
        root = chain[--count];
        make_array(root);
    }
    for (int i = 0; i < count; i++) {
        chain[i]->flags &= ~VF_ARRAY_REF;
        chain[i]->kind = T_ALIAS;
        chain[i]->ref = root;
    }
    return root;
}

ValueNode *element(ValueNode *array, const char *sub, size_t len, int create)
{
    char local[64];
    size_t plen = strlen(array->prefix);
    size_t total = plen + len;
    char *name = total < sizeof local ? local : (char *)awk_alloc(total + 1);
    memcpy(name, array->prefix, plen);
    memcpy(name + plen, sub, len);
    name[total] = 0;
    ValueNode *e = findsymbol_n(name, total, 1);
    if (!e && create) {
        e = new_named(name, total, T_VARIABLE);
        e->flags = VF_ELEMENT;
        e->ref = array;
        e->link = array->link;
        if (array->link)
            array->link->link_prev = e;
        array->link = e;
        insert_symbol(e);
    }
    if (name != local)
        free(name);
    return e;
}

// Takes e out of its array's element chain; the node itself stays.
void element_unlink(ValueNode *array, ValueNode *e)
{
    if (e->link_prev)
        e->link_prev->link = e->link;
    else
        array->link = e->link;
    if (e->link)
        e->link->link_prev = e->link_prev;
}

void delete_element(ValueNode *e)
{
    for (int i = 0; i < for_in_depth; i++)
        if (for_in_cursors[i].bucket < 0 && for_in_cursors[i].node == e)
            for_in_cursors[i].node = e->link;
    element_unlink(e->ref, e);
    remove_symbol(e);
    free_node(e);
}

void delete_array(ValueNode *array)
{
    while (array->link)
        delete_element(array->link);
}
