// SDL's answers to the device's requests.
#include "platform/backend/sdldevice/SdlDeviceHooks.h"

#include "platform/device/Device.h"
#include "platform/trace/Trace.h"

#include <SDL.h>

namespace platform {

void installSdlDeviceHooks(Device& device) {
    device.setOpenLinkHook([](const std::string& address) {
        // SDL_OpenURL gives 0 on success, so any other result is traced with SDL's error text and
        // reported as false.
        if (SDL_OpenURL(address.c_str()) != 0) {
            trace("Link could not be opened:", address, SDL_GetError());
            return false;
        }
        return true;
    });
    device.setQuitHook([] {
        // SDL_PushEvent copies the event into its queue, so this local may end with the call.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
}

} // namespace platform
