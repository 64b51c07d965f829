/* Attributes: named values of an object bound to a field of its structure,
   read by the host, set through a setter, clipped by filters, described by
   attributes of their own (style, label, enumvals, default). */
#ifndef HOST_ATTRIBUTES_H
#define HOST_ATTRIBUTES_H

#include "host_types.h"

HOST_BEGIN_C

/* Accessors that a class may install in place of the host's own:
     t_max_err set(void *x, t_object *attr, long argc, t_atom *argv)
     t_max_err get(void *x, t_object *attr, long *argc, t_atom **argv)
   The getter sets *argc and, when *argv is null, allocates *argv with
   sysmem_newptr (the caller frees it). */

/* A new attribute bound to the field at offset bytes into the instance.
   Types and the field each binds to, as in Max:
     "long"       long         (8 bytes here and on macOS, 4 on Windows)
     "int32"      t_int32
     "atom_long"  t_atom_long
     "float32"    float
     "float64"    double
     "symbol"     t_symbol *
     "atom"       t_atom
     "object"     a pointer
   A null getter or setter means the host's own. The host's setter stores the
   first atom, converted to the type and passed through the attribute's
   filters; it does nothing without atoms. The host's getter reads the field.
   "float32" and "float64" values are clipped as doubles; integer values are
   clipped, then saturated into the range of their field; "symbol" takes the
   symbol of a symbol atom (the empty symbol for others), "atom" the atom as
   it is, "object" an object atom's pointer (null for others).
   The attribute is an object (free it with object_free unless it was added
   to a class, which then owns it). flags are kept and otherwise unused.
   An unknown type gives null with a console error. */
HOST_API t_object *attr_offset_new(const char *name, const t_symbol *type, long flags,
                                   const method mget, const method mset, long offset);

/* Gives the attribute to the class. Refused: an attribute already in a class
   (MAX_ERR_GENERIC), a second attribute of the same name (MAX_ERR_DUPLICATE),
   and a field that lies beyond an instance of the class (MAX_ERR_GENERIC). */
HOST_API t_max_err class_addattr(t_class *c, t_object *attr);
/* The attribute object of the class's attribute attrname, or null. */
HOST_API void *class_attr_get(t_class *x, t_symbol *attrname);

/* Attributes of attributes, kept as metadata ("style", "label", "enumvals",
   "default", "save", ...): each is a list of atoms. _parse parses text into
   the atoms; _format builds them from a format of letters, one argument each:
   's' t_symbol *, 'l' or 'i' t_atom_long, 'f' or 'd' double. With _parse, type
   "symbol" keeps the whole text as one symbol (surrounding quotes removed:
   a label "Distance Type" is one symbol), the integer types ("long",
   "int32", "atom_long"), "float32" and "float64" convert the numbers of the
   text, other types keep the atoms as parsed.
   Setting an attribute of an attribute again replaces it. A "default" is
   applied to new instances only in classes flagged CLASS_FLAG_NEWDICTIONARY,
   before their constructor's attr_args_process. */
HOST_API t_max_err class_attr_addattr_parse(t_class *c, const char *attrname, const char *attrname2,
                                            t_symbol *type, long flags, const char *parsestr);
HOST_API t_max_err class_attr_addattr_format(t_class *c, const char *attrname,
                                             const char *attrname2, const t_symbol *type,
                                             long flags, const char *fmt, ...);

/* A clip filter: values below min (when usemin) become min, above max (when
   usemax) become max, before the host's setter stores them. Filters apply to
   the host's own setter only; a class's setter sees the atoms as sent. */
HOST_API t_max_err attr_addfilter_clip(void *x, double min, double max, long usemin, long usemax);

/* The attribute object answers these through object_method:
     object_method(attr, gensym("setmethod"), gensym("set"), fn)  installs the setter
     object_method(attr, gensym("setmethod"), gensym("get"), fn)  installs the getter
                                                   (null: the host's own)
     object_method(attr, gensym("gettype"))        gives its type symbol     */

/* Per-instance setting and reading, through the setter and the getter.
   object_attr_getvalueof allocates *argv (free it with sysmem_freeptr) when
   it is null or *argc is below the number of atoms. The message NAME value...
   sets attribute NAME the same way; "getNAME" queries it, and since no class
   here has a dump outlet nothing is sent. */
HOST_API t_max_err object_attr_setvalueof(void *x, t_symbol *s, long argc, t_atom *argv);
HOST_API t_max_err object_attr_getvalueof(void *x, t_symbol *s, long *argc, t_atom **argv);
HOST_API t_max_err object_attr_setlong(void *x, t_symbol *s, t_atom_long v);
HOST_API t_max_err object_attr_setfloat(void *x, t_symbol *s, t_atom_float v);
HOST_API t_max_err object_attr_setsym(void *x, t_symbol *s, t_symbol *v);
HOST_API t_atom_long object_attr_getlong(void *x, t_symbol *s);
HOST_API t_atom_float object_attr_getfloat(void *x, t_symbol *s);

/* The names of x's attributes in the order they were added to its class:
   *argc their number and *argv a block the host allocates (free it with
   sysmem_freeptr; null when there are none). Host programs use it to list
   an object's attributes (the runner's "attrs"). */
HOST_API t_max_err object_attr_getnames(void *x, long *argc, t_symbol ***argv);

/* Greys an attribute of one instance out in the inspector (way 1) or
   enables it again (way 0); the value stays settable by message. */
HOST_API t_max_err object_attr_setdisabled(t_object *o, t_symbol *attrname, long way);
HOST_API t_ptr_int object_attr_getdisabled(t_object *o, t_symbol *attrname);

/* Box arguments: the index of the first word that begins with '@' (ac when
   there is none). "foo bar 3.0 @mode 6" gives 3. */
HOST_API long attr_args_offset(short ac, t_atom *av);

/* Applies each "@name value..." of the arguments, in the order they stand,
   through the attribute's setter; words before the first @name are ignored.
   An @name that the class has no attribute for is reported on the console,
   tagged with the object, as unknown attribute "NAME", and skipped with its
   values. An @name without values calls the setter with no atoms. */
HOST_API void attr_args_process(void *x, short ac, t_atom *av);

HOST_END_C

#endif
