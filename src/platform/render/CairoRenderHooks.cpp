// Render hooks over the shared tree renderer.
#include "platform/render/CairoRenderHooks.h"

namespace platform::render {

// Both hooks pass their arguments on unchanged to the `tree` member, the same object renderer()
// hands out, so layout and bitmap drawing go through one renderer instance.
TextLayout CairoRenderHooks::layoutText(const TextField& field) {
    return tree.layoutText(field);
}

void CairoRenderHooks::drawToBitmap(BitmapData& target, const DisplayObject& source,
                                    const Matrix& matrix, const ColorTransform* colorTransform,
                                    bool smoothing) {
    tree.drawToBitmap(target, source, matrix, colorTransform, smoothing);
}

} // namespace platform::render
