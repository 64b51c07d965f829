/* The host's table of predefined symbols, under the SDK's header name. Each
   bundle defines _common_symbols and common_symbols_init itself (the SDK's
   examples compile them in); common_symbols_gettable is the host's. */
#ifndef HOST_COMMONSYMS_H
#define HOST_COMMONSYMS_H

#include "host_symbols.h"

HOST_BEGIN_C

/* The symbols this host predefines: a part of Max's table, under Max's field
   names. It lives as long as the process. */
typedef struct _common_symbols_table {
    t_symbol *s_nothing;  /* "" */
    t_symbol *s_bang;     /* "bang" */
    t_symbol *s_int;      /* "int" */
    t_symbol *s_float;    /* "float" */
    t_symbol *s_list;     /* "list" */
    t_symbol *s_anything; /* "anything" */
    t_symbol *s_symbol;   /* "symbol" */
    t_symbol *s_long;     /* "long" */
    t_symbol *s_float64;  /* "float64" */
    t_symbol *s_atom;     /* "atom" */
    t_symbol *s_box;      /* "box" */
    t_symbol *s_nobox;    /* "nobox" */
    t_symbol *s_free;     /* "free" */
    t_symbol *s_notify;   /* "notify" */
    t_symbol *s_assist;   /* "assist" */
    t_symbol *s_dblclick; /* "dblclick" */
    t_symbol *s_paint;    /* "paint" */
    t_symbol *s_vis;      /* "vis" */
    t_symbol *s_default;  /* "default" */
    t_symbol *s_label;    /* "label" */
    t_symbol *s_style;    /* "style" */
} t_common_symbols_table;

extern t_common_symbols_table *_common_symbols;

/* Sets _common_symbols from common_symbols_gettable. */
void common_symbols_init(void);
HOST_API t_common_symbols_table *common_symbols_gettable(void);

HOST_END_C

#endif
