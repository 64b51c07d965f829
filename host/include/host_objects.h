/* Objects: allocation, freeing, calling methods by name, clients. */
#ifndef HOST_OBJECTS_H
#define HOST_OBJECTS_H

#include "host_types.h"

HOST_BEGIN_C

/* A new instance of c, every byte zero but the header, which the host fills
   in; null when memory runs out. Counted by the host's allocation counter. */
HOST_API void *object_alloc(t_class *c);

/* Frees an instance: the class's destructor runs first, then the host
   releases the instance's outlets and inlets, then every attached client
   gets "notify" with the message "free", then the memory goes. A null
   pointer is ignored. Lists, clocks, proxies, attributes and patchers are
   objects and are freed this way too. */
HOST_API t_max_err object_free(void *x);
HOST_API void freeobject(t_object *x); /* same as object_free */

/* Makes an instance of the class named classname in name_space through its
   constructor, with the atoms as its arguments; null when there is no such
   class or the constructor gives none. */
HOST_API void *object_new_typed(t_symbol *name_space, t_symbol *classname, long argc,
                                t_atom *argv);

/* Calls the method registered for s, A_CANT included, with up to eight
   pointer-sized arguments passed as they are (integers as t_atom_long cast to
   void *); gives back what it returns. An A_GIMME method is called with
   (x, s, argc, argv) taken from the first two arguments. Without a method,
   nothing is called and null is given back. Attribute objects answer
   "setmethod" and "gettype" here (see host_attributes.h). */
HOST_API void *object_method(void *x, t_symbol *s, ...);

/* Sends the message s with atoms, dispatched as a message at inlet 0
   (host_classes.h), except that A_CANT methods are also found. With rv not
   null it receives the method's result as an object atom. */
HOST_API t_max_err object_method_typed(void *x, t_symbol *s, long ac, t_atom *av, t_atom *rv);

/* Parses text into atoms (atom_setparse) and sends them as s, as above. */
HOST_API t_max_err object_method_parse(void *x, t_symbol *s, const char *text, t_atom *rv);

/* The class of an object and its name. */
HOST_API t_class *object_class(const void *x);
HOST_API t_symbol *object_classname(const void *x);

/* Whether x points at a live object made by this host. */
HOST_API int object_isvalid(const void *x);

/* Clients: after attaching, client gets its "notify" method called as
     t_max_err notify(void *client, t_symbol *sender_name_space,
                      t_symbol *msg, void *sender, void *data)
   for every notification that x sends, "free" among them. A client attached
   twice is notified once. */
HOST_API t_max_err object_attach_byptr_register(void *client, void *x, t_symbol *name_space);
HOST_API t_max_err object_detach_byptr(void *client, void *x);
HOST_API t_max_err object_notify(void *x, t_symbol *msg, void *data);

HOST_END_C

#endif
