// Turns the JSON description of one symbol into a Symbol, checking every field. Problems are
// collected, not thrown: a bad symbol is left out and the rest of the library still loads.
#pragma once

#include "platform/assets/Palette.h"
#include "platform/assets/Symbol.h"
#include "platform/clips/ChildState.h"
#include "platform/clips/FrameAction.h"
#include "platform/clips/Timeline.h"
#include "platform/clips/TimelineChild.h"
#include "platform/clips/Tween.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SymbolReader {
public:
    // Inline symbols (a child or button state described in place) are handed to `addInline`
    // under a name made from their owner's.
    using InlineSink = std::function<void(std::unique_ptr<Symbol>)>;

    SymbolReader(const Palette& palette, std::vector<std::string>& problems, InlineSink addInline)
        : palette(palette), problems(problems), addInline(std::move(addInline)) {}

    std::unique_ptr<Symbol> read(const std::string& name, const nlohmann::json& def);

    // Limits that keep hostile or mistyped files from eating the machine.
    static constexpr int MAX_FRAMES = 100000;
    static constexpr size_t MAX_CHILDREN = 10000;

private:
    std::unique_ptr<Symbol> readShape(const std::string& name, const nlohmann::json& def);
    std::unique_ptr<Symbol> readBitmap(const std::string& name, const nlohmann::json& def);
    std::unique_ptr<Symbol> readText(const std::string& name, const nlohmann::json& def);
    std::unique_ptr<Symbol> readButton(const std::string& name, const nlohmann::json& def);
    std::unique_ptr<Symbol> readClip(const std::string& name, const nlohmann::json& def);
    // The steps of a clip: each reports its own problem and returns false on one.
    bool readFrameCount(const std::string& name, const nlohmann::json& def, Timeline& timeline);
    bool readLabels(const std::string& name, const nlohmann::json& def, Timeline& timeline);
    bool readScripts(const std::string& name, const nlohmann::json& def, Timeline& timeline);
    bool readActionTexts(const std::string& name, const std::string& key,
                         const nlohmann::json& actions, std::vector<std::string>& texts);
    bool readAction(const std::string& name, const std::string& key, const std::string& text,
                    const Timeline& timeline, std::vector<FrameAction>& script);
    bool readChildren(const std::string& name, const nlohmann::json& def, Timeline& timeline);
    bool readChild(const std::string& name, const nlohmann::json& c, size_t index,
                   const Timeline& timeline, TimelineChild& child);
    bool readChildSpan(const std::string& name, const std::string& who, const nlohmann::json& c,
                       const Timeline& timeline, TimelineChild& child);
    bool readChildFlags(const std::string& name, const std::string& who, const nlohmann::json& c,
                        TimelineChild& child);
    // The look fields of a child or of one of its keys (`keyframe`: a key, which has a frame).
    bool readState(const std::string& name, const std::string& who, const nlohmann::json& obj,
                   ChildState& s, Ease& e, bool keyframe);
    bool readStateField(const std::string& name, const std::string& who, const std::string& key,
                        const nlohmann::json& value, ChildState& s, Ease& e);
    bool readColourTransform(const std::string& name, const std::string& who,
                             const nlohmann::json& value, ChildState& s);
    bool readTint(const std::string& name, const std::string& who, const nlohmann::json& value,
                  ChildState& s);
    bool readStateNumber(const std::string& name, const std::string& who, const std::string& key,
                         double n, ChildState& s);
    bool readKeys(const std::string& name, const std::string& who, const nlohmann::json& c,
                  const Timeline& timeline, TimelineChild& child);
    // A frame number, or a label of the timeline standing for its frame.
    bool frameOf(const Timeline& timeline, const nlohmann::json& v, double& out) const;
    bool readCommon(Symbol& symbol, const nlohmann::json& def);
    // A symbol reference: a name, or an inline description registered as `inlineName`.
    std::string readReference(const std::string& owner, const nlohmann::json& ref,
                              const std::string& inlineName);

    void problem(const std::string& name, const std::string& what);
    bool number(const nlohmann::json& v, double& out) const;
    bool colour(const nlohmann::json& v, std::uint32_t& out) const;

    const Palette& palette;
    std::vector<std::string>& problems;
    InlineSink addInline;
    bool failed = false;
};

} // namespace platform
