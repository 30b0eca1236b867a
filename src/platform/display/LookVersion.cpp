// The process-wide look stamp counter.
#include "platform/display/LookVersion.h"

namespace platform {

std::uint64_t nextLookVersion() {
    static std::uint64_t counter = 0;
    return ++counter;
}

} // namespace platform
