/* Symbols: interned texts, one per text for the whole process. */
#ifndef HOST_SYMBOLS_H
#define HOST_SYMBOLS_H

#include "host_types.h"

HOST_BEGIN_C

/* The symbol of a text, made on first use; never freed. A null text gives the
   empty symbol. */
HOST_API t_symbol *gensym(const char *text);

HOST_END_C

#endif
