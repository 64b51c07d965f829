/* Linked lists of pointers, kept contiguous (traversal is the hot path of
   matching). A list is an object: object_free releases it and, by its
   flags, its elements. */
#ifndef HOST_LINKLIST_H
#define HOST_LINKLIST_H

#include "host_types.h"

HOST_BEGIN_C

typedef struct _linklist t_linklist;

/* Element flags: what clearing or freeing the list does with an element. */
enum {
    OBJ_FLAG_OBJ = 0,   /* object_free */
    OBJ_FLAG_REF = 1,   /* nothing: a reference */
    OBJ_FLAG_DATA = 2,  /* nothing, and no method is called on it */
    OBJ_FLAG_MEMORY = 4 /* sysmem_freeptr */
};

/* Null when memory runs out. */
HOST_API t_linklist *linklist_new(void);
HOST_API void linklist_flags(t_linklist *x, long flags);
/* The new size, or -1 when memory runs out (the element is then not in the
   list, and stays the caller's). */
HOST_API t_atom_long linklist_append(t_linklist *x, void *o);
HOST_API t_atom_long linklist_getsize(t_linklist *x);
/* 0-based; null past the end or below 0. */
HOST_API void *linklist_getindex(t_linklist *x, long index);
/* The element after p, also into *next; null at the end, and for a p that
   is not in the list. */
HOST_API void *linklist_next(t_linklist *x, void *p, void **next);
/* Calls cmpfn(element, cmpdata) first to last until it gives non-zero; the
   element into *o (when o is not null) and its index, or -1 and null. The
   comparison gives a long, as in Max: one declared to give a 32-bit int
   leaves the upper half of the result undefined. */
HOST_API t_atom_long linklist_findfirst(t_linklist *x, void **o, long cmpfn(void *, void *),
                                        void *cmpdata);
/* Calls fun(element, arg) on each element, first to last. */
HOST_API void linklist_funall(t_linklist *x, method fun, void *arg);
/* Removes every element, releasing each by the flags. */
HOST_API void linklist_clear(t_linklist *x);

HOST_END_C

#endif
