// Editing the store one key at a time, and asking how large it is:
// "remove KEY" removes every record under KEY, "get KEY" sends the values of
// each record under KEY out of the right outlet, "size" the number of
// records. A key is an int or a symbol, as stored.
#include "vok_dist.h"

#include <climits>
#include <cstdint>

// One message carries at most this many atoms after its selector: "values",
// the key, then the values.
static const long vok_dist_get_max_values = SHRT_MAX - 1;

// The message's one key; false, with the console told, for anything else.
static bool vok_dist_edit_key(t_vok_dist *x, t_symbol *s, long argc, const t_atom *argv) {
    if (argc != 1 || !argv || (atom_gettype(argv) != A_LONG && atom_gettype(argv) != A_SYM)) {
        object_error((t_object *)x, "%s takes one key: an int or a symbol", s->s_name);
        return false;
    }
    return true;
}

static void vok_dist_no_such_key(t_vok_dist *x, t_symbol *s, const t_atom *key) {
    if (atom_gettype(key) == A_LONG) {
        object_error((t_object *)x, "%s %lld: no such key", s->s_name,
                     (long long)atom_getlong(key));
    } else {
        object_error((t_object *)x, "%s %s: no such key", s->s_name, atom_getsym(key)->s_name);
    }
}

// Every record under the key goes; the key list follows unless quiet is on.
// An unknown key changes nothing.
void vok_dist_remove(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv) {
    if (!vok_dist_edit_key(x, s, argc, argv)) {
        return;
    }
    const t_atom key = *argv;
    t_vok_dist_store &store = *x->store;
    if (store.find(key) < 0) {
        vok_dist_no_such_key(x, s, &key);
        return;
    }
    store.remove_where(
        [&store, &key](long i) { return vok_dist_key_traits::same(store.key(i), key); });
    if (!x->quiet) {
        vok_get_keys(x);
    }
}

// "values KEY v1 ... vn" for each record under the key, in store order. The
// messages are made whole before the first goes out, so that what runs
// downstream may change the store without changing what follows.
void vok_dist_get(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv) {
    if (!vok_dist_edit_key(x, s, argc, argv)) {
        return;
    }
    const t_atom key = *argv;
    const t_vok_dist_store &store = *x->store;
    const long n = store.size();
    long records = 0;
    uint64_t atoms_needed = 0; // past what a size_t holds where it has 32 bits
    for (long i = 0; i < n; ++i) {
        if (vok_dist_key_traits::same(store.key(i), key)) {
            const long c = store.count(i);
            ++records;
            atoms_needed +=
                1 + (uint64_t)(c < vok_dist_get_max_values ? c : vok_dist_get_max_values);
        }
    }
    if (records == 0) {
        vok_dist_no_such_key(x, s, &key);
        return;
    }
    t_atom *atoms = atoms_needed > (uint64_t)SIZE_MAX / sizeof(t_atom)
                        ? nullptr
                        : (t_atom *)sysmem_newptr((t_ptr_size)(atoms_needed * sizeof(t_atom)));
    if (!atoms) {
        object_error((t_object *)x, "%s", vok_dist_memory_error);
        return;
    }
    long *sizes = (long *)sysmem_newptr((t_ptr_size)((size_t)records * sizeof(long)));
    if (!sizes) {
        sysmem_freeptr(atoms);
        object_error((t_object *)x, "%s", vok_dist_memory_error);
        return;
    }
    t_atom *at = atoms;
    long r = 0;
    for (long i = 0; i < n; ++i) {
        if (!vok_dist_key_traits::same(store.key(i), key)) {
            continue;
        }
        const long c = store.count(i);
        const long sent = c < vok_dist_get_max_values ? c : vok_dist_get_max_values;
        if (sent < c) {
            object_error((t_object *)x,
                         "get: record %ld holds %ld values, and one message carries the first %ld",
                         i + 1, c, sent);
        }
        *at++ = key;
        for (long j = 0; j < sent; ++j) {
            atom_setfloat(at++, store.values(i)[j]);
        }
        sizes[r++] = sent + 1;
    }
    at = atoms;
    for (r = 0; r < records; ++r) {
        outlet_anything(x->out_dump, _sym_vok_dist_values, (short)sizes[r], at);
        at += sizes[r];
    }
    sysmem_freeptr(sizes);
    sysmem_freeptr(atoms);
}

// "size N": the number of records.
void vok_dist_size(t_vok_dist *x) {
    t_atom a;
    atom_setlong(&a, (t_atom_long)x->store->size());
    outlet_anything(x->out_dump, _sym_vok_dist_size, 1, &a);
}
