// The three things a pointer does, as backends and input scripts report them.
#pragma once

namespace platform {

enum class PointerKind { Down, Move, Up };

} // namespace platform
