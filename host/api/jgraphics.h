/* Graphics, under the SDK's header name. */
#ifndef HOST_JGRAPHICS_H
#define HOST_JGRAPHICS_H

#include "jpatcher_api.h"
#include "host_graphics.h"

#endif
