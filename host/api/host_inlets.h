/* Inlets and outlets. */
#ifndef HOST_INLETS_H
#define HOST_INLETS_H

#include "host_types.h"

HOST_BEGIN_C

/* Every object has inlet 0. proxy_new makes inlet id (1 or more) of x: a
   message arriving there is dispatched to x's methods as at any inlet, and
   while it runs *stuffloc (a long, as in Max) holds id and proxy_getinlet(x)
   gives id. The proxy is an object: free it with object_free (before or
   after its owner's destructor; a proxy freed by the owner's destructor is
   forgotten, and the host frees those the destructor left). Freeing a proxy
   removes its inlet and the cords into it. Null when memory runs out, and
   (with a console error) for an id below 1 or one that x has already. */
HOST_API void *proxy_new(void *x, long id, long *stuffloc);

/* The inlet of the message being delivered to x now: 0 for the leftmost.
   Right also for nested deliveries: each delivery saves and restores it. */
HOST_API long proxy_getinlet(t_object *master);

/* Number of inlets of x: 1 plus the highest proxy id. */
HOST_API long inlet_count(t_object *x);

/* A new outlet of x, placed left of every outlet made before; type is unused
   (an outlet sends any message). Null when memory runs out. Outlets are
   released with their object. Keep the pointer: it is the only way to the
   outlet (t_object's o_outlet is the host's, not an outlet). */
HOST_API void *outlet_new(void *x, const char *s);

/* The number of x's outlets, and outlet n of them (0 is the leftmost; null
   past the last). */
HOST_API long outlet_count(t_object *x);
HOST_API void *outlet_nth(t_object *x, long n);

/* Sending. Delivery is depth-first: the call returns after every object
   downstream has run. outlet_atoms chooses the message from the atoms:
   none: "bang"; one long: "int"; one float: "float"; one symbol: that
   selector alone; several beginning with a number: "list"; several
   beginning with a symbol: that selector and the rest. outlet_list sends
   "list" (s is the list symbol or null). Counts are short, as in Max: one
   message carries at most 32767 atoms. A negative count (a larger one cut
   down to short) sends nothing and is refused on the console:
   outlet_list: -25536 atoms. A null outlet sends nothing. */
HOST_API void outlet_atoms(void *out, short argc, t_atom *argv);
HOST_API void *outlet_list(t_outlet *x, t_symbol *s, short ac, t_atom *av);
HOST_API void *outlet_anything(t_outlet *x, t_symbol *s, short ac, t_atom *av);
HOST_API void *outlet_bang(t_outlet *x);
HOST_API void *outlet_int(t_outlet *x, t_atom_long n);
HOST_API void *outlet_float(t_outlet *x, double f);

HOST_END_C

#endif
