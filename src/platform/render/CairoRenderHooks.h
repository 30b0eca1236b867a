// The render hooks the display tree calls: pango text layout and BitmapData::draw, both
// through the one shared TreeRenderer.
#pragma once

#include "platform/display/RenderHooks.h"
#include "platform/render/TreeRenderer.h"

namespace platform::render {

class CairoRenderHooks : public RenderHooks {
public:
    TextLayout layoutText(const TextField& field) override;
    void drawToBitmap(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                      const ColorTransform* colorTransform, bool smoothing) override;

    TreeRenderer& renderer() { return tree; }

private:
    TreeRenderer tree;
};

} // namespace platform::render
