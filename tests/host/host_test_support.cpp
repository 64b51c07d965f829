#include "host_test_support.hpp"

namespace hosttest {

std::vector<std::string> &arrivals = support::arrivals();

std::string unique_name(const std::string &base) {
    static long n = 0;
    return base + "." + std::to_string(++n);
}

} // namespace hosttest
