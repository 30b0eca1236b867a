// A text field with its font and format, for labels whose text the code sets.
#pragma once

#include "platform/assets/Symbol.h"
#include "platform/assets/TextSpec.h"

namespace platform {

class TextSymbol : public Symbol {
public:
    TextSymbol(std::string name, TextSpec spec)
        : Symbol(std::move(name), Kind::Text), spec_(std::move(spec)) {}
    const TextSpec& spec() const { return spec_; }

protected:
    std::shared_ptr<DisplayObject> build(AssetLibrary& library) const override;

private:
    TextSpec spec_;
};

} // namespace platform
