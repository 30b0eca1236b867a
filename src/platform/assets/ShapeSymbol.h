// Vector art: a list of drawing steps replayed into each instance's own Graphics.
#pragma once

#include "platform/assets/DrawCommand.h"
#include "platform/assets/Symbol.h"

#include <memory>

namespace platform {

class Graphics;

class ShapeSymbol : public Symbol {
public:
    ShapeSymbol(std::string name, std::vector<DrawCommand> commands);
    ~ShapeSymbol() override;
    const std::vector<DrawCommand>& commands() const { return commands_; }
    // Replays the drawing into `g` (added to what it holds).
    void draw(Graphics& g) const;

protected:
    std::shared_ptr<DisplayObject> build(AssetLibrary& library) const override;

private:
    std::vector<DrawCommand> commands_;
    mutable std::unique_ptr<Graphics> prototype;
};

} // namespace platform
