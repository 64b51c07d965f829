/* Classes, methods, name spaces, and how a message finds its method. */
#ifndef HOST_CLASSES_H
#define HOST_CLASSES_H

#include "host_types.h"
#include "host_symbols.h"

HOST_BEGIN_C

/* A class named name whose instances are size bytes, beginning with a
   t_object. The constructor's argument codes are type and those after it,
   ended by 0. With A_GIMME the constructor is called as

       void *mnew(t_symbol *classname, long argc, t_atom *argv)

   and returns the instance or null (no object); without codes as
   void *mnew(void); with typed codes (as class_addmethod's) with those
   arguments alone. mfree, when not null, is the destructor,
   void mfree(void *x), called by object_free before the host releases the
   instance. mmenu is unused. A size smaller than t_object, or A_CANT, is
   refused (null, with a console error). */
HOST_API t_class *class_new(const char *name, const method mnew, const method mfree, long size,
                            const method mmenu, short type, ...);

/* Adds method m for selector name; the argument codes follow, ended by 0.
   Supported forms, and the C arguments the host calls them with:
     (none)       void m(void *x)
     A_GIMME      void m(void *x, t_symbol *sel, long argc, t_atom *argv)
     A_LONG       void m(void *x, t_atom_long v)      (A_DEFLONG: 0 if absent)
     A_FLOAT      void m(void *x, double v)           (A_DEFFLOAT: 0 if absent)
     A_SYM        void m(void *x, t_symbol *s)        (A_DEFSYM: "" if absent)
     A_CANT       called only by the host and by object_method, with eight
                  pointer-sized arguments (see object_method).
   Typed forms may hold up to four of A_LONG, A_FLOAT, A_SYM, A_DEFLONG,
   A_DEFFLOAT, A_DEFSYM (called with those C types in order); A_GIMMEBACK is
   taken as A_GIMME. Another form (a fifth typed argument, A_GIMME or A_CANT
   beside others) is refused with MAX_ERR_GENERIC and a console error.
   The selector "anything" with A_GIMME takes every message that no other
   method takes. Adding a selector twice replaces the method. */
HOST_API t_max_err class_addmethod(t_class *c, const method m, const char *name, ...);

/* The two name spaces, as the SDK names them. */
#define CLASS_BOX gensym("box")
#define CLASS_NOBOX gensym("nobox")

/* Enters the class in name space "box" (users make it by name in a box) or
   "nobox" (made only by object_new_typed or directly). A class name may stand
   once in each name space: a second class of the same name is refused with
   MAX_ERR_DUPLICATE. */
HOST_API t_max_err class_register(t_symbol *name_space, t_class *c);

/* The class registered under name in a name space, or null. */
HOST_API t_class *class_findbyname(t_symbol *name_space, t_symbol *classname);

HOST_API t_symbol *class_nameget(t_class *c);

HOST_END_C

#endif
