// Version stamps for cached rendering. Every stamp comes from one process-wide counter, so a
// stamp never repeats: an object whose look depends on several parts (a Bitmap and its
// BitmapData) can take the largest of their stamps and still see every change.
#pragma once

#include <cstdint>

namespace platform {

std::uint64_t nextLookVersion();

} // namespace platform
