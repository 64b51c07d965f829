/* Basic types of the host API: symbols, atoms, objects, classes, methods,
   error codes and geometry. Every other host header builds on this one. */
#ifndef HOST_TYPES_H
#define HOST_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define HOST_BEGIN_C extern "C" {
#define HOST_END_C }
#else
#define HOST_BEGIN_C
#define HOST_END_C
#endif

/* Functions of the host library that bundles and host programs call. */
#define HOST_API __attribute__((visibility("default")))

/* The entry point of a bundle is its exported C symbol "main", called once
   with the bundle's module reference. C++ keeps the name main for programs
   (and clang refuses other signatures for it), so a bundle declares its entry
   with this macro: the function gets a C++ name of its own and the link name
   "main", the only symbol the bundle exports.

     HOST_BUNDLE_MAIN(vok_dist_main);
     int vok_dist_main(void *module) { ... return 0; }                      */
#ifdef __cplusplus
#define HOST_BUNDLE_MAIN(fn)                                                                       \
    extern "C" __attribute__((visibility("default"))) int fn(void *module) __asm__("main")
#else
#define HOST_BUNDLE_MAIN(fn)                                                                       \
    __attribute__((visibility("default"))) int fn(void *module) __asm__("main")
#endif

HOST_BEGIN_C

typedef int64_t t_atom_long; /* an int atom: 64 bits */
typedef float t_atom_float;  /* a float atom: single precision */
typedef int32_t t_int32;
typedef t_atom_long t_max_err;
typedef void *t_ptr;

/* Error codes. */
enum {
    MAX_ERR_NONE = 0,
    MAX_ERR_GENERIC = -1,
    MAX_ERR_INVALID_PTR = -2,
    MAX_ERR_DUPLICATE = -3,
    MAX_ERR_OUT_OF_MEM = -4
};

/* Argument codes, for atoms and for the arguments of methods. */
typedef enum {
    A_NOTHING = 0,
    A_LONG = 1,
    A_FLOAT = 2,
    A_SYM = 3,
    A_OBJ = 4,
    A_DEFLONG = 5,
    A_DEFFLOAT = 6,
    A_DEFSYM = 7,
    A_GIMME = 8,
    A_CANT = 9,
    A_SEMI = 10,
    A_COMMA = 11,
    A_DOLLAR = 12,
    A_DOLLSYM = 13,
    A_GIMMEBACK = 14
} e_max_atomtypes;

/* Help text requests ("assist"): the buffer holds ASSIST_MAX_STRING_LEN bytes. */
enum { ASSIST_INLET = 1, ASSIST_OUTLET = 2 };
#define ASSIST_MAX_STRING_LEN 500

/* Class flags. */
enum { CLASS_FLAG_BOX = 1, CLASS_FLAG_POLYGLOT = 2, CLASS_FLAG_NEWDICTIONARY = 4 };

struct object;
struct host_object;
struct host_class;
struct outlet;

/* One symbol per text for the whole process, shared by every bundle; two
   symbols are equal exactly when they are the same pointer. s_thing is the
   bound-object slot, free for the program to read and write. */
typedef struct symbol {
    const char *s_name;
    struct object *s_thing;
} t_symbol;

union word {
    t_atom_long w_long;
    t_atom_float w_float;
    t_symbol *w_sym;
    struct object *w_obj;
};

typedef struct atom {
    short a_type; /* A_NOTHING, A_LONG, A_FLOAT, A_SYM or A_OBJ */
    union word a_w;
} t_atom;

/* The object header: the first member of every object structure. The host
   fills it in when it allocates the instance. o_outlet is the leftmost outlet,
   the head of the object's outlets from left to right (outlet_next walks on);
   the rest is the host's own. */
typedef struct object {
    struct host_class *o_class;
    struct outlet *o_outlet;
    struct host_object *o_host;
    uint64_t o_magic;
} t_object;

typedef struct host_class t_class;
typedef struct outlet t_outlet;

/* A method as a class stores it. The host calls it with the argument list
   that its registration declares; programs cast their procedures to it. */
typedef void *(*method)(void *, ...);

/* A procedure as a method: the cast goes through the plain function type, so
   that the compiler takes the change of signature as meant. */
#define HOST_METHOD(fn) ((method)(void (*)(void))(fn))

/* Geometry, in pixels (doubles). */
typedef struct rect {
    double x, y, width, height;
} t_rect;

typedef struct pt {
    double x, y;
} t_pt;

HOST_END_C

#endif
