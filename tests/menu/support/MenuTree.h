// Reading a menu's display tree the way the menu tests do: a child by its path of names, and the
// text a labelled clip shows.
#pragma once

#include "menu/MenuLabels.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace menutest {

// The child at the end of `path` below `at`, each name one level down; nullptr where a level is
// missing or is no container.
inline std::shared_ptr<platform::DisplayObject> find(std::shared_ptr<platform::DisplayObject> at,
                                                     std::initializer_list<const char*> path) {
    for (const char* name : path) {
        auto container = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(at);
        at = container ? container->getChildByName(name) : nullptr;
    }
    return at;
}

// The text of the first field in `at`, "(no field)" when it has none.
inline std::string textOf(const std::shared_ptr<platform::DisplayObject>& at) {
    auto field = menu::MenuLabels::firstField(at);
    return field ? field->text() : "(no field)";
}

} // namespace menutest
