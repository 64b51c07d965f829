/* Inlets, outlets and patch cords. */
#ifndef HOST_INLETS_H
#define HOST_INLETS_H

#include "host_types.h"

HOST_BEGIN_C

/* Every object has inlet 0. proxy_new makes inlet id (1 or more) of x: a
   message arriving there is dispatched to x's methods as at any inlet, and
   while it runs *stuffloc holds id and proxy_getinlet(x) gives id. The proxy
   is an object: free it with object_free (before or after its owner's
   destructor; a proxy freed by the owner's destructor is forgotten, and the
   host frees those the destructor left). Freeing a proxy removes its inlet
   and the cords into it. Null when memory runs out, and (with a console
   error) for an id below 1 or one that x has already. */
HOST_API void *proxy_new(void *x, long id, t_int32 *stuffloc);

/* The inlet of the message being delivered to x now: 0 for the leftmost.
   Right also for nested deliveries: each delivery saves and restores it. */
HOST_API long proxy_getinlet(t_object *x);

/* A new outlet of x, placed left of every outlet made before; type is unused
   (an outlet sends any message). Null when memory runs out. Outlets are
   released with their object. */
HOST_API t_outlet *outlet_new(void *x, const char *type);

/* The outlet right of o, or null. x->o_outlet is the leftmost. */
HOST_API t_outlet *outlet_next(t_outlet *o);
HOST_API long outlet_count(t_object *x);

/* Sending. Delivery is depth-first: the call returns after every object
   downstream has run. outlet_atoms chooses the message from the atoms:
   none: "bang"; one long: "int"; one float: "float"; one symbol: that
   selector alone; several beginning with a number: "list"; several
   beginning with a symbol: that selector and the rest. outlet_list sends
   "list" (s is the list symbol or null). Counts are long: one message
   carries any number of atoms, such as the values of a large store. */
HOST_API void *outlet_atoms(t_outlet *o, long argc, t_atom *argv);
HOST_API void *outlet_list(t_outlet *o, t_symbol *s, long argc, t_atom *argv);
HOST_API void *outlet_anything(t_outlet *o, t_symbol *s, long argc, t_atom *argv);
HOST_API void *outlet_bang(t_outlet *o);
HOST_API void *outlet_int(t_outlet *o, t_atom_long v);
HOST_API void *outlet_float(t_outlet *o, double v);

/* Patch cords: outlet `outlet` of src (0 leftmost) to inlet `inlet` of dst.
   Messages go along cords in the order the cords were made. Fails with
   MAX_ERR_GENERIC for an outlet or inlet that does not exist (and
   host_disconnect for a cord that does not exist), MAX_ERR_DUPLICATE for a
   cord that is already there, MAX_ERR_OUT_OF_MEM when memory runs out.
   Freeing either end removes its cords; a receiver freed while a message
   travels is skipped, and a sender freed by its receiver sends no further. */
HOST_API t_max_err host_connect(t_object *src, long outlet, t_object *dst, long inlet);
HOST_API t_max_err host_disconnect(t_object *src, long outlet, t_object *dst, long inlet);

/* Number of inlets of x: 1 plus the highest proxy id. */
HOST_API long inlet_count(t_object *x);

HOST_END_C

#endif
