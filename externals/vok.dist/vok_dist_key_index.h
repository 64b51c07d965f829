// The key index of vok.dist's store: an open-addressing hash table from a key
// to the store index of the first record under that key, so that storing
// under a known key does not walk the whole store.
//
// A slot holds only a store index (plus one; 0 is an empty slot): the key of
// a slot is read back from its record through the store, and compared there
// with a_list_match_index, so the index only narrows where to look and the
// store stays the one place that says what matches.
//
// The table is taken from host memory. When it cannot be had or cannot grow,
// it is dropped and every lookup walks the store, as without an index, until
// the table can be built anew from the store at a later message. So a
// failure of the index alone never changes what is stored or found.
#ifndef VOK_DIST_KEY_INDEX_H
#define VOK_DIST_KEY_INDEX_H

#include "ext.h"

#include <cstdint>

typedef struct _vok_dist_key_index {
    uint32_t *slots;   // capacity slots, or null while the index is not built
    uint32_t capacity; // a power of two, 0 while not built
    uint32_t used;     // slots that hold a key: one per distinct key
} t_vok_dist_key_index;

// The first record of store whose key matches key, or null. Builds the index
// from the store first when it is not built; when that fails, walks the store.
void *vok_dist_key_index_find(t_vok_dist_key_index *ix, t_linklist *store, const t_atom *key);

// Takes note of the record that was just appended to store at index: it
// becomes its key's entry unless an earlier record has the key already.
void vok_dist_key_index_added(t_vok_dist_key_index *ix, t_linklist *store, long index);

// Forgets every key and gives the table back: for a store that was emptied,
// or is about to be freed.
void vok_dist_key_index_release(t_vok_dist_key_index *ix);

#endif
