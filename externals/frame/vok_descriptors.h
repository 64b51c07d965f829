/* The shared frame of vok.descriptors: the start-up every external runs from
   its main, and the "dblclick" method it gives the external's class.

   Call vok_descriptors_init right after class_new and before adding the
   class's own methods and before class_register:

     HOST_BUNDLE_MAIN(vok_fund_main);
     int vok_fund_main(void *module) {
         t_class *c = class_new("vok.fund", ...);
         vok_descriptors_init(c, module);
         ...
         class_register(gensym("box"), c);
         return 0;
     }

   Every bundle compiles its own copy of the frame, so these globals are
   per bundle; the bundles meet only through the host (the symbol
   "vok_descriptors_post_string" and the splash classes). */
#ifndef VOK_DESCRIPTORS_H
#define VOK_DESCRIPTORS_H

#include "host_api.h"

HOST_BEGIN_C

/* The library's version, shown in the splash window. */
#define VOK_DESCRIPTORS_VERSION "v1.0b5"

/* The host's table of predefined symbols, set by common_symbols_init. */
extern t_common_symbols_table *_common_symbols;

/* Fetches the host's table of predefined symbols into _common_symbols. */
void common_symbols_init(void);

/* The library's start-up: loads this bundle's splash image, adds "dblclick"
   (A_CANT) to c, and in the first external of a run of the host registers
   the splash classes and opens the splash window. Posts nothing. */
void vok_descriptors_init(t_class *c, void *module);

/* The "dblclick" method: shows the splash window (x is not read). */
void vok_descriptors_postversion(t_object *x);

HOST_END_C

#endif
