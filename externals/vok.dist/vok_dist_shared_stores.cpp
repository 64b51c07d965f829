// Stores shared by name, as coll's are: every vok.dist box with the same
// "name" holds the one store of that name, and a list stored, removed,
// cleared or read through any of them is in the store of all. Each box
// keeps its own attributes, its own input and sends its own outputs. A
// store lives while a box holds it: the last box to leave (by a new name,
// or freed, in any order) gives it back.
//
// A change that reaches a shared store while a box is sending what a pass
// over it found (through a cord from an outlet of any box of that name) is
// made at once, and every input after it sees it, one that arrives while
// the box is still sending included; what the running pass still has to
// send is unchanged, since the pass takes every value and key it sends
// before the first goes out (vok_dist_match).
//
// The registry is this bundle's: a table of the stores' entries, each a
// block of the host's memory of its own, so that a store never moves while
// boxes hold it. The table goes back to the host with its last entry.
#include "vok_dist.h"

#include <cstring>

namespace {

struct vok_dist_shared_store {
    t_symbol *name;
    long holders; // boxes holding it
    t_vok_dist_store store;
};

vok_dist_shared_store **vok_dist_shared = nullptr;
long vok_dist_shared_count = 0;
long vok_dist_shared_room = 0;

vok_dist_shared_store *vok_dist_shared_named(t_symbol *name) {
    for (long i = 0; i < vok_dist_shared_count; ++i) {
        if (vok_dist_shared[i]->name == name) {
            return vok_dist_shared[i];
        }
    }
    return nullptr;
}

// The entry whose store the box holds, or null for a store of its own.
long vok_dist_shared_held(const t_vok_dist *x) {
    for (long i = 0; i < vok_dist_shared_count; ++i) {
        if (&vok_dist_shared[i]->store == x->store) {
            return i;
        }
    }
    return -1;
}

// A new, empty entry for name in the table; null when memory runs out.
vok_dist_shared_store *vok_dist_shared_new(t_symbol *name) {
    if (vok_dist_shared_count == vok_dist_shared_room) {
        const long room = vok_dist_shared_room ? vok_dist_shared_room * 2 : 4;
        void *grown =
            vok_dist_memory::resize(vok_dist_shared, (size_t)room * sizeof(*vok_dist_shared));
        if (!grown) {
            return nullptr;
        }
        vok_dist_shared = (vok_dist_shared_store **)grown;
        vok_dist_shared_room = room;
    }
    vok_dist_shared_store *e =
        (vok_dist_shared_store *)sysmem_newptrclear((t_ptr_size)sizeof(vok_dist_shared_store));
    if (!e) {
        return nullptr;
    }
    e->name = name;
    vok_dist_shared[vok_dist_shared_count++] = e;
    return e;
}

} // namespace

bool vok_dist_store_join(t_vok_dist *x, t_symbol *name) {
    vok_dist_shared_store *e = nullptr;
    if (name != gensym("")) {
        e = vok_dist_shared_named(name);
        if (e && &e->store == x->store) {
            x->name = name;
            return true;
        }
        if (!e && !(e = vok_dist_shared_new(name))) {
            return false;
        }
        ++e->holders;
    }
    vok_dist_store_leave(x);
    if (e) {
        x->store = &e->store;
    }
    x->name = name;
    return true;
}

void vok_dist_store_leave(t_vok_dist *x) {
    if (!x->store) {
        return; // the constructor stopped before the box held one
    }
    const long i = vok_dist_shared_held(x);
    x->store = &x->own_store;
    if (i < 0) {
        x->own_store.clear();
        return;
    }
    vok_dist_shared_store *e = vok_dist_shared[i];
    if (--e->holders > 0) {
        return;
    }
    e->store.clear();
    sysmem_freeptr(e);
    vok_dist_shared[i] = vok_dist_shared[--vok_dist_shared_count];
    if (vok_dist_shared_count == 0) {
        sysmem_freeptr(vok_dist_shared);
        vok_dist_shared = nullptr;
        vok_dist_shared_room = 0;
    }
}
