// Puts the cairo renderer behind the display tree: real text metrics and BitmapData::draw.
// The app, the tools and tests that need real text or drawing call install() once.
#pragma once

namespace platform::render {

class TreeRenderer;

// Installs the hooks (again is harmless).
void install();
// The renderer behind the installed hooks: backends render the stage with it, so text laid
// out for metrics is drawn from the same cache. Installs first if needed.
TreeRenderer& sharedRenderer();

} // namespace platform::render
