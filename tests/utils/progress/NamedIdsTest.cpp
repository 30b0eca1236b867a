// Hint-step ids and achievement link names are spelt once, in TutorialManager.h and
// AchievementManager.h. A misspelt copy elsewhere would find no radio message or no achievement
// and fail without a word, so these tests hold the two lists against the installed data files
// in both directions, and read every source file for an id written out by hand.
#include "game/data/AchievementsData.h"
#include "game/data/ActorData.h"
#include "game/data/PrefabData.h"
#include "game/data/RadioMessagesData.h"
#include "game/data/RanksData.h"
#include "game/dive/Game.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementManager.h"
#include "utils/TutorialManager.h"
#include "utils/XMLManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using utils::AchievementManager;
using utils::TutorialManager;

// Fixed when the test is built, so the source tree must still be at that place when the tests run.
// Only src/ is read, which is why the ids spelt out in this test are not findings themselves.
const fs::path SOURCE_ROOT = fs::path(SALTVANE_SOURCE_DIR) / "src";
const fs::path STEPS_HEADER = SOURCE_ROOT / "utils" / "TutorialManager.h";
const fs::path LINKS_HEADER = SOURCE_ROOT / "utils" / "AchievementManager.h";
// Marks a hint step in two ways: a constant of the header counts as a step when its value begins
// with this, and a literal elsewhere is a finding when its text does, even if no such step exists.
const std::string STEP_PREFIX = "tutorial_";
// The radio messages the dive asks for by number when a tap lands above the seabed.
const std::string GO_LOOT_PREFIX = "go_loot_";
// The calls that take a step id or a link name: their argument is always a constant.
const std::set<std::string> ID_CALLS = {"getIdByName", "triggerStep", "cancelStep",
                                        "isStepCompleted"};

// --- reading C++ source ----------------------------------------------------------------------

struct Literal {
    int line = 0;
    std::string text;   // as written between the quotes
    std::string callee; // the function whose first argument it is, or empty
};

struct ScannedSource {
    std::vector<Literal> literals;
    // The text with comments and the insides of literals blanked, lines kept.
    std::string code;
};

// The cast matters because std::isalnum is undefined for negative values, which the bytes of
// non-ASCII text become where char is signed.
bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The whole word touching the quote must match. The forms ending in R matter most, since a raw
// string read as an ordinary one would end at the first quote inside it.
bool isEncodingPrefix(std::string_view word) {
    static const std::set<std::string_view> prefixes = {"u8",  "u",  "U",  "L", "R",
                                                        "u8R", "uR", "UR", "LR"};
    return prefixes.count(word) != 0;
}

