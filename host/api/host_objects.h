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
HOST_API void freeobject(void *op); /* same as object_free */

/* Makes an instance of the class named classname in name_space through its
   constructor, with the atoms as its arguments; null when there is no such
   class or the constructor gives none. */
HOST_API void *object_new_typed(t_symbol *name_space, t_symbol *classname, long ac, t_atom *av);

/* Calls the method registered for s, A_CANT included, and gives back what
   an A_CANT method returns (null for other forms, and when x has no method
   for s: nothing is called then).

   As in Max for 64-bit code, object_method is a macro: it hands
   object_method_imp the object, the selector and eight more pointer-sized
   words, the arguments given (each converted to a pointer-sized integer, so
   that narrower integers are widened) and zeros after them. So the host
   reads exactly the ten words every call passes, never an argument that was
   not given. At most eight arguments may follow s. The words reach the
   method by its registered form:
     A_CANT       m(x, p1, ..., p8): all eight words, as they are
     A_GIMME      m(x, s, (long)p1, (t_atom *)p2)
     A_LONG, ...  one word each, in order: integers for A_LONG, integers
                  converted for A_FLOAT, symbols for A_SYM (null: "")
     (none)       m(x)
   Attribute objects answer "setmethod" and "gettype" here (see
   host_attributes.h).

   object_method itself, the variadic function, is reached only by a call
   that bypasses the macro ((object_method)(x, s, ...) or a pointer to it).
   It reads as many arguments as the registered form takes (none, two for
   A_GIMME, one per typed argument); an A_CANT method, whose arguments it
   cannot count, is not called: it posts the console error
   object_method: "SELECTOR" takes uncounted arguments and gives null. */
HOST_API void *object_method(void *x, t_symbol *s, ...);
HOST_API void *object_method_imp(void *x, void *sym, void *p1, void *p2, void *p3, void *p4,
                                 void *p5, void *p6, void *p7, void *p8);

#define HOST_ARGS_COUNT_(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, n, ...) n
#define HOST_ARGS_COUNT(...) HOST_ARGS_COUNT_(__VA_ARGS__, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define HOST_ARGS_JOIN_(a, b) a##b
#define HOST_ARGS_JOIN(a, b) HOST_ARGS_JOIN_(a, b)
#define HOST_WORD(p) ((void *)(t_ptr_int)(p))
#define HOST_NOWORD ((void *)(t_ptr_int)0)
#define HOST_WORDS_2(a, b)                                                                         \
    HOST_WORD(a), HOST_WORD(b), HOST_NOWORD, HOST_NOWORD, HOST_NOWORD, HOST_NOWORD, HOST_NOWORD,   \
        HOST_NOWORD, HOST_NOWORD, HOST_NOWORD
#define HOST_WORDS_3(a, b, c)                                                                      \
    HOST_WORD(a), HOST_WORD(b), HOST_WORD(c), HOST_NOWORD, HOST_NOWORD, HOST_NOWORD, HOST_NOWORD,  \
        HOST_NOWORD, HOST_NOWORD, HOST_NOWORD
#define HOST_WORDS_4(a, b, c, d)                                                                   \
    HOST_WORD(a), HOST_WORD(b), HOST_WORD(c), HOST_WORD(d), HOST_NOWORD, HOST_NOWORD, HOST_NOWORD, \
        HOST_NOWORD, HOST_NOWORD, HOST_NOWORD
#define HOST_WORDS_5(a, b, c, d, e)                                                                \
    HOST_WORD(a), HOST_WORD(b), HOST_WORD(c), HOST_WORD(d), HOST_WORD(e), HOST_NOWORD,             \
        HOST_NOWORD, HOST_NOWORD, HOST_NOWORD, HOST_NOWORD
#define HOST_WORDS_6(a, b, c, d, e, f)                                                             \
    HOST_WORD(a), HOST_WORD(b), HOST_WORD(c), HOST_WORD(d), HOST_WORD(e), HOST_WORD(f),            \
        HOST_NOWORD, HOST_NOWORD, HOST_NOWORD, HOST_NOWORD
#define HOST_WORDS_7(a, b, c, d, e, f, g)                                                          \
    HOST_WORD(a), HOST_WORD(b), HOST_WORD(c), HOST_WORD(d), HOST_WORD(e), HOST_WORD(f),            \
        HOST_WORD(g), HOST_NOWORD, HOST_NOWORD, HOST_NOWORD
#define HOST_WORDS_8(a, b, c, d, e, f, g, h)                                                       \
    HOST_WORD(a), HOST_WORD(b), HOST_WORD(c), HOST_WORD(d), HOST_WORD(e), HOST_WORD(f),            \
        HOST_WORD(g), HOST_WORD(h), HOST_NOWORD, HOST_NOWORD
#define HOST_WORDS_9(a, b, c, d, e, f, g, h, i)                                                    \
    HOST_WORD(a), HOST_WORD(b), HOST_WORD(c), HOST_WORD(d), HOST_WORD(e), HOST_WORD(f),            \
        HOST_WORD(g), HOST_WORD(h), HOST_WORD(i), HOST_NOWORD
#define HOST_WORDS_10(a, b, c, d, e, f, g, h, i, j)                                                \
    HOST_WORD(a), HOST_WORD(b), HOST_WORD(c), HOST_WORD(d), HOST_WORD(e), HOST_WORD(f),            \
        HOST_WORD(g), HOST_WORD(h), HOST_WORD(i), HOST_WORD(j)
#define object_method(...)                                                                         \
    object_method_imp(HOST_ARGS_JOIN(HOST_WORDS_, HOST_ARGS_COUNT(__VA_ARGS__))(__VA_ARGS__))

/* Sends the message s with atoms, dispatched as a message at inlet 0
   (host_control.h), except that A_CANT methods are also found (and called
   with the atoms as pointer-sized arguments: longs as integers, floats
   truncated, symbols and objects as pointers). With rv not null it receives
   an A_CANT method's non-null result as an object atom, and is A_NOTHING
   otherwise. MAX_ERR_GENERIC when nothing takes the message. */
HOST_API t_max_err object_method_typed(void *x, t_symbol *s, long ac, t_atom *av, t_atom *rv);

/* Parses text into atoms (atom_setparse) and sends them as s, as above. */
HOST_API t_max_err object_method_parse(t_object *x, t_symbol *s, const char *parsestr, t_atom *rv);

/* The class of an object and its name; null for what is not a live object. */
HOST_API t_class *object_class(void *x);
HOST_API t_symbol *object_classname(void *x);

/* Clients: after attaching, client gets its "notify" method called as
     t_max_err notify(void *client, t_symbol *sender_name,
                      t_symbol *msg, void *sender, void *data)
   for every notification that x sends, "free" among them; sender_name is the
   name x is registered under, which attaching gives it ("u" and a number, in
   the name space given). A client attached twice is notified once. Clients
   are notified in the order they attached; a client freed or detached while
   others are notified is not notified afterwards. When a client is freed it
   is detached from everything it was attached to. */
HOST_API t_max_err object_attach_byptr_register(void *x, void *object_to_attach,
                                                t_symbol *reg_name_space);
HOST_API t_max_err object_detach_byptr(void *x, void *registeredobject);
HOST_API t_max_err object_notify(void *x, t_symbol *s, void *data);

HOST_END_C

#endif
