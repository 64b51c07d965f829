/* The host API: everything a bundle may call. */
#ifndef HOST_API_H
#define HOST_API_H

#include "host_types.h"
#include "host_symbols.h"
#include "host_atoms.h"
#include "host_memory.h"
#include "host_classes.h"
#include "host_objects.h"
#include "host_attributes.h"
#include "host_inlets.h"
#include "host_console.h"
#include "host_linklist.h"
#include "host_scheduler.h"
#include "host_dictionary.h"
#include "host_patcher.h"
#include "host_graphics.h"

#endif
