/* Classes, methods, name spaces, and how a message finds its method. */
#ifndef HOST_CLASSES_H
#define HOST_CLASSES_H

#include "host_types.h"

HOST_BEGIN_C

/* A class named name whose instances are size bytes, beginning with a
   t_object. The constructor's argument codes are type and those after it,
   ended by 0 (type is a long rather than a short: reading the codes after a
   promoted parameter would be undefined). With A_GIMME the constructor is
   called as

       void *mnew(t_symbol *classname, long argc, t_atom *argv)

   and returns the instance or null (no object); without codes as
   void *mnew(void); with typed codes (as class_addmethod's) with those
   arguments alone. mfree, when not null, is the destructor,
   void mfree(void *x), called by object_free before the host releases the
   instance. mmenu is unused. A size smaller than t_object, or A_CANT, is
   refused (null, with a console error). */
HOST_API t_class *class_new(const char *name, method mnew, method mfree, long size, method mmenu,
                            long type, ...);

/* Adds method m for selector name; the argument codes follow, ended by 0.
   Supported forms, and the C arguments the host calls them with:
     (none)       void m(void *x)
     A_GIMME      void m(void *x, t_symbol *sel, long argc, t_atom *argv)
     A_LONG       void m(void *x, t_atom_long v)      (A_DEFLONG: 0 if absent)
     A_FLOAT      void m(void *x, double v)           (A_DEFFLOAT: 0 if absent)
     A_SYM        void m(void *x, t_symbol *s)        (A_DEFSYM: "" if absent)
     A_CANT       called only by the host and by object_method, with the C
                  arguments its caller passes (see object_method).
   Typed forms may hold up to four of A_LONG, A_FLOAT, A_SYM, A_DEFLONG,
   A_DEFFLOAT, A_DEFSYM (called with those C types in order); A_GIMMEBACK is
   taken as A_GIMME. Another form (a fifth typed argument, A_GIMME or A_CANT
   beside others) is refused with MAX_ERR_GENERIC and a console error.
   The selector "anything" with A_GIMME takes every message that no other
   method takes. Adding a selector twice replaces the method. */
HOST_API t_max_err class_addmethod(t_class *c, method m, const char *name, ...);

/* Enters the class in name space "box" (users make it by name in a box) or
   "nobox" (made only by object_new_typed or directly). A class name may stand
   once in each name space: a second class of the same name is refused with
   MAX_ERR_DUPLICATE. */
HOST_API t_max_err class_register(t_symbol *name_space, t_class *c);

/* The class registered under name in a name space, or null. */
HOST_API t_class *class_findbyname(t_symbol *name_space, t_symbol *classname);

HOST_API t_symbol *class_nameget(t_class *c);
HOST_API long class_flags(t_class *c);
HOST_API void class_setflags(t_class *c, long flags); /* adds flags (CLASS_FLAG_*) */

/* The method a class holds for a selector, or null. A_CANT methods included. */
HOST_API method class_getmethod(t_class *c, t_symbol *selector);

/* Delivery of a message to an object, as a patch cord or the runner does it.
   The selector decides, in this order:

   1. "int" (one long atom): the "int" method; else the "float" method with the
      value as a float; else "list" with the one atom; else "anything".
   2. "float" (one float atom): the "float" method; else the "int" method with
      the value truncated; else "list" with the one atom; else "anything".
   3. "list": the "list" method; else "anything" with the selector "list".
   4. "bang": the "bang" method; else "anything".
   5. Any other selector: its method, unless that method is A_CANT; else, when
      the class has an attribute of that name, the attribute is set from the
      atoms through its setter; else, for "getNAME" where NAME is an
      attribute, nothing (the answer would leave a dump outlet, which no
      class here has); else "anything" with the selector.
   6. Nothing takes it: the console shows the error
      doesn't understand "SELECTOR", tagged with the object.

   "anything" takes a message only when it is A_GIMME; a method reached by a
   fallback gets the selector of the method (an A_GIMME "list" method gets
   "list" for a single int), "anything" gets the message's own selector.
   Typed methods take the atoms they declare, converting int and float into
   each other; missing A_DEF* arguments are 0 or "", surplus atoms are ignored.
   A message that lacks a required typed argument, or has a symbol where a
   number is declared (or the reverse), is refused with the console error
   bad arguments for message "SELECTOR", tagged with the object.
   inlet is the number of the inlet it arrives at (0 is the leftmost); while
   the method runs, proxy_getinlet gives it. An inlet the object does not have
   gives the console error no inlet N for "SELECTOR". A delivery nested 1000
   deep (a feedback loop) stops the whole chain that the outermost delivery
   or outlet call set off: one console error, tagged with the object it was
   for, stack overflow: "SELECTOR" nested 1000 deep, the chain stops here,
   and nothing more is delivered or sent until that outermost call has
   returned. A freed object receives nothing, and a
   method may free its own object or any other: the host keeps the memory of
   an object it is delivering to until the delivery returns. A null selector
   is the empty symbol. */
HOST_API void object_deliver(t_object *x, long inlet, t_symbol *selector, long argc,
                             const t_atom *argv);

HOST_END_C

#endif
