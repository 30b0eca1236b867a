// A simple button: four other symbols as its up, over, down and hit states.
#pragma once

#include "platform/assets/Symbol.h"

namespace platform {

class ButtonSymbol : public Symbol {
public:
    ButtonSymbol(std::string name, std::string up, std::string over, std::string down,
                 std::string hit)
        : Symbol(std::move(name), Kind::Button), up_(std::move(up)), over_(std::move(over)),
          down_(std::move(down)), hit_(std::move(hit)) {}
    std::vector<std::string> references() const override;

protected:
    std::shared_ptr<DisplayObject> build(AssetLibrary& library) const override;

private:
    std::string up_, over_, down_, hit_;
};

} // namespace platform
