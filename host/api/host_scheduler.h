/* Scheduling: the main thread's queue, clocks on the scheduler, virtual time.

   The host runs two roles, the main thread (user interface, loading, the
   queue) and the scheduler thread (clocks). Both run on the process's one
   real thread, in turn; every callback knows the role it runs as
   (systhread_ismainthread). Time is virtual: it moves only when the host
   program advances it (host_testing.h, the runner's "wait"). */
#ifndef HOST_SCHEDULER_H
#define HOST_SCHEDULER_H

#include "host_types.h"

HOST_BEGIN_C

/* A deferred function: void fn(void *x, t_symbol *s, short argc, t_atom *argv).
   The atoms are copied. When the object x is freed, its queued calls are
   dropped (and the clocks that would call it are unset): the host never
   hands a freed object to a program. A call that cannot be queued for want
   of memory is dropped with a console error. */
typedef void (*deferred_fn)(void *x, t_symbol *s, short argc, t_atom *argv);

/* As the main thread: runs fn at once. As the scheduler thread: puts it at
   the front of the main thread's queue. Each gives null. */
HOST_API void *defer(void *ob, method fn, t_symbol *sym, short argc, t_atom *argv);
/* Always puts it at the back of the queue. */
HOST_API void *defer_low(void *ob, method fn, t_symbol *sym, short argc, t_atom *argv);
/* As the main thread: runs fn at once. As the scheduler thread: puts it at
   the back of the queue. */
HOST_API void *defer_medium(void *ob, method fn, t_symbol *sym, short argc, t_atom *argv);

/* A clock that calls fn(x) as the scheduler thread when it is due. It is an
   object: free it with object_free (a set clock is unset first). Null when
   memory runs out. */
HOST_API t_clock *clock_new(void *obj, method fn);
/* Sets the clock to fire ms after the current logical time (a negative delay
   is 0); setting a set clock moves it (it fires once). Clocks due at the same
   time fire in the order they were set. */
HOST_API void clock_delay(t_clock *x, long n);
HOST_API void clock_fdelay(t_clock *x, double f);
/* Unsets it; an unset clock is left as it is. */
HOST_API void clock_unset(t_clock *x);

/* Current logical time in whole ms. */
HOST_API long gettime(void);

/* The role the caller runs as: 1 or 0. */
HOST_API short systhread_ismainthread(void);
HOST_API short systhread_istimerthread(void);

HOST_END_C

#endif
