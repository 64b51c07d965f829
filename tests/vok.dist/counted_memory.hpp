// Memory for the host-free store and index when they are tested alone: plain
// malloc, with every block counted and the nth allocation from now made to
// fail (and with persistent every one after it too).
#ifndef TESTS_DIST_COUNTED_MEMORY_HPP
#define TESTS_DIST_COUNTED_MEMORY_HPP

#include <cstddef>
#include <cstdlib>

struct CountedMemory {
    static inline long live = 0;
    static inline long attempts = 0;
    static inline long failed = 0;
    static inline long countdown = 0; // 0: off
    static inline bool persistent = false;
    static inline bool failing = false;

    static void fail_nth(long n, bool keep_failing = false) {
        countdown = n;
        persistent = keep_failing;
        failing = false;
    }
    static bool fails() {
        ++attempts;
        if (failing || (countdown > 0 && --countdown == 0)) {
            failing = persistent;
            ++failed;
            return true;
        }
        return false;
    }
    static void *allocate(size_t bytes) {
        if (fails()) {
            return nullptr;
        }
        ++live;
        return std::malloc(bytes ? bytes : 1);
    }
    static void *resize(void *p, size_t bytes) {
        if (fails()) {
            return nullptr;
        }
        void *q = std::realloc(p, bytes ? bytes : 1);
        if (q && !p) {
            ++live;
        }
        return q;
    }
    static void release(void *p) {
        if (p) {
            --live;
            std::free(p);
        }
    }
};

#endif
