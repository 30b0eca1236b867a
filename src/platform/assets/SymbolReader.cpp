// Reading of symbol descriptions (the format is documented in docs/assets.md).
#include "platform/assets/SymbolReader.h"

#include "platform/assets/BitmapSymbol.h"
#include "platform/assets/ButtonSymbol.h"
#include "platform/assets/ClipSymbol.h"
#include "platform/assets/ShapeSymbol.h"
#include "platform/assets/TextSymbol.h"
#include "platform/clips/Timeline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace platform {
namespace {
using Json = nlohmann::json;

// Turns one JSON description into a Symbol of the kind it names, or into recorded problems and a
// null result. read() picks the reader for the kind, and readCommon() then adds props and filters.
// Failures go through problem(), which also sets failed, so a helper such as readReference(),
// whose result cannot tell failure, is still noticed. Clips are read in a fixed order, since
// scripts and children refer to frames and labels read earlier. Symbols described inside a button
// or clip go through a nested reader to addInline, under a name made from their owner's.
const Json* field(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// The whole text must be used up: "12" gives 12, while "12a", an empty text and a number too large
// for an int are refused. readScripts() needs this to tell a frame number from a label.
bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// How many numbers a step takes, not counting its name. Equal minimum and maximum mean a fixed
// count.
struct OpInfo {
    DrawCommand::Op op;
    int minNumbers;
    int maxNumbers; // -1: any even count >= minNumbers
};

// Holds just the steps made of numbers alone. The steps that carry colours ("fill", "line",
// "linear", "radial") are handled by readShape() before it looks here. A new entry also needs its
// case in ShapeSymbol::draw().
const std::unordered_map<std::string, OpInfo>& drawOps() {
    using Op = DrawCommand::Op;
    // Built on the first call and shared by all readers afterwards. "poly" starts at 6 numbers
    // because a polygon needs three points.
    static const std::unordered_map<std::string, OpInfo> ops{
        {"moveTo", {Op::MoveTo, 2, 2}},
        {"lineTo", {Op::LineTo, 2, 2}},
        {"curveTo", {Op::CurveTo, 4, 4}},
        {"rect", {Op::Rect, 4, 4}},
        {"roundRect", {Op::RoundRect, 5, 5}},
        {"circle", {Op::Circle, 3, 3}},
        {"ellipse", {Op::Ellipse, 4, 4}},
        {"poly", {Op::Poly, 6, -1}},
        {"end", {Op::End, 0, 0}},
        {"noLine", {Op::NoLine, 0, 0}},
    };
    return ops;
}
} // namespace

// Records the message and marks the current read() as failed. Callers still have to return early
// themselves.
void SymbolReader::problem(const std::string& name, const std::string& what) {
    problems.push_back(name + ": " + what);
    failed = true;
}

// Takes a JSON number or a text that is a number from end to end, so 3.5 and "3.5" are the same.
// `out` may have been written even when the answer is false, so callers must not use it then.
bool SymbolReader::number(const Json& v, double& out) const {
    if (v.is_number()) {
        out = v.get<double>();
        return std::isfinite(out);
    }
    if (v.is_string()) {
        // Template parameters arrive as text.
        const std::string s = v.get<std::string>();
        char* end = nullptr;
        out = std::strtod(s.c_str(), &end);
        // The end pointer must reach the end of the text, which refuses "12px". An overflowing
        // text such as "1e999" becomes infinity and fails the finite check.
        return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
    }
    return false;
}

// Accepts a whole JSON number from 0 to 0xFFFFFF (16777215) or a text the palette understands. A
// number with a fraction part, even 1.0, is neither and is refused. `out` keeps its old value on
// failure.
bool SymbolReader::colour(const Json& v, std::uint32_t& out) const {
    if (v.is_number_unsigned() || v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (n < 0 || n > 0xFFFFFF) {
            return false;
        }
        out = std::uint32_t(n);
        return true;
    }
    if (!v.is_string()) {
        return false;
    }
    auto c = palette.parse(v.get<std::string>());
    if (!c) {
        return false;
    }
    out = *c;
    return true;
}

// Reads one whole description. The result is null whenever anything in it was refused, so a
// half-read symbol never gets out; the reasons are in problems.
std::unique_ptr<Symbol> SymbolReader::read(const std::string& name, const Json& def) {
    // Cleared for each symbol so that one reader can go on after a bad one. The problems
    // themselves are not cleared and add up over calls.
    failed = false;
    if (!def.is_object()) {
        problem(name, "a symbol must be an object");
        return nullptr;
    }
    const Json* kind = field(def, "kind");
    if (!kind || !kind->is_string()) {
        problem(name, "no \"kind\"");
        return nullptr;
    }
    const std::string k = kind->get<std::string>();
    std::unique_ptr<Symbol> symbol;
    if (k == "shape") {
        symbol = readShape(name, def);
    } else if (k == "bitmap") {
        symbol = readBitmap(name, def);
    } else if (k == "text") {
        symbol = readText(name, def);
    } else if (k == "button") {
        symbol = readButton(name, def);
    } else if (k == "clip") {
        symbol = readClip(name, def);
    } else {
        problem(name, "unknown kind \"" + k + "\"");
        return nullptr;
    }
    // The order matters: readCommon() needs a symbol to write into. The last test catches a
    // failure that was recorded without a null or false result.
    if (!symbol || !readCommon(*symbol, def) || failed) {
        return nullptr;
    }
    return symbol;
}

// Adds what every kind may carry. Both fields are optional, but a field that is present with the
// wrong type, JSON null included, fails the symbol.
bool SymbolReader::readCommon(Symbol& symbol, const Json& def) {
    const std::string& name = symbol.name();
    if (const Json* props = field(def, "props")) {
        if (!props->is_object()) {
            problem(name, "\"props\" must be an object");
            return false;
        }
        for (const auto& [key, value] : props->items()) {
            SymbolProperties::Value v;
            // Unlike number(), this does not convert texts: "5" is stored as the name "5", and
            // SymbolProperties::number() will return its fallback for it.
            if (value.is_number()) {
                v.isNumber = true;
                v.number = value.get<double>();
            } else if (value.is_string()) {
                // A single text becomes a list of one, so names() and text() work the same for
                // both spellings. An empty list is accepted as well and stores no names.
                v.names.push_back(value.get<std::string>());
            } else if (value.is_array() &&
                       std::all_of(value.begin(), value.end(),
                                   [](const Json& e) { return e.is_string(); })) {
                for (const auto& e : value) {
                    v.names.push_back(e.get<std::string>());
                }
            } else {
                problem(name,
                        "property \"" + key + "\" must be a number, a text or a list of texts");
                return false;
            }
            symbol.properties().set(key, std::move(v));
        }
    }
    if (const Json* filters = field(def, "filters")) {
        if (!filters->is_array()) {
            problem(name, "\"filters\" must be a list");
            return false;
        }
        std::vector<FilterDescription> descriptions;
        for (const auto& f : *filters) {
            FilterDescription filter;
            // An entry that is not an object, or has no text as its type, ends up with an empty
            // type name and falls into the refusal below.
            const Json* type = f.is_object() ? field(f, "type") : nullptr;
            const std::string t = type && type->is_string() ? type->get<std::string>() : "";
            if (t == "glow") {
                filter.type = FilterDescription::Type::Glow;
                // The glow's own defaults are set before its fields are read, so that explicit
                // values replace them. Setting them after the loop would wipe out what the file
                // says.
                filter.blurX = filter.blurY = 6.0;
                filter.strength = 2.0;
            } else if (t == "dropShadow") {
                filter.type = FilterDescription::Type::DropShadow;
            } else if (t == "blur") {
                filter.type = FilterDescription::Type::Blur;
            } else {
                problem(name, "filter needs \"type\": glow, dropShadow or blur");
                return false;
            }
            // The JSON library keeps object keys sorted, so "blur" comes before "blurX" and
            // "blurY" wherever they stand in the file. With "blur": 4 and "blurX": 10 the result
            // is 10 across and 4 down.
            for (const auto& [key, value] : f.items()) {
                double n = 0.0;
                if (key == "type") {
                    continue;
                } else if (key == "color" || key == "colour") {
                    if (!colour(value, filter.colour)) {
                        problem(name, "bad filter colour " + value.dump());
                        return false;
                    }
                } else if (key == "inner" || key == "knockout") {
                    (key == "inner" ? filter.inner : filter.knockout) =
                        value.is_boolean() && value.get<bool>();
                } else if (number(value, n)) {
                    if (key == "alpha") {
                        filter.alpha = n;
                    } else if (key == "blur") {
                        filter.blurX = filter.blurY = n;
                    } else if (key == "blurX") {
                        filter.blurX = n;
                    } else if (key == "blurY") {
                        filter.blurY = n;
                    } else if (key == "strength") {
                        filter.strength = n;
                    } else if (key == "quality") {
                        // The fraction is cut off, so 2.9 becomes quality 2.
                        filter.quality = int(n);
                    } else if (key == "distance") {
                        filter.distance = n;
                    } else if (key == "angle") {
                        filter.angle = n;
                    } else {
                        problem(name, "unknown filter field \"" + key + "\"");
                        return false;
                    }
                } else {
                    problem(name, "unknown filter field \"" + key + "\"");
                    return false;
                }
            }
            descriptions.push_back(filter);
        }
        symbol.setFilters(std::move(descriptions));
    }
    return true;
}

// Gives the name of the symbol a button state or clip child shows. A text is that name already,
// and it is not checked here that such a symbol exists. An object is read as a symbol of its own
// and registered as `inlineName`. Failure shows in `failed`, so callers must test that and not the
// returned text.
std::string SymbolReader::readReference(const std::string& owner, const Json& ref,
                                        const std::string& inlineName) {
    if (ref.is_string()) {
        const std::string s = ref.get<std::string>();
        if (s.empty()) {
            problem(owner, "empty symbol name");
        }
        return s;
    }
    if (ref.is_object()) {
        // A nested reader keeps this reader's failure state apart.
        SymbolReader nested(palette, problems, addInline);
        auto symbol = nested.read(inlineName, ref);
        // The nested reader was given this reader's problems and has recorded the reason, so only
        // the flag is raised here. Without it the owner would be built with an empty reference.
        if (!symbol) {
            failed = true;
            return {};
        }
        // Nested descriptions are handed over from the inside out: an inline symbol's own inline
        // parts reach addInline before it does.
        addInline(std::move(symbol));
        return inlineName;
    }
    problem(owner, "a symbol reference must be a name or an object");
    return {};
}

// Turns the "draw" list into commands, checking every step's values and their number.
// ShapeSymbol::draw() indexes them blindly, so a looser check here would make it read past the end
// of a list. One bad step refuses the whole shape.
std::unique_ptr<Symbol> SymbolReader::readShape(const std::string& name, const Json& def) {
    const Json* draw = field(def, "draw");
    if (!draw || !draw->is_array()) {
        problem(name, "a shape needs a \"draw\" list");
        return nullptr;
    }
    std::vector<DrawCommand> commands;
    for (const auto& step : *draw) {
        if (!step.is_array() || step.empty() || !step[0].is_string()) {
            problem(name, "each drawing step is a list that starts with its name: " + step.dump());
            return nullptr;
        }
        const std::string op = step[0].get<std::string>();
        DrawCommand c;
        // Returns nullptr so that each check can report the step and leave readShape() in one
        // statement.
        auto bad = [&](const std::string& why) {
            problem(name, "drawing step " + step.dump() + ": " + why);
            return nullptr;
        };
        if (op == "fill" || op == "line") {
            // ["fill", colour, alpha?]   ["line", thickness, colour, alpha?]
            size_t i = 1;
            // Both steps share the colour and alpha code, with `i` as the index of the colour.
            // ["line", 2, "#FF0000", 0.5] has its thickness at 1, so i becomes 2, the alpha is
            // read at 3 and a fifth entry is refused. For "fill" i stays 1.
            c.op = op == "fill" ? DrawCommand::Op::Fill : DrawCommand::Op::Line;
            if (op == "line") {
                double t = 0;
                if (step.size() < 3 || !number(step[1], t)) {
                    return bad("needs a thickness and a colour");
                }
                c.n.push_back(t);
                i = 2;
            }
            std::uint32_t col = 0;
            if (step.size() <= i || !colour(step[i], col)) {
                return bad("needs a colour");
            }
            c.colours.push_back(col);
            // A colour without an alpha is opaque. The value is pushed in either case, because
            // draw() always reads alphas[0].
            double a = 1.0;
            if (step.size() > i + 1 && !number(step[i + 1], a)) {
                return bad("bad alpha");
            }
            if (step.size() > i + 2) {
                return bad("too many values");
            }
            c.alphas.push_back(a);
        } else if (op == "linear" || op == "radial") {
            // ["linear", [colours], [alphas], [ratios], angle, x, y, w, h]
            // ["radial", [colours], [alphas], [ratios], x, y, w, h]
            c.op =
                op == "linear" ? DrawCommand::Op::LinearGradient : DrawCommand::Op::RadialGradient;
            // With the name and the three lists in front, a linear step has exactly 9 entries and
            // a radial one 8; only the linear one has an angle.
            const size_t numbers = op == "linear" ? 5 : 4;
            if (step.size() != 4 + numbers || !step[1].is_array() || !step[2].is_array() ||
                !step[3].is_array()) {
                return bad("needs [colours], [alphas], [ratios] and the gradient box");
            }
            if (step[1].size() < 2 || step[1].size() != step[2].size() ||
                step[1].size() != step[3].size()) {
                return bad("needs as many colours, alphas and ratios, at least two");
            }
            // The three lists are walked together, so entry i of each describes the same stop of
            // the gradient. Their equal lengths were checked just above.
            for (size_t i = 0; i < step[1].size(); ++i) {
                std::uint32_t col = 0;
                double a = 0, r = 0;
                if (!colour(step[1][i], col) || !number(step[2][i], a) || !number(step[3][i], r)) {
                    return bad("bad colour, alpha or ratio");
                }
                c.colours.push_back(col);
                c.alphas.push_back(a);
                c.ratios.push_back(r);
            }
            // The gradient box starts at entry 4 and keeps its order in c.n, which is the order
            // draw() expects: angle first for linear, x first for radial.
            for (size_t i = 4; i < step.size(); ++i) {
                double v = 0;
                if (!number(step[i], v)) {
                    return bad("bad number");
                }
                c.n.push_back(v);
            }
        } else {
            auto it = drawOps().find(op);
            if (it == drawOps().end()) {
                return bad("unknown step");
            }
            c.op = it->second.op;
            for (size_t i = 1; i < step.size(); ++i) {
                double v = 0;
                if (!number(step[i], v)) {
                    return bad("bad number");
                }
                c.n.push_back(v);
            }
            const int count = int(c.n.size());
            const OpInfo& info = it->second;
            // A fixed step such as "rect" must have exactly its 4 numbers. A polygon takes 6, 8,
            // 10 and so on; 7 is refused because the last point would lack its y.
            if (info.maxNumbers < 0 ? (count < info.minNumbers || count % 2 != 0)
                                    : (count < info.minNumbers || count > info.maxNumbers)) {
                return bad("wrong number of values");
            }
        }
        commands.push_back(std::move(c));
    }
    return std::make_unique<ShapeSymbol>(name, std::move(commands));
}

// Only checks and stores the file name; the picture itself is not opened here, so a missing file
// does not show up as a problem of this read.
std::unique_ptr<Symbol> SymbolReader::readBitmap(const std::string& name, const Json& def) {
    const Json* file = field(def, "file");
    if (!file || !file->is_string() || file->get<std::string>().empty()) {
        problem(name, "a bitmap needs a \"file\" in assets/bitmaps");
        return nullptr;
    }
    const std::string f = file->get<std::string>();
    // Keeps the name inside the bitmap folder by refusing both kinds of slash and any double dot.
    // "boat.png" passes, while "sea/boat.png" and even "boat..png" do not.
    if (f.find('/') != std::string::npos || f.find('\\') != std::string::npos ||
        f.find("..") != std::string::npos) {
        problem(name, "bitmap file must be a plain name: " + f);
        return nullptr;
    }
    // Anything other than a JSON true, including a missing field, leaves smoothing off and is not
    // reported.
    const Json* smoothing = field(def, "smoothing");
    return std::make_unique<BitmapSymbol>(
        name, f, smoothing && smoothing->is_boolean() && smoothing->get<bool>());
}

// Starts from the defaults of TextLook and overwrites just the fields given. A field it does not
// know is refused, so a misspelt one is reported and not silently ignored.
std::unique_ptr<Symbol> SymbolReader::readText(const std::string& name, const Json& def) {
    TextLook look;
    for (const auto& [key, value] : def.items()) {
        double n = 0;
        // These belong to read() and readCommon(). A field newly handled there has to be added
        // here too, or every text using it would be refused as unknown.
        if (key == "kind" || key == "props" || key == "filters") {
            continue;
        } else if (key == "text" || key == "font" || key == "align" || key == "autoSize") {
            if (!value.is_string()) {
                problem(name, "\"" + key + "\" must be a text");
                return nullptr;
            }
            const std::string s = value.get<std::string>();
            if (key == "text") {
                look.text = s;
            } else if (key == "font") {
                look.font = s;
            } else if (key == "align") {
                if (s != "left" && s != "center" && s != "right" && s != "justify") {
                    problem(name, "\"align\" is left, center, right or justify");
                    return nullptr;
                }
                look.align = s;
            } else {
                if (s != "none" && s != "left" && s != "center" && s != "right") {
                    problem(name, "\"autoSize\" is none, left, center or right");
                    return nullptr;
                }
                look.autoSize = s;
            }
        } else if (key == "color" || key == "colour") {
            if (!colour(value, look.colour)) {
                problem(name, "bad text colour " + value.dump());
                return nullptr;
            }
        } else if (key == "bold" || key == "italic" || key == "multiline" || key == "wordWrap") {
            if (!value.is_boolean()) {
                problem(name, "\"" + key + "\" must be true or false");
                return nullptr;
            }
            const bool b = value.get<bool>();
            (key == "bold"        ? look.bold
             : key == "italic"    ? look.italic
             : key == "multiline" ? look.multiline
                                  : look.wordWrap) = b;
        } else if (key == "size" || key == "width" || key == "height" || key == "leading" ||
                   key == "letterSpacing") {
            // Size, width and height must be above zero. Leading and letter spacing may be zero or
            // negative, which draws lines or letters closer together.
            if (!number(value, n) || (key != "leading" && key != "letterSpacing" && n <= 0)) {
                problem(name, "bad \"" + key + "\"");
                return nullptr;
            }
            (key == "size"      ? look.size
             : key == "width"   ? look.width
             : key == "height"  ? look.height
             : key == "leading" ? look.leading
                                : look.letterSpacing) = n;
        } else {
            problem(name, "unknown text field \"" + key + "\"");
            return nullptr;
        }
    }
    return std::make_unique<TextSymbol>(name, std::move(look));
}

// Each state may be a symbol name or an inline description. An inline one for "over" of a button
// "ok" is registered as "ok/over".
std::unique_ptr<Symbol> SymbolReader::readButton(const std::string& name, const Json& def) {
    const Json* up = field(def, "up");
    if (!up) {
        problem(name, "a button needs at least an \"up\" state");
        return nullptr;
    }
    // An absent state gives an empty text. A state written as an empty text gives the same, but
    // sets `failed`, so past the check below empty can only mean absent.
    auto state = [&](const char* key) -> std::string {
        const Json* s = field(def, key);
        return s ? readReference(name, *s, name + "/" + key) : std::string();
    };
    std::string u = state("up");
    std::string o = state("over");
    std::string d = state("down");
    std::string h = state("hit");
    if (failed) {
        return nullptr;
    }
    // Missing states show the up state, as a button drawn with one look does.
    if (o.empty()) {
        o = u;
    }
    // Must come after "over" is settled, as the pressed look falls back to that one. A button with
    // only "up" and "over" shows "over" when pressed but still uses "up" as its hit area.
    if (d.empty()) {
        d = o;
    }
    if (h.empty()) {
        h = u;
    }
    return std::make_unique<ButtonSymbol>(name, u, o, d, h);
}

// Fills a Timeline step by step and hands it to the symbol only when all steps succeeded.
std::unique_ptr<Symbol> SymbolReader::readClip(const std::string& name, const Json& def) {
    auto timeline = std::make_shared<Timeline>();
    timeline->symbolName = name;
    // The order is needed: labels are checked against the frame count, and scripts and children
    // may name frames by label. Reading labels last would make every such name look unknown. The
    // first step that fails stops the rest.
    if (!readFrameCount(name, def, *timeline) || !readLabels(name, def, *timeline) ||
        !readScripts(name, def, *timeline) || !readChildren(name, def, *timeline)) {
        return nullptr;
    }
    return std::make_unique<ClipSymbol>(name, std::move(timeline));
}

// A clip without "frames" has one frame. Fractions are refused rather than rounded, and the upper
// limit is tested before the value is turned into an int.
bool SymbolReader::readFrameCount(const std::string& name, const Json& def, Timeline& timeline) {
    double frames = 1;
    if (const Json* f = field(def, "frames")) {
        if (!number(*f, frames) || frames < 1 || frames > MAX_FRAMES ||
            frames != std::floor(frames)) {
            problem(name,
                    "\"frames\" must be a whole number from 1 to " + std::to_string(MAX_FRAMES));
            return false;
        }
    }
    timeline.totalFrames = int(frames);
    // One slot more than there are frames, so that a frame number is its own index. A clip of 10
    // frames has slots 0 to 10, and readScripts() never fills slot 0.
    timeline.scripts.resize(size_t(timeline.totalFrames) + 1);
    return true;
}

// Labels are optional. Several may sit on the same frame, but each must lie from 1 to the clip's
// frame count.
bool SymbolReader::readLabels(const std::string& name, const Json& def, Timeline& timeline) {
    const Json* labels = field(def, "labels");
    if (!labels) {
        return true;
    }
    if (!labels->is_object()) {
        problem(name, "\"labels\" must map names to frames");
        return false;
    }
    for (const auto& [label, frameValue] : labels->items()) {
        double f = 0;
        if (!number(frameValue, f) || f < 1 || f > timeline.totalFrames || f != std::floor(f)) {
            problem(name, "label \"" + label + "\" is not on a frame of the clip");
            return false;
        }
        timeline.labels.push_back({label, int(f)});
    }
    // The JSON library gives the labels by name, so they are put in frame order here. The stable
    // sort keeps names on the same frame alphabetical: "stop" 10, "idle" 1 and "hit" 10 end as
    // idle, hit, stop.
    std::stable_sort(timeline.labels.begin(), timeline.labels.end(),
                     [](const FrameLabel& a, const FrameLabel& b) { return a.frame < b.frame; });
    return true;
}

// Only turns a value into a frame number. Whether it is whole and in range is left to the callers,
// which know the span that applies.
bool SymbolReader::frameOf(const Timeline& timeline, const Json& v, double& out) const {
    // Frames of children and keys may be given by label.
    if (v.is_string()) {
        // A label is tried first, so a label named "12" wins over frame 12. A text that is no
        // label can still be a number, which covers "12" in a clip without such a label.
        if (const int f = timeline.frameOfLabel(v.get<std::string>()); f > 0) {
            out = f;
            return true;
        }
    }
    return number(v, out);
}

// Fills the list of actions of each frame. Keys are frame numbers or labels, and here, unlike in
// frameOf(), a key that reads as a number is always a number.
bool SymbolReader::readScripts(const std::string& name, const Json& def, Timeline& timeline) {
    const Json* scripts = field(def, "scripts");
    if (!scripts) {
        return true;
    }
    if (!scripts->is_object()) {
        problem(name, "\"scripts\" must map frames to lists of actions");
        return false;
    }
    for (const auto& [key, actions] : scripts->items()) {
        int frame = 0;
        // A failed parse leaves `frame` to the label look-up. An unknown label gives a frame that
        // the range check below refuses with the same message as a number outside the clip.
        if (!parseInt(key, frame)) {
            // A label may stand for its frame.
            frame = timeline.frameOfLabel(key);
        }
        if (frame < 1 || frame > timeline.totalFrames) {
            problem(name, "script frame \"" + key + "\" is not on a frame of the clip");
            return false;
        }
        std::vector<std::string> texts;
        if (!readActionTexts(name, key, actions, texts)) {
            return false;
        }
        for (const std::string& text : texts) {
            // Actions are appended, not replaced, so a frame may be named twice. With "idle" on
            // frame 5, the keys "5" and "idle" both add to slot 5, the number's actions first
            // because the keys come sorted.
            if (!readAction(name, key, text, timeline, timeline.scripts[size_t(frame)])) {
                return false;
            }
        }
    }
    return true;
}

// One text or a list of texts, so a frame with a single action needs no brackets. An empty list is
// accepted and adds nothing.
bool SymbolReader::readActionTexts(const std::string& name, const std::string& key,
                                   const Json& actions, std::vector<std::string>& texts) {
    if (actions.is_string()) {
        texts.push_back(actions.get<std::string>());
        return true;
    }
    if (!actions.is_array()) {
        problem(name, "frame " + key + ": actions are texts");
        return false;
    }
    for (const auto& a : actions) {
        if (!a.is_string()) {
            problem(name, "frame " + key + ": actions are texts");
            return false;
        }
        texts.push_back(a.get<std::string>());
    }
    return true;
}

// Parses one action and checks its target as far as this timeline can tell, so that a wrong label
// or frame is reported on reading and not when the clip plays. `key` serves only to name the frame
// in messages.
bool SymbolReader::readAction(const std::string& name, const std::string& key,
                              const std::string& text, const Timeline& timeline,
                              std::vector<FrameAction>& script) {
    std::string error;
    auto action = FrameAction::parse(text, error);
    if (!action) {
        problem(name, "frame " + key + ": " + error);
        return false;
    }
    // Only jumps within this clip can be checked. With levelsUp above 0 the target is another
    // clip, whose labels are not known here, so the action is taken as it is.
    if (action->levelsUp == 0 && !action->name.empty() &&
        (action->kind == FrameAction::Kind::GotoAndPlay ||
         action->kind == FrameAction::Kind::GotoAndStop) &&
        timeline.frameOfLabel(action->name) == 0) {
        problem(name, "frame " + key + ": no label \"" + action->name + "\"");
        return false;
    }
    // The same limit for a frame given by number: frame 12 in a clip of 10 frames is refused,
    // unless the action goes to a clip further up.
    if (action->frame > timeline.totalFrames && action->levelsUp == 0) {
        problem(name, "frame " + key + ": no frame " + std::to_string(action->frame));
        return false;
    }
    script.push_back(std::move(*action));
    return true;
}

// Keeps the children in the order of the file and stops at the first bad one. The index counts
// from 1 and stands in for the name of an unnamed child.
bool SymbolReader::readChildren(const std::string& name, const Json& def, Timeline& timeline) {
    const Json* children = field(def, "children");
    if (!children) {
        return true;
    }
    if (!children->is_array() || children->size() > MAX_CHILDREN) {
        problem(name, "\"children\" must be a list");
        return false;
    }
    size_t index = 0;
    for (const auto& c : *children) {
        ++index;
        if (!c.is_object()) {
            problem(name, "each child is an object");
            return false;
        }
        TimelineChild child;
        if (!readChild(name, c, index, timeline, child)) {
            return false;
        }
        timeline.children.push_back(std::move(child));
    }
    return true;
}

// Reads one placed child: its symbol, its span, its flags and then its states over time. The span
// has to be known before the keyframes, because the first one is put on firstFrame and the others
// are checked against it.
bool SymbolReader::readChild(const std::string& name, const Json& c, size_t index,
                             const Timeline& timeline, TimelineChild& child) {
    if (const Json* n = field(c, "name")) {
        if (!n->is_string()) {
            problem(name, "child name must be a text");
            return false;
        }
        child.name = n->get<std::string>();
    }
    // How messages refer to the child: "child sail" when it has a name, "child #2" for an unnamed
    // second one.
    const std::string who =
        "child " + (child.name.empty() ? "#" + std::to_string(index) : child.name);
    const Json* sym = field(c, "symbol");
    if (!sym) {
        problem(name, who + " has no \"symbol\"");
        return false;
    }
    // An inline symbol is named after its place, such as "boat/sail" or "boat/#2", so that it can
    // be found like any other symbol.
    child.symbol = readReference(
        name, *sym, name + "/" + (child.name.empty() ? "#" + std::to_string(index) : child.name));
    // The returned name alone does not tell whether the reference was good, so the flag is what
    // counts.
    if (failed) {
        return false;
    }
    if (!readChildSpan(name, who, c, timeline, child) || !readChildFlags(name, who, c, child)) {
        return false;
    }
    // Each keyframe starts from the one before it; the child's own fields give the state on
    // its first frame.
    ChildState state;
    Ease ease = Ease::None;
    if (!readState(name, who, c, state, ease, false)) {
        return false;
    }
    // This first keyframe is always there. readKeys() depends on it, as it calls back() on the
    // list without checking for an empty one.
    child.keyframes.push_back({child.firstFrame, state, ease});
    return readKeys(name, who, c, timeline, child);
}

// The frames on which the child is present, both ends included. Without "frames" it stays for the
// whole clip.
bool SymbolReader::readChildSpan(const std::string& name, const std::string& who, const Json& c,
                                 const Timeline& timeline, TimelineChild& child) {
    const int total = timeline.totalFrames;
    child.firstFrame = 1;
    child.lastFrame = total;
    const Json* span = field(c, "frames");
    if (!span) {
        return true;
    }
    double a = 0, b = 0;
    bool ok = false;
    // A pair gives first and last, and a single value means that one frame. Each may be a label:
    // with "end" on frame 8, [3, "end"] gives 3 to 8, and "end" alone gives 8 to 8.
    if (span->is_array() && span->size() == 2) {
        ok = frameOf(timeline, (*span)[0], a) && frameOf(timeline, (*span)[1], b);
    } else if (frameOf(timeline, *span, a)) {
        b = a;
        ok = true;
    }
    // Together these tests give 1 <= first <= last <= total, so checking the first frame against
    // the end separately is not needed.
    if (!ok || a < 1 || b < a || b > total || a != std::floor(a) || b != std::floor(b)) {
        problem(name, who + ": \"frames\" must be [first, last] within the clip");
        return false;
    }
    child.firstFrame = int(a);
    child.lastFrame = int(b);
    return true;
}

// Flags hold for the child's whole life and are not part of the keyframes. An absent flag keeps
// the default of TimelineChild.
bool SymbolReader::readChildFlags(const std::string& name, const std::string& who, const Json& c,
                                  TimelineChild& child) {
    for (const char* flag : {"mouseEnabled", "mouseChildren"}) {
        if (const Json* v = field(c, flag)) {
            if (!v->is_boolean()) {
                problem(name, who + ": \"" + std::string(flag) + "\" must be true or false");
                return false;
            }
            (std::string(flag) == "mouseEnabled" ? child.mouseEnabled : child.mouseChildren) =
                v->get<bool>();
        }
    }
    return true;
}

// Applies the fields of a child or of a key on top of what `s` and `e` already hold. Fields not
// given stay untouched, and readKeys() uses that to carry a state forward.
bool SymbolReader::readState(const std::string& name, const std::string& who, const Json& obj,
                             ChildState& s, Ease& e, bool keyframe) {
    for (const auto& [key, value] : obj.items()) {
        // These are read elsewhere and are no part of the state. "frame" is skipped for a key
        // alone; on the child itself it is refused as unknown, which catches a mistyped "frames".
        if (key == "name" || key == "symbol" || key == "frames" || key == "keys" ||
            key == "mouseEnabled" || key == "mouseChildren" || (keyframe && key == "frame")) {
            continue;
        }
        if (!readStateField(name, who, key, value, s, e)) {
            return false;
        }
    }
    return true;
}

// Fields with a form of their own come first, and whatever is left must be a number. Keys arrive
// sorted, so "scale" is applied before "scaleX" and "scaleY", which can then override one axis.
bool SymbolReader::readStateField(const std::string& name, const std::string& who,
                                  const std::string& key, const Json& value, ChildState& s,
                                  Ease& e) {
    double n = 0;
    if (key == "tween") {
        auto parsed = value.is_string() ? Tween::fromName(value.get<std::string>()) : std::nullopt;
        if (!parsed) {
            problem(name, who + ": tween is none, linear, easeIn, easeOut or easeInOut");
            return false;
        }
        e = *parsed;
    } else if (key == "visible") {
        if (!value.is_boolean()) {
            problem(name, who + ": \"visible\" must be true or false");
            return false;
        }
        s.visible = value.get<bool>();
    } else if (key == "colour" || key == "color") {
        return readColourTransform(name, who, value, s);
    } else if (key == "tint") {
        // Writes the same eight values as "colour". When both are given, the tint wins, as it
        // sorts after the other.
        return readTint(name, who, value, s);
    } else if (number(value, n)) {
        return readStateNumber(name, who, key, n, s);
    } else {
        problem(name, who + ": unknown or bad field \"" + key + "\"");
        return false;
    }
    return true;
}

// The eight values are red, green, blue and alpha multipliers, then the four offsets in the same
// order. All of them must be given.
bool SymbolReader::readColourTransform(const std::string& name, const std::string& who,
                                       const Json& value, ChildState& s) {
    if (!value.is_array() || value.size() != 8) {
        problem(name, who + ": \"colour\" is 4 multipliers and 4 offsets");
        return false;
    }
    for (size_t i = 0; i < 8; ++i) {
        // Values go straight into the state, so a bad one leaves it half changed. That does no
        // harm because the failure drops the whole symbol.
        if (!number(value[i], s.colour[i])) {
            problem(name, who + ": bad colour value");
            return false;
        }
    }
    return true;
}

// Expresses a tint as a colour transform, replacing all eight values.
bool SymbolReader::readTint(const std::string& name, const std::string& who, const Json& value,
                            ChildState& s) {
    // ["#RRGGBB", amount]: the colour mixed in by amount (0..1).
    std::uint32_t rgb = 0;
    double amount = 0;
    if (!value.is_array() || value.size() != 2 || !colour(value[0], rgb) ||
        !number(value[1], amount)) {
        problem(name, who + ": \"tint\" is [colour, amount]");
        return false;
    }
    // What is left of the original colour. ["#FF8000", 0.25] keeps 0.75 of each channel and adds
    // 63.75 red, 32 green and 0 blue, so a red of 200 becomes 150 + 63.75 = 213.75. Alpha is not
    // changed.
    const double keep = 1.0 - amount;
    s.colour = {keep,
                keep,
                keep,
                1.0,
                double((rgb >> 16) & 0xFF) * amount,
                double((rgb >> 8) & 0xFF) * amount,
                double(rgb & 0xFF) * amount,
                0.0};
    return true;
}

// The plain number fields. "scale" sets both axes at once.
bool SymbolReader::readStateNumber(const std::string& name, const std::string& who,
                                   const std::string& key, double n, ChildState& s) {
    if (key == "x") {
        s.x = n;
    } else if (key == "y") {
        s.y = n;
    } else if (key == "scaleX") {
        s.scaleX = n;
    } else if (key == "scaleY") {
        s.scaleY = n;
    } else if (key == "scale") {
        s.scaleX = s.scaleY = n;
    } else if (key == "rotation") {
        s.rotation = n;
    } else if (key == "alpha") {
        s.alpha = n;
    } else {
        problem(name, who + ": unknown field \"" + key + "\"");
        return false;
    }
    return true;
}

// Adds the later keyframes to the one readChild() put in. On success their frames strictly rise
// and all lie within the child's span.
bool SymbolReader::readKeys(const std::string& name, const std::string& who, const Json& c,
                            const Timeline& timeline, TimelineChild& child) {
    const Json* keys = field(c, "keys");
    if (!keys) {
        return true;
    }
    if (!keys->is_array()) {
        problem(name, who + ": \"keys\" must be a list");
        return false;
    }
    for (const auto& k : *keys) {
        double f = 0;
        const Json* fr = k.is_object() ? field(k, "frame") : nullptr;
        // A key may use a label for its frame. An entry that is no object, or has no "frame", gets
        // the same message as a frame outside the span.
        if (!fr || !frameOf(timeline, *fr, f) || f != std::floor(f) || f < child.firstFrame ||
            f > child.lastFrame) {
            problem(name, who + ": each key needs a \"frame\" inside the child's span");
            return false;
        }
        // The state carries on from the key before; the curve does not.
        Keyframe key = child.keyframes.back();
        key.frame = int(f);
        // The copied curve has to be cleared, or a key without "tween" would take over the one
        // before it. After a child with x 10 and alpha 0.5, the key {"frame": 5, "x": 50} gives x
        // 50, alpha 0.5 and no tween.
        key.ease = Ease::None;
        // Keys are not sorted for the file, because each builds on the state of the one before it
        // and the order changes the result.
        if (key.frame < child.keyframes.back().frame) {
            problem(name, who + ": keys must be in frame order");
            return false;
        }
        if (!readState(name, who, k, key.state, key.ease, true)) {
            return false;
        }
        // A key on the same frame as the last one replaces it, so no frame holds two keyframes.
        // Nothing is lost, since the key started as a copy. This mostly concerns a key on the
        // child's first frame.
        if (key.frame == child.keyframes.back().frame) {
            // The curve was cleared above, so a replacing key that names none gets back the one
            // already set for that frame.
            if (key.ease == Ease::None) {
                key.ease = child.keyframes.back().ease;
            }
            child.keyframes.back() = key;
        } else {
            child.keyframes.push_back(key);
        }
    }
    return true;
}

} // namespace platform
