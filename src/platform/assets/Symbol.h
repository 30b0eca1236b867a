// One entry of the asset library: art that the code and the data ask for by name. Each kind
// (shape, bitmap, text, button, clip) knows how to build a fresh display object of itself.
#pragma once

#include "platform/assets/FilterDescription.h"
#include "platform/assets/SymbolProperties.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class AssetLibrary;
class DisplayObject;
struct Timeline;

class Symbol {
public:
    enum class Kind { Shape, Bitmap, Text, Button, Clip };

    Symbol(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}
    virtual ~Symbol() = default;
    Symbol(const Symbol&) = delete;
    Symbol& operator=(const Symbol&) = delete;

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    static const char* kindName(Kind kind);
    const SymbolProperties& properties() const { return properties_; }
    SymbolProperties& properties() { return properties_; }
    // The clip's timeline, for code classes built on clip art; nullptr for other kinds.
    virtual std::shared_ptr<const Timeline> timeline() const { return nullptr; }

    // A new, independent instance (named after nothing: the placing timeline names it).
    std::shared_ptr<DisplayObject> create(AssetLibrary& library) const;
    // Names of the other symbols this one is made of.
    virtual std::vector<std::string> references() const { return {}; }

    // Filters applied to every instance.
    void setFilters(std::vector<FilterDescription> filters) { filters_ = std::move(filters); }
    const std::vector<FilterDescription>& filters() const { return filters_; }

protected:
    virtual std::shared_ptr<DisplayObject> build(AssetLibrary& library) const = 0;

private:
    void applyFilters(DisplayObject& object) const;

    std::string name_;
    Kind kind_;
    SymbolProperties properties_;
    std::vector<FilterDescription> filters_;
};

} // namespace platform