// Enough of the C++ lexer to tell code from comments and literals: line and block comments,
// string and character literals with escapes and encoding prefixes, raw strings and digit
// separators.
ScannedSource scanSource(std::string_view src) {
    ScannedSource out;
    // The copy is blanked in place and keeps its length, so an offset or a line in code is the
    // same place in src.
    out.code.assign(src.begin(), src.end());
    int line = 1;
    // The kind of the token just passed. A literal gets a callee only when the token before it is
    // an opening parenthesis and the one before that a word. Spaces and comments leave this as it
    // is, so getIdByName( "x" ) still counts.
    enum class Last { Other, Word, Open } last = Last::Other;
    std::string lastWord;
    std::string openedBy;
    // Newlines inside the blanked range are kept and counted here, because the main loop jumps
    // over the range and would not see them.
    auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < src.size(); ++k) {
            if (src[k] == '\n') {
                ++line;
            } else {
                out.code[k] = ' ';
            }
        }
    };
    std::size_t i = 0;
    const std::size_t n = src.size();
    while (i < n) {
        const char c = src[i];
        const char next = i + 1 < n ? src[i + 1] : '\0';
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
            continue;
        }
        // Stops short of the newline, which the main loop then counts. A comment on the last line
        // has no newline: find gives npos and min turns that into the end of the text.
        if (c == '/' && next == '/') {
            const std::size_t end = std::min(src.find('\n', i), n);
            blank(i, end);
            i = end;
            continue;
        }
        if (c == '/' && next == '*') {
            const std::size_t close = src.find("*/", i + 2);
            const std::size_t end = close == std::string_view::npos ? n : close + 2;
            blank(i, end);
            i = end;
            continue;
        }
        // A number is swallowed whole, or the separators in 1'000'000 would open character
        // literals and hide the code after them. A sign belongs to it only straight after an
        // exponent letter, so 1e-5 is one token while 1-5 is two numbers with a minus between
        // them.
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            ++i;
            while (i < n &&
                   (isWordChar(src[i]) || src[i] == '.' || src[i] == '\'' ||
                    ((src[i] == '+' || src[i] == '-') &&
                     std::string_view("eEpP").find(src[i - 1]) != std::string_view::npos))) {
                ++i;
            }
            last = Last::Other;
            continue;
        }
        std::string_view prefix;
        if (isWordChar(c)) {
            const std::size_t start = i;
            while (i < n && isWordChar(src[i])) {
                ++i;
            }
            const std::string_view word = src.substr(start, i - start);
            // The end of the text is tested first, which keeps src[i] in range here and at the
            // quote below. A word that is no prefix is remembered as a possible callee. A prefix
            // falls through as part of its literal and leaves last alone, so f(u8"x") still has f
            // as callee.
            if (i >= n || (src[i] != '"' && src[i] != '\'') || !isEncodingPrefix(word)) {
                last = Last::Word;
                lastWord = std::string(word);
                continue;
            }
            prefix = word;
        }
        if (c == '(' && prefix.empty()) {
            // A parenthesis that does not directly follow a word has no callee: in f<int>("a") the
            // token before it is the closing angle bracket, so the literal is recorded without
            // one.
            openedBy = last == Last::Word ? lastWord : std::string();
            last = Last::Open;
            ++i;
            continue;
        }
        const char quote = src[i];
        if (quote != '"' && quote != '\'') {
            last = Last::Other;
            ++i;
            continue;
        }
        const int startLine = line;
        std::size_t bodyStart = i + 1;
        std::size_t bodyEnd;
        std::size_t end;
        // A raw string has no escapes and ends only at its own delimiter. For R"raw(...)raw" the
        // text between the quote and the parenthesis is raw, so the closing sequence is )raw" and
        // a lone quote inside is plain text. The min calls keep every position within the text if
        // the opening parenthesis or the closing sequence is absent.
        if (quote == '"' && !prefix.empty() && prefix.back() == 'R') {
            const std::size_t paren = std::min(src.find('(', bodyStart), n);
            const std::string closing =
                ")" + std::string(src.substr(bodyStart, paren - bodyStart)) + "\"";
            bodyStart = std::min(paren + 1, n);
            bodyEnd = std::min(src.find(closing, bodyStart), n);
            end = std::min(bodyEnd + closing.size(), n);
        } else {
            bodyEnd = bodyStart;
            while (bodyEnd < n && src[bodyEnd] != quote && src[bodyEnd] != '\n') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the literal. On a backslash that is the very last character this steps one past
                // the end, which the min below brings back.
                bodyEnd += src[bodyEnd] == '\\' ? 2 : 1;
            }
            bodyEnd = std::min(bodyEnd, n);
            end = std::min(bodyEnd + 1, n);
        }
        // Character literals are blanked like strings but not recorded, as no id can be one.
        if (quote == '"') {
            out.literals.push_back({startLine,
                                    std::string(src.substr(bodyStart, bodyEnd - bodyStart)),
                                    last == Last::Open ? openedBy : std::string()});
        }
        // The quotes and raw delimiters stay in code and only the inside turns to spaces, so a
        // search of code cannot match words within a string.
        blank(bodyStart, bodyEnd);
        i = end;
        // Clears the open parenthesis, so a second argument or an adjoining literal gets no
        // callee.
        last = Last::Other;
    }
    return out;
}

std::string readWhole(const fs::path& path) {
    // Binary mode hands over the bytes as they are on disk. A file that cannot be opened gives an
    // empty string and no error here; for one of the two headers that shows up later, as listed
    // ids that are declared 0 times.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every .h/.cpp below src/, by path relative to it, in order.
std::map<std::string, ScannedSource> scanTree() {
    // The map sorts by path, so findings come out in the same order whatever order the directory
    // is walked in.
    std::map<std::string, ScannedSource> files;
    // Throws if src/ does not exist, which fails the calling test rather than giving it an empty
    // tree.
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE_ROOT)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
            // generic_string uses forward slashes on every platform; the comparisons with paths
            // such as "utils/TutorialManager.h" depend on that.
            files.emplace(fs::relative(entry.path(), SOURCE_ROOT).generic_string(),
                          scanSource(readWhole(entry.path())));
        }
    }
    return files;
}

