// A text field with its font and format, for labels whose text the code sets.
#pragma once

#include "platform/assets/Symbol.h"
#include "platform/assets/TextLook.h"

namespace platform {

class TextSymbol : public Symbol {
public:
    TextSymbol(std::string name, TextLook look)
        : Symbol(std::move(name), Kind::Text), look_(std::move(look)) {}
    const TextLook& look() const { return look_; }

protected:
    std::shared_ptr<DisplayObject> build(AssetLibrary& library) const override;

private:
    TextLook look_;
};

} // namespace platform
