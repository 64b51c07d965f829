// Linked lists, kept as one contiguous array of pointers: matching walks the
// whole list for every input, so the walk must be a plain array walk.
// linklist_next remembers where the last lookup ended, which makes the usual
// getindex-then-next walk O(1) a step.
#include "host_internal.hpp"

struct _linklist {
    t_object ob;
    void **items;
    long size;
    long cap;
    long flags;
    long cursor; // index of the element the last lookup gave
};

namespace {

using namespace host::detail;

// Releases an element as the flags say.
void release_element(long flags, void *e) {
    if (!e)
        return;
    if (flags & OBJ_FLAG_MEMORY)
        sysmem_freeptr(e);
    else if (flags & (OBJ_FLAG_REF | OBJ_FLAG_DATA))
        return;
    else
        free_object(e);
}

void clear_list(t_linklist *x) {
    // Take the elements out first: releasing one may look at the list.
    void **items = x->items;
    long n = x->size;
    x->items = nullptr;
    x->size = x->cap = 0;
    x->cursor = 0;
    for (long i = 0; i < n; ++i)
        release_element(x->flags, items[i]);
    mem_free(items);
}

void linklist_free(t_linklist *x) {
    clear_list(x);
}

t_class *linklist_class() {
    static t_class *c = make_host_class("linklist", sizeof(_linklist), nullptr, 0,
                                        as_method(linklist_free), nullptr);
    return c;
}

bool is_list(const t_linklist *x) {
    return object_live(x) && x->ob.o_class == linklist_class();
}

} // namespace

t_linklist *linklist_new(void) {
    return static_cast<t_linklist *>(object_alloc(linklist_class()));
}

void linklist_flags(t_linklist *x, long flags) {
    if (is_list(x))
        x->flags = flags;
}

t_atom_long linklist_append(t_linklist *x, void *o) {
    if (!is_list(x))
        return -1;
    if (x->size == x->cap) {
        long ncap = x->cap ? x->cap * 2 : 8;
        void *grown = mem_resize(x->items, sizeof(void *) * size_t(ncap));
        if (!grown)
            return -1;
        x->items = static_cast<void **>(grown);
        x->cap = ncap;
    }
    x->items[x->size++] = o;
    return x->size;
}

t_atom_long linklist_getsize(t_linklist *x) {
    return is_list(x) ? x->size : 0;
}

void *linklist_getindex(t_linklist *x, long index) {
    if (!is_list(x) || index < 0 || index >= x->size)
        return nullptr;
    x->cursor = index;
    return x->items[index];
}

void *linklist_next(t_linklist *x, void *p, void **next) {
    if (next)
        *next = nullptr;
    if (!is_list(x))
        return nullptr;
    long i = -1;
    if (x->cursor < x->size && x->items[x->cursor] == p)
        i = x->cursor;
    else
        for (long k = 0; k < x->size; ++k)
            if (x->items[k] == p) {
                i = k;
                break;
            }
    if (i < 0 || i + 1 >= x->size)
        return nullptr;
    x->cursor = i + 1;
    if (next)
        *next = x->items[i + 1];
    return x->items[i + 1];
}

t_atom_long linklist_findfirst(t_linklist *x, void **o, long cmpfn(void *, void *), void *cmpdata) {
    if (o)
        *o = nullptr;
    if (!is_list(x) || !cmpfn)
        return -1;
    hold(&x->ob);
    t_atom_long found = -1;
    // The size is read again each step: the callback may change the list.
    for (long i = 0; i < x->size; ++i) {
        void *e = x->items[i];
        if (cmpfn(e, cmpdata)) {
            found = i;
            if (o)
                *o = e;
            break;
        }
        if (x->ob.o_host->dead)
            break;
    }
    drop(&x->ob);
    return found;
}

void linklist_funall(t_linklist *x, method fun, void *arg) {
    if (!is_list(x) || !fun)
        return;
    hold(&x->ob);
    for (long i = 0; i < x->size; ++i) {
        fn_cast<void (*)(void *, void *)>(fun)(x->items[i], arg);
        if (x->ob.o_host->dead)
            break;
    }
    drop(&x->ob);
}

void linklist_clear(t_linklist *x) {
    if (is_list(x))
        clear_list(x);
}
