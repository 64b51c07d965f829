// The vok.dist harness's patch mode: several vok.dist boxes cabled together,
// loops among them (so that feedback runs through many levels), a larger
// pool of keys, and boxes freed while cabled, between messages or in the
// middle of one's output. What it checks can be seen from outside, whatever
// the store's layout: see dist_patch.cpp.
#ifndef FUZZ_DIST_PATCH_HPP
#define FUZZ_DIST_PATCH_HPP

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The first byte of an input that asks for the patch mode (and above).
constexpr uint8_t PATCH_MODE = 0xF0;

void run_dist_patch(const uint8_t *data, size_t size);

} // namespace fuzz

#endif
