/* Dictionaries: keyed lists of atoms, used to build boxes and patchers. */
#ifndef HOST_DICTIONARY_H
#define HOST_DICTIONARY_H

#include "host_types.h"

HOST_BEGIN_C

typedef struct _dictionary t_dictionary; /* an object: free with object_free */

HOST_API t_dictionary *dictionary_new(void);
/* Sets key to the atoms (copied), replacing what it held. */
HOST_API t_max_err dictionary_appendatoms(t_dictionary *d, t_symbol *key, long argc, t_atom *argv);
/* The atoms of key (owned by the dictionary) into *argv and their number into
 *argc; MAX_ERR_GENERIC, 0 and null when the key is absent. */
HOST_API t_max_err dictionary_getatoms(const t_dictionary *d, t_symbol *key, long *argc,
                                       t_atom **argv);
/* 1 when d has key, else 0. */
HOST_API long dictionary_hasentry(const t_dictionary *d, t_symbol *key);
HOST_API t_atom_long dictionary_getentrycount(const t_dictionary *d);

/* Fills d from "@key values..." atoms, each key with the atoms up to the next
   @word; words before the first @key are ignored. */
HOST_API void attr_args_dictionary(t_dictionary *x, short ac, t_atom *av);

/* The dictionary among a constructor's arguments (an object atom holding a
   dictionary), or null. */
HOST_API t_dictionary *object_dictionaryarg(long ac, t_atom *av);

/* Sets every attribute of x that d has a key for, through the setters, in
   the order of d's keys; keys that name no attribute are ignored. */
HOST_API void attr_dictionary_process(void *x, t_dictionary *d);

HOST_END_C

#endif
