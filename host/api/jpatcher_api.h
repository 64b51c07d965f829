/* Patchers, boxes and displays, under the SDK's header name. */
#ifndef HOST_JPATCHER_API_H
#define HOST_JPATCHER_API_H

#include "host_types.h"
#include "host_dictionary.h"
#include "host_patcher.h"

#endif
