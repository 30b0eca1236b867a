// The maker's splash, the first screen of every run: fitted to the screen height with black
// side bars where the screen is wider, it asks for the sign-in and hands over to the title.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "vorn/framework/Screen.h"

#include <memory>
#include <string>

namespace platform {
class Bitmap;
}

namespace menu {

class DeveloperScreen : public vorn::framework::Screen {
public:
    static inline const std::string DESIGN = "DeveloperScreen_design";
    static inline const std::string SIGN_IN_REQUEST = "Developer trigger sign in";
    static inline const std::string SPLASH_OUT = "Developer splash";
    static inline const std::string FADED_IN = "faded in";
    static inline const std::string FADING_OUT = "fading out";
    static inline const std::string OUT_LABEL = "out";
    // The backdrop's drift once the splash starts fading out.
    static constexpr double SCROLL_SPEED = 5;

    // The nesting flag is ignored: the splash has no in or out slide.
    explicit DeveloperScreen(bool isNesting = true);
    ~DeveloperScreen() override;

    bool isFadingOut() const { return fadingOut; }
    // The side bars inside the design clip, or none on a screen no wider than the design.
    const std::shared_ptr<platform::Bitmap>& leftBar() const { return left; }
    const std::shared_ptr<platform::Bitmap>& rightBar() const { return right; }

    void dispose() override;

private:
    void onFadedIn();
    void onFadingOut();
    void onTap();

    bool fadingOut = false;
    std::shared_ptr<platform::Bitmap> left;
    std::shared_ptr<platform::Bitmap> right;
    platform::ListenerScope clipScope;
    platform::ListenerScope tapScope;
};

} // namespace menu
