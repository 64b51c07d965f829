// The store of keyed lists: building a record, storing a keyed list (a new
// record at the end, or new values for the record already under its key),
// and the messages that empty, count and list the store. Key comparison
// lives with the key index (vok_dist_key_index.cpp), whose hash must agree
// with it.
//
// The store's list releases each record with sysmem_freeptr, which knows
// nothing of the record's value array, so every path that releases records
// releases their values first. A failed allocation leaves the store as it
// was: a record is appended only once its values are in place, and new
// values replace old ones only once they are had.
#include "vok_dist.h"

#include "vok_descriptors.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

// Reads count atoms into a new value array and, once it is had, puts it in
// place of the record's values with their statistics. False, with the record
// untouched, when the array cannot be had.
static bool a_list_set_values(t_a_list *r, t_int32 count, const t_atom *atoms) {
    double *values = nullptr;
    if (count > 0) {
        values = (double *)sysmem_newptr((long)count * (long)sizeof(double));
        if (!values) {
            return false;
        }
    }
    double sum, sum_sq;
    vok_dist_read_values(atoms, count, values, &sum, &sum_sq);
    sysmem_freeptr(r->values);
    r->values = values;
    r->count = count;
    r->sum = sum;
    r->sum_sq = sum_sq;
    r->norm = std::sqrt(sum_sq);
    return true;
}

t_a_list *a_list_new(t_vok_dist *x, const t_atom *key, t_int32 count, const t_atom *values) {
    t_a_list *r = (t_a_list *)sysmem_newptr((long)sizeof(t_a_list));
    if (!r) {
        object_error((t_object *)x, "%s", vok_dist_memory_error);
        return nullptr;
    }
    std::memset(r, 0, sizeof *r);
    r->key = *key;
    if (!a_list_set_values(r, count, values)) {
        sysmem_freeptr(r);
        object_error((t_object *)x, "%s", vok_dist_memory_error);
        return nullptr;
    }
    return r;
}

// Releases a record that is not in the store.
void a_list_free(t_a_list *r) {
    if (r) {
        sysmem_freeptr(r->values);
        sysmem_freeptr(r);
    }
}

// Stores count value atoms under key: new values for the first record under
// that key, unless append is on or the key is new, when a record goes at the
// end of the store and, unless quiet is on, the key list goes out. The key
// index finds the first record; a record is stored even when only the index
// could not take it.
void vok_dist_store_keyed(t_vok_dist *x, const t_atom *key, long count, const t_atom *values) {
    if (count < 0 || count > INT32_MAX) {
        object_error((t_object *)x, "%s", vok_dist_memory_error);
        return;
    }
    if (linklist_getsize(x->store) > 0 && !x->append) {
        void *found = vok_dist_key_index_find(&x->key_index, x->store, key);
        if (found) {
            if (!a_list_set_values((t_a_list *)found, (t_int32)count, values)) {
                object_error((t_object *)x, "%s", vok_dist_memory_error);
            }
            return;
        }
    }
    t_a_list *r = a_list_new(x, key, (t_int32)count, values);
    if (!r) {
        return;
    }
    const t_atom_long size = linklist_append(x->store, r);
    if (size < 0) {
        a_list_free(r);
        object_error((t_object *)x, "%s", vok_dist_memory_error);
        return;
    }
    vok_dist_key_index_added(&x->key_index, x->store, (long)(size - 1));
    if (!x->quiet) {
        vok_get_keys(x);
    }
}

static void a_list_release_values(t_a_list *r, void *unused) {
    (void)unused;
    sysmem_freeptr(r->values);
    r->values = nullptr;
    r->count = 0;
}

// Releases every record with its values, the store itself and its index.
void vok_dist_release_store(t_vok_dist *x) {
    vok_dist_key_index_release(&x->key_index);
    if (x->store) {
        linklist_funall(x->store, VOK_METHOD(a_list_release_values), nullptr);
        object_free(x->store);
        x->store = nullptr;
    }
}

void vok_dist_anything(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv) {
    if (proxy_getinlet((t_object *)x) == 0) {
        object_error((t_object *)x, "Only accepts lists in the left inlet.");
        return;
    }
    if (argc <= 0) {
        object_error((t_object *)x,
                     "missing argument for message %s, you need to provide values after the key!",
                     s->s_name);
        return;
    }
    t_atom key;
    std::memset(&key, 0, sizeof key);
    atom_setsym(&key, s);
    vok_dist_store_keyed(x, &key, argc, argv);
}

void vok_dist_clear(t_vok_dist *x) {
    linklist_funall(x->store, VOK_METHOD(a_list_release_values), nullptr);
    linklist_clear(x->store);
    vok_dist_key_index_release(&x->key_index);
}

void vok_dist_dump_max(t_vok_dist *x) {
    object_post((t_object *)x, "Number of items: %d", (int)linklist_getsize(x->store));
}

// "keys" and every key in store order, out of the right outlet. Nothing goes
// out for an empty store or when the atoms cannot be had.
void vok_get_keys(t_vok_dist *x) {
    const t_atom_long n = linklist_getsize(x->store);
    if (n < 1) {
        return;
    }
    t_atom *atoms = (t_atom *)sysmem_newptr((long)((n + 1) * (t_atom_long)sizeof(t_atom)));
    if (!atoms) {
        return;
    }
    atom_setsym(atoms, _sym_vok_dist_keys);
    long i = 1;
    void *p = linklist_getindex(x->store, 0);
    while (p && i <= n) {
        atoms[i++] = ((t_a_list *)p)->key;
        linklist_next(x->store, p, &p);
    }
    // one message holds at most SHRT_MAX atoms, the selector among them
    outlet_atoms(x->out_dump, (short)(i < SHRT_MAX ? i : SHRT_MAX), atoms);
    sysmem_freeptr(atoms);
}
