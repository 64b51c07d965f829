/* The host API under the Max SDK's header names: an external includes ext.h
   (and ext_obex.h, jpatcher_api.h, jgraphics.h, commonsyms.h as the SDK's
   examples do), and the same source builds against the SDK. ext.h brings
   every family but graphics, as the SDK's does. */
#ifndef HOST_EXT_H
#define HOST_EXT_H

#include "host_types.h"
#include "host_symbols.h"
#include "host_atoms.h"
#include "host_memory.h"
#include "host_console.h"
#include "host_inlets.h"
#include "host_linklist.h"
#include "host_scheduler.h"
#include "host_files.h"
#include "commonsyms.h"
#include "ext_obex.h"
#include "jpatcher_api.h"

HOST_BEGIN_C

/* The entry point of a bundle: the host calls it once, as the main thread,
   with the bundle's module reference (which jgraphics_image_surface_
   create_from_resource takes). It is the only name a bundle exports. The
   host still starts a bundle of the older form, int main(void *module),
   when it has no ext_main. */
HOST_API void ext_main(void *r);

HOST_END_C

#endif
