// Connects the device's link and quit requests to SDL (the browser, the event loop).
#pragma once

namespace platform {

class Device;

// Opening a link goes to SDL_OpenURL; quitting posts SDL's quit event, which ends the window
// loop after the current frame.
void installSdlDeviceHooks(Device& device);

} // namespace platform