// The names used as `owner::NAME` in the code of every file but the owner's own two.
std::set<std::string> namesUsedThrough(const std::map<std::string, ScannedSource>& tree,
                                       const std::string& owner) {
    const std::string qualifier = owner + "::";
    std::set<std::string> names;
    for (const auto& [path, scanned] : tree) {
        if (path == "utils/" + owner + ".h" || path == "utils/" + owner + ".cpp") {
            continue;
        }
        // The blanked code is searched, so a name mentioned only in a comment or a string is no
        // use of it.
        const std::string& code = scanned.code;
        for (std::size_t at = code.find(qualifier); at != std::string::npos;
             at = code.find(qualifier, at + 1)) {
            // A word character in front means a longer name that merely ends the same way. A colon
            // is no word character, so utils::TutorialManager::NAME is accepted.
            if (at > 0 && isWordChar(code[at - 1])) {
                continue;
            }
            std::size_t end = at + qualifier.size();
            while (end < code.size() && isWordChar(code[end])) {
                ++end;
            }
            // Functions and types reached through the owner are collected as well. That does no
            // harm, as callers only look up the names of constants in the set.
            names.insert(code.substr(at + qualifier.size(), end - at - qualifier.size()));
        }
    }
    return names;
}

// The `std::string NAME = "value"` constants of a header, by name.
std::map<std::string, std::string> stringConstants(const fs::path& header) {
    // Reads the raw text and not ScannedSource::code, where the values wanted here are blanked.
    const std::string text = readWhole(header);
    // Whitespace must follow std::string, so a std::string_view or a vector of strings does not
    // match. The backslash before the last quote is needed: without it the group's closing
    // parenthesis and the quote would end the raw string early. The regex reads it as a plain
    // quote.
    static const std::regex declaration(R"(std::string\s+(\w+)\s*=\s*"([^"]*)\")");
    std::map<std::string, std::string> constants;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration);
         it != std::sregex_iterator(); ++it) {
        constants.emplace((*it)[1].str(), (*it)[2].str());
    }
    return constants;
}

// --- the installed data files ------------------------------------------------------------------

