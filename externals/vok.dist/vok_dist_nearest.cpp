// What vok.dist sends with "k": the values of the k closest records, closest
// first, out of the middle outlet, then their keys in one message out of
// the left outlet (a lone key as the key of the closest goes), or, with
// "vote" on, the one key most of them hold. With a radius, only the records
// that count go out; when none does, the left outlet sends a bang.
//
// The selection itself is nearest_selection.h, the vote neighbour_vote.h.
#include "vok_dist.h"

#include "neighbour_vote.h"

// The atoms are this call's own and hold every value and key before the
// first message goes out, so that what runs downstream may change the store
// (through this box or another of its name) without changing what follows.
void vok_dist_send_nearest(t_vok_dist *x) {
    const long n = x->nearest.finish();
    if (n == 0) {
        outlet_bang(x->out_key);
        return;
    }
    t_atom *atoms = (t_atom *)sysmem_newptr((t_ptr_size)(2 * (size_t)n * sizeof(t_atom)));
    if (!atoms) {
        object_error((t_object *)x, "%s", vok_dist_memory_error);
        return;
    }
    t_atom *keys = atoms + n;
    for (long i = 0; i < n; ++i) {
        const dist::Neighbour &e = x->nearest.entries[i];
        atom_setfloat(atoms + i, e.value);
        keys[i] = x->store->key(e.index);
    }
    long winner = 0;
    if (x->vote) {
        winner = dist::vote_winner<t_atom, vok_dist_key_traits, vok_dist_memory>(
            n, [keys](long i) { return keys[i]; });
        if (winner < 0) {
            sysmem_freeptr(atoms);
            object_error((t_object *)x, "%s", vok_dist_memory_error);
            return;
        }
    }
    ++x->sending;
    outlet_atoms(x->out_dist, (short)n, atoms);
    if (x->vote) {
        outlet_atoms(x->out_key, 1, keys + winner);
    } else {
        outlet_atoms(x->out_key, (short)n, keys);
    }
    --x->sending;
    sysmem_freeptr(atoms);
}
