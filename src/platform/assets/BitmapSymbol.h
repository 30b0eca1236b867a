// A picture from assets/bitmaps. Its pixels are decoded once and shared by every instance.
#pragma once

#include "platform/assets/Symbol.h"

#include <filesystem>

namespace platform {

class BitmapData;

class BitmapSymbol : public Symbol {
public:
    BitmapSymbol(std::string name, std::string file, bool smoothing)
        : Symbol(std::move(name), Kind::Bitmap), file_(std::move(file)), smoothing_(smoothing) {}
    const std::string& file() const { return file_; }
    // The folder its file is read from, fixed when the library takes the symbol in: a library
    // loaded from several folders finds each picture where its own description lay.
    void setFolder(std::filesystem::path folder) const { folder_ = std::move(folder); }
    bool smoothing() const { return smoothing_; }
    // The shared pixels, decoded on first use; nullptr when the file is missing or broken.
    std::shared_ptr<BitmapData> pixels(AssetLibrary& library) const;

protected:
    std::shared_ptr<DisplayObject> build(AssetLibrary& library) const override;

private:
    std::string file_;
    bool smoothing_;
    mutable std::filesystem::path folder_;
    mutable std::shared_ptr<BitmapData> cache;
    mutable bool failed = false;
};

} // namespace platform
