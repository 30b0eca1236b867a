// The installed render hooks.
#include "platform/display/RenderHooks.h"

namespace platform {

namespace {
RenderHooks* installed = nullptr;
}

void setRenderHooks(RenderHooks* hooks) {
    installed = hooks;
}

RenderHooks* renderHooks() {
    return installed;
}

} // namespace platform
