/* Graphics, on cairo: image surfaces and drawing contexts. */
#ifndef HOST_GRAPHICS_H
#define HOST_GRAPHICS_H

#include "host_types.h"

HOST_BEGIN_C

/* Opaque, as in the SDK: in C++ the types are the structures of these names. */
#ifdef __cplusplus
struct t_jsurface;
struct t_jgraphics;
#else
typedef struct _jsurface t_jsurface;
typedef struct _jgraphics t_jgraphics;
#endif

/* The PNG resources/NAME.png of the bundle that module names (the reference
   passed to its ext_main); null when it cannot be read. Never released by the
   host before the process ends. */
HOST_API t_jsurface *jgraphics_image_surface_create_from_resource(const void *moduleRef,
                                                                  const char *resname);
HOST_API int jgraphics_image_surface_get_width(t_jsurface *s);  /* 0 for null */
HOST_API int jgraphics_image_surface_get_height(t_jsurface *s); /* 0 for null */
HOST_API void jgraphics_surface_destroy(t_jsurface *s);
/* Draws src of the surface scaled into dst, without rotation. */
HOST_API void jgraphics_image_surface_draw(t_jgraphics *g, t_jsurface *s, t_rect src, t_rect dst);
/* Drawing with a context: a colour, a rectangle path, and filling it. */
HOST_API void jgraphics_set_source_rgba(t_jgraphics *g, double r, double gr, double b, double a);
HOST_API void jgraphics_rectangle(t_jgraphics *g, double x, double y, double w, double h);
HOST_API void jgraphics_fill(t_jgraphics *g);

HOST_END_C

#endif
