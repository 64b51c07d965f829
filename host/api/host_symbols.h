/* Symbols: interned texts, one per text for the whole process. */
#ifndef HOST_SYMBOLS_H
#define HOST_SYMBOLS_H

#include "host_types.h"

HOST_BEGIN_C

/* The symbol of a text, made on first use; never freed. A null text gives the
   empty symbol. */
HOST_API t_symbol *gensym(const char *text);

/* The host's table of predefined symbols. It lives as long as the process. */
typedef struct common_symbols_table {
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

HOST_API t_common_symbols_table *common_symbols_gettable(void);

HOST_END_C

#endif
