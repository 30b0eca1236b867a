// A timeline clip. The timeline is shared by every instance; each instance keeps its own
// playhead and the children it has placed.
#pragma once

#include "platform/assets/Symbol.h"

namespace platform {

class ClipSymbol : public Symbol {
public:
    ClipSymbol(std::string name, std::shared_ptr<Timeline> timeline)
        : Symbol(std::move(name), Kind::Clip), timeline_(std::move(timeline)) {}
    std::shared_ptr<const Timeline> timeline() const override { return timeline_; }
    std::shared_ptr<Timeline> mutableTimeline() const { return timeline_; }
    std::vector<std::string> references() const override;

protected:
    std::shared_ptr<DisplayObject> build(AssetLibrary& library) const override;

private:
    std::shared_ptr<Timeline> timeline_;
};

} // namespace platform
