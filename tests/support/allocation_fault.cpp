#include "allocation_fault.hpp"

#include "host_testing.h"

namespace support {

namespace {
t_host_memory_stats stats() {
    t_host_memory_stats s{};
    host_memory_stats(&s);
    return s;
}
} // namespace

AllocationFault::AllocationFault(long nth, bool persistent) : nth_(nth), persistent_(persistent) {
    failed_at_start_ = stats().failed_allocations;
    resume();
}

AllocationFault::~AllocationFault() {
    pause();
}

void AllocationFault::resume() {
    if (running_)
        return;
    total_mark_ = stats().total_allocations;
    long remaining = nth_ - attempts_;
    if (nth_ > 0 && persistent_ && remaining < 1)
        remaining = 1; // past the nth: every one fails
    host_memory_fail_nth(nth_ > 0 && remaining > 0 ? remaining : 0, persistent_);
    running_ = true;
}

void AllocationFault::pause() {
    if (!running_)
        return;
    attempts_ += stats().total_allocations - total_mark_;
    host_memory_fail_nth(0, 0);
    running_ = false;
}

bool AllocationFault::fired() const {
    return stats().failed_allocations > failed_at_start_;
}

long AllocationFault::attempts() const {
    if (!running_)
        return attempts_;
    return attempts_ + stats().total_allocations - total_mark_;
}

long fail_each_allocation(const std::function<long(long nth)> &run, long stride,
                          const std::function<bool()> &stop) {
    long total = run(0);
    if (stride < 1)
        stride = 1;
    for (long nth = 1; nth <= total && !(stop && stop()); nth += stride)
        run(nth);
    return total;
}

} // namespace support
