/* Classes, objects, attributes and dictionaries, under the SDK's header
   name. */
#ifndef HOST_EXT_OBEX_H
#define HOST_EXT_OBEX_H

#include "host_types.h"
#include "host_classes.h"
#include "host_objects.h"
#include "host_attributes.h"
#include "host_dictionary.h"
#include "host_linklist.h"

#endif
