// A simple button: four other symbols as its up, over, down and hit states.
#pragma once

#include "platform/assets/Symbol.h"

namespace platform {

class ButtonSymbol : public Symbol {
public:
    ButtonSymbol(std::string name, std::string up, std::string over, std::string down,
                 std::string hit)
        : Symbol(std::move(name), Kind::Button), upSymbol(std::move(up)),
          overSymbol(std::move(over)), downSymbol(std::move(down)), hitSymbol(std::move(hit)) {}
    std::vector<std::string> references() const override;

protected:
    std::shared_ptr<DisplayObject> build(AssetLibrary& library) const override;

private:
    std::string upSymbol, overSymbol, downSymbol, hitSymbol;
};

} // namespace platform
