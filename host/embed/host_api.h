/* The whole host API for host programs and tests: what a bundle may call
   (the SDK-named headers of api/) and the controls of host_control.h that
   only host programs use. Bundles include ext.h and its companions instead:
   they cannot reach this folder. */
#ifndef HOST_API_H
#define HOST_API_H

#include "ext.h"
#include "jgraphics.h"
#include "host_control.h"

#endif
