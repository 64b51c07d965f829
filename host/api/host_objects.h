/* Objects: allocation, freeing, calling methods by name, clients. */
#ifndef HOST_OBJECTS_H
#define HOST_OBJECTS_H

#include "host_types.h"

HOST_BEGIN_C

/* A new instance of c, every byte zero but the header, which the host fills
   in; null when memory runs out. Counted by the host's allocation counter.
   For a class flagged CLASS_FLAG_NEWDICTIONARY the "default" of each
   attribute is then applied through its setter. */
HOST_API void *object_alloc(t_class *c);

/* Frees an instance: the class's destructor runs first, then the host
   releases the instance's outlets and inlets, then every attached client
   gets "notify" with the message "free", then the memory goes (later, when
   the host is still delivering to it). A null pointer is ignored; freeing
   again from the object's own destructor or notifications does nothing; a
   pointer that is not a live object of this host (freed already, or never
   made here) is refused with MAX_ERR_INVALID_PTR and the console error
   object_free: not a live object; an attribute that a class owns is
   refused with MAX_ERR_GENERIC. Lists, clocks, proxies, attributes and
   patchers are objects and are freed this way too. */
HOST_API t_max_err object_free(void *x);
HOST_API void freeobject(t_object *x); /* same as object_free */

/* Makes an instance of the class named classname in name_space through its
   constructor, with the atoms as its arguments; null when there is no such
   class or the constructor gives none. */
HOST_API void *object_new_typed(t_symbol *name_space, t_symbol *classname, long argc, t_atom *argv);

/* Calls the method registered for s, A_CANT included, with up to eight
   pointer-sized arguments passed as they are (integers as t_atom_long cast to
   void *); gives back what an A_CANT method returns (null for other forms).
   Other forms are called through their own C types: an A_GIMME method with
   (x, s, argc, argv) taken from the first two arguments; A_LONG arguments
   from the integers; A_FLOAT ones from the integers converted; A_SYM ones
   from the pointers. Without a method, nothing is called and null is given
   back. Attribute objects answer "setmethod" and "gettype" here (see
   host_attributes.h).

   object_method is a macro over object_method_n, which is told how many
   arguments follow s, so that the host never reads an argument the caller
   did not pass. At most eight may follow. */
HOST_API void *object_method_n(long nargs, void *x, t_symbol *s, ...);
#define HOST_NARGS_(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, n, ...) n
#define HOST_NARGS(...) HOST_NARGS_(__VA_ARGS__, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define object_method(...) object_method_n(HOST_NARGS(__VA_ARGS__) - 2, __VA_ARGS__)

/* Sends the message s with atoms, dispatched as a message at inlet 0
   (host_classes.h), except that A_CANT methods are also found (and called
   with the atoms as pointer-sized arguments: longs as integers, floats
   truncated, symbols and objects as pointers). With rv not null it receives
   an A_CANT method's non-null result as an object atom, and is A_NOTHING
   otherwise. MAX_ERR_GENERIC when nothing takes the message. */
HOST_API t_max_err object_method_typed(void *x, t_symbol *s, long ac, t_atom *av, t_atom *rv);

/* Parses text into atoms (atom_setparse) and sends them as s, as above. */
HOST_API t_max_err object_method_parse(void *x, t_symbol *s, const char *text, t_atom *rv);

/* The class of an object and its name. */
HOST_API t_class *object_class(const void *x);
HOST_API t_symbol *object_classname(const void *x);

/* Whether x points at a live object made by this host. */
HOST_API int object_isvalid(const void *x);

/* Clients: after attaching, client gets its "notify" method called as
     t_max_err notify(void *client, t_symbol *sender_name,
                      t_symbol *msg, void *sender, void *data)
   for every notification that x sends, "free" among them; sender_name is the
   name x is registered under, which attaching gives it ("u" and a number, in
   the name space given). A client attached twice is notified once. Clients
   are notified in the order they attached; a client freed or detached while
   others are notified is not notified afterwards. When a client is freed it
   is detached from everything it was attached to. */
HOST_API t_max_err object_attach_byptr_register(void *client, void *x, t_symbol *name_space);
HOST_API t_max_err object_detach_byptr(void *client, void *x);
HOST_API t_max_err object_notify(void *x, t_symbol *msg, void *data);

HOST_END_C

#endif