std::vector<std::uint8_t> installed(const std::string& name) {
    // Set on every call, so that each test finds the data files when it is run alone.
    platform::setInstallDir(SALTVANE_RUNTIME_DIR);
    platform::TraceCapture quiet;
    auto bytes = platform::readAppFile(name);
    // EXPECT and not ASSERT, which may only be used in functions returning void. A missing file is
    // therefore recorded as a failure and the caller goes on with empty bytes.
    EXPECT_TRUE(bytes.has_value()) << name << " is not in " << SALTVANE_RUNTIME_DIR;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

// Works for a table whose lookUp holds pointers to records. Null slots are skipped, so the values
// follow lookUp's order but their positions are not its indexes.
template <class Table>
std::vector<std::string> fieldOfEveryRecord(const Table& table, const std::string& field) {
    std::vector<std::string> values;
    for (const auto& record : table.lookUp) {
        if (record) {
            values.push_back(record->text(field));
        }
    }
    return values;
}

std::set<std::string> linkNamesOfTheTable() {
    // Holds the link names of the rank achievements too, which have no constant, so a handwritten
    // copy of one of those is also found.
    const game::AchievementsData table(installed(utils::XMLManager::ACHIEVEMENTS));
    const auto names = fieldOfEveryRecord(table, "linkName");
    return {names.begin(), names.end()};
}

// --- the scanner itself ------------------------------------------------------------------------

TEST(NamedIdsScanner, SeesTheLiteralsOfTheCodeAndNotThoseOfComments) {
    const ScannedSource scanned = scanSource(R"cpp(// a comment "tutorial_inacomment"
/* a block "Shark_Surprise"
   over two lines */ int x = 1'000'000; char q = '"';
hint("tutorial_one"); f(isClam() ? "a" : "b");
man->getIdByName( "Net_profits" ); s = u8"x\"y" + std::string(R"raw(multi "q"
line)raw");
triggerStep(R"(raw)"); call(L'x', "last"))cpp");
    std::vector<std::string> seen;
    for (const Literal& literal : scanned.literals) {
        seen.push_back(std::to_string(literal.line) + " " + literal.text + " " + literal.callee);
    }
    const std::vector<std::string> expected = {
        "4 tutorial_one hint",       "4 a ",      "4 b ",
        "5 Net_profits getIdByName", "5 x\\\"y ", "5 multi \"q\"\nline string",
        "7 raw triggerStep",         "7 last ",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(scanned.code.find("tutorial_"), std::string::npos);
    // The sample has seven lines, so six newlines must survive the blanking of the block comment
    // and of the raw string that runs over a line end.
    EXPECT_EQ(std::count(scanned.code.begin(), scanned.code.end(), '\n'), 6);
    EXPECT_NE(scanned.code.find("getIdByName("), std::string::npos);
}

// --- the lists against the data ----------------------------------------------------------------

TEST(NamedIds, EveryHintStepHasItsRadioMessageAndEveryRadioMessageIsAskedFor) {
    const game::RadioMessagesData radio(installed(utils::XMLManager::RADIOMESSAGES));
    // With an empty table the loop over its records at the end would check nothing.
    ASSERT_GT(radio.count, 0);
    for (const std::string& step : TutorialManager::STEPS) {
        EXPECT_NE(radio.getParamsByName(step), nullptr) << step << " has no radio message";
    }

    // Besides the steps, the radio table holds the messages that announce a location (named by
    // the locations table, asked for as a forced step with the location's id) and the ones the
    // dive numbers when a tap lands above the seabed. Nothing else is asked for.
    const game::ActorData actors(installed(utils::XMLManager::ACTORS));
    const game::ActorData creatures(installed(utils::XMLManager::CREATURES));
    const game::ActorData loot(installed(utils::XMLManager::LOOT));
    std::set<std::string> locationMessages;
    {
        platform::TraceCapture quiet;
        const game::PrefabData locations(installed(utils::XMLManager::LOCATIONS), actors, creatures,
                                         loot, 1);
        for (const std::string& message : locations.messageList) {
            // An empty entry or "None" stands for no message and must not be looked up as a name.
            if (!message.empty() && message != "None") {
                locationMessages.insert(message);
            }
        }
    }
    // Without this, an empty list would make the loop below pass with nothing checked.
    ASSERT_FALSE(locationMessages.empty());
    for (const std::string& message : locationMessages) {
        EXPECT_NE(radio.getParamsByName(message), nullptr)
            << "location message " << message << " has no radio message";
    }
    for (int n = 1; n <= game::Game::GO_LOOT_MESSAGE_COUNT; ++n) {
        EXPECT_NE(radio.getParamsByName(GO_LOOT_PREFIX + std::to_string(n)), nullptr)
            << GO_LOOT_PREFIX << n << " is missing";
    }

    const std::set<std::string> steps(TutorialManager::STEPS.begin(), TutorialManager::STEPS.end());
    for (const std::string& name : fieldOfEveryRecord(radio, "name")) {
        // The prefix test comes first because the lambda steps over the prefix by its length. The
        // rest must then be a number to its last character and within 1 to the count: go_loot_
        // alone, go_loot_0 and go_loot_2b are all refused.
        const bool goLoot = name.rfind(GO_LOOT_PREFIX, 0) == 0 && [&] {
            const char* first = name.data() + GO_LOOT_PREFIX.size();
            const char* last = name.data() + name.size();
            int number = 0;
            const auto [end, error] = std::from_chars(first, last, number);
            return error == std::errc() && end == last && number >= 1 &&
                   number <= game::Game::GO_LOOT_MESSAGE_COUNT;
        }();
        EXPECT_TRUE(steps.count(name) != 0 || locationMessages.count(name) != 0 || goLoot)
            << "radio message " << name << " is asked for by no code and no location";
    }
}

TEST(NamedIds, EveryAchievementLinkIsInTheTableAndEveryAchievementIsReported) {
    const game::AchievementsData table(installed(utils::XMLManager::ACHIEVEMENTS));
    const game::RanksData ranks(installed(utils::XMLManager::RANKS));
    ASSERT_GT(table.count, 0);
    // Rank 1 has no achievement, so with fewer than two ranks the loop over ranks would have
    // nothing to check.
    ASSERT_GT(ranks.count, 1);
    for (const std::string& link : AchievementManager::LINKS) {
        EXPECT_NE(table.getParamsByLinkName(link), nullptr) << link << " is not in the table";
    }
    // The rank achievements are reached by id (rank r completes id r - 1), never by link name.
    for (std::int32_t rank = 2; rank <= ranks.count; ++rank) {
        EXPECT_NE(table.getParamsById(rank - 1), nullptr) << "rank " << rank << " has none";
    }
    const std::set<std::string> links(AchievementManager::LINKS.begin(),
                                      AchievementManager::LINKS.end());
    // lookUp is indexed by achievement id. Slot 0 is passed over and ids without a record are
    // null.
    for (std::size_t id = 1; id < table.lookUp.size(); ++id) {
        const game::DataRecord* record = table.lookUp[id].get();
        if (record == nullptr) {
            continue;
        }
        // With four ranks, ids 1 to 3 belong to ranks 2 to 4, and from id 4 on an achievement has
        // to be in LINKS.
        const bool byRank = static_cast<std::int32_t>(id) < ranks.count;
        // On two bools EXPECT_NE is an exclusive or: an achievement must be reached by its rank or
        // by its link name, and both at once fails as neither does.
        EXPECT_NE(byRank, links.count(record->text("linkName")) != 0)
            << "achievement " << id << " (" << record->text("linkName") << ") is "
            << (byRank ? "a rank's and also reported by name" : "reported by no code");
    }
}

// --- the source tree ---------------------------------------------------------------------------

// Each list holds every constant of its header once, and each constant is used by name
// somewhere outside its class, so no id sits in a list that nothing raises.
TEST(NamedIds, TheListsHoldEveryConstantOnceAndEachIsUsed) {
    struct Header {
        fs::path path;
        std::string owner;
        std::vector<std::string> list;
        // Tells an id from the header's other string constants. Steps are known by their value and
        // links by their name, so both are passed and each lambda ignores one. A plain function
        // pointer is enough because the lambdas capture nothing.
        bool (*isId)(const std::string& name, const std::string& value);
    };
    const std::vector<Header> headers = {
        {STEPS_HEADER,
         "TutorialManager",
         {TutorialManager::STEPS.begin(), TutorialManager::STEPS.end()},
         [](const std::string&, const std::string& value) {
             return value.rfind(STEP_PREFIX, 0) == 0;
         }},
        {LINKS_HEADER,
         "AchievementManager",
         {AchievementManager::LINKS.begin(), AchievementManager::LINKS.end()},
         [](const std::string& name, const std::string&) { return name.rfind("LINK_", 0) == 0; }},
    };
    const auto tree = scanTree();
    for (const Header& header : headers) {
        SCOPED_TRACE(header.owner);
        // A multiset, so that two constants sharing one value count as 2 and fail the second
        // comparison; a set would merge them unseen.
        std::multiset<std::string> declared;
        std::vector<std::string> names;
        for (const auto& [name, value] : stringConstants(header.path)) {
            if (header.isId(name, value)) {
                declared.insert(value);
                names.push_back(name);
            }
        }
        const std::multiset<std::string> listed(header.list.begin(), header.list.end());
        for (const std::string& value : declared) {
            EXPECT_EQ(listed.count(value), 1u)
                << value << " is declared but listed " << listed.count(value) << " times";
        }
        for (const std::string& value : listed) {
            EXPECT_EQ(declared.count(value), 1u)
                << value << " is listed but declared " << declared.count(value) << " times";
        }
        // Being listed is not enough: a constant that only its own class mentions is reported as
        // unused.
        const std::set<std::string> used = namesUsedThrough(tree, header.owner);
        for (const std::string& name : names) {
            EXPECT_TRUE(used.count(name) != 0)
                << header.owner << "::" << name << " is used by no code";
        }
    }
}

// An id written out by hand anywhere but in its constant: every later copy fails here.
TEST(NamedIds, NoSourceFileSpellsAnIdOutsideItsConstant) {
    // The table's names and the constants are joined, so a copy is caught even where one side
    // lacks the name.
    std::set<std::string> links = linkNamesOfTheTable();
    links.insert(AchievementManager::LINKS.begin(), AchievementManager::LINKS.end());
    const auto tree = scanTree();
    // Guards against a wrong or nearly empty source folder, where no findings would look like
    // success.
    ASSERT_GT(tree.size(), 100u);
    std::vector<std::string> findings;
    for (const auto& [path, scanned] : tree) {
        // Only the two headers are exempt. The .cpp files of both classes are checked like the
        // rest.
        if (path == "utils/TutorialManager.h" || path == "utils/AchievementManager.h") {
            continue;
        }
        for (const Literal& literal : scanned.literals) {
            const std::string where =
                path + ":" + std::to_string(literal.line) + ": \"" + literal.text + "\": ";
            // A literal gets one finding at most, the first that fits. The last branch catches
            // what the other two cannot know, such as a misspelt link name handed straight to
            // getIdByName.
            if (literal.text.rfind(STEP_PREFIX, 0) == 0) {
                findings.push_back(where + "a hint step outside TutorialManager");
            } else if (links.count(literal.text) != 0) {
                findings.push_back(where + "an achievement link outside AchievementManager");
            } else if (ID_CALLS.count(literal.callee) != 0) {
                findings.push_back(where + "a literal id given to " + literal.callee);
            }
        }
    }
    // The message is only built when the check fails, and then lists every finding at once instead
    // of stopping at the first.
    EXPECT_TRUE(findings.empty()) << [&] {
        std::string all;
        for (const std::string& finding : findings) {
            all += finding + "\n";
        }
        return all;
    }();
}

} // namespace
