/*
 * Prints, rewrites and edits save files in the nrbf format. Each command loads the file through
 * ReadGraph and reports trouble as one line on err. Dump turns the graph into JSON with
 * JsonDumper; Rewrite serializes it again and compares the result with the input before anything
 * is written; Set maps it to a PlayerData, changes members and serializes that. Rewrite and Set
 * both end in WriteFile, which puts the bytes in a temporary file and renames it over the target.
 */
#include "app/tools/SaveTool.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <vector>

#include "platform/nrbf/GraphDiff.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"
#include "platform/time/DateTime.h"
#include "state/PlayerDataFile.h"

using nlohmann::ordered_json;
using nrbf::Error;
using nrbf::Graph;
using nrbf::PrimitiveType;
using nrbf::Value;

namespace {

// rfind with position 0 compares at the start alone, so a long string is not searched through.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Writes ticks as a date and time with seven decimals and no zone. Worked case: day 730178 plus
// 306 is 730484, which gives era 4, doe 146096, yoe 399, doy 365, mp 11 and day 29, so month 2 of
// 1999 + 1, or 2000-02-29.
std::string IsoDate(int64_t ticks) {
    // Civil date from a day count (days since 0001-01-01, proleptic Gregorian).
    int64_t days = ticks / DateTime::kTicksPerDay;
    const int64_t rest = ticks % DateTime::kTicksPerDay;
    days += 306;  // shift the year to start in March, from 0000-03-01
    // The calendar repeats after 400 years, which are 146097 days; doe is the day within such a
    // span, from 0 to 146096.
    const int64_t era = days / 146097;
    const int64_t doe = days - era * 146097;
    // Takes the leap days out before dividing by 365. The last term holds the span's final day, a
    // 29 February, in year 399 rather than letting it spill into year 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t year = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counted from March, the months run in groups of five that total 153 days, so this division
    // gives the month without a table: 0 is March and 11 is February.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year that began before them, so the civil
    // year is one higher.
    if (month <= 2) ++year;
    const int64_t seconds = rest / DateTime::kTicksPerSecond;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%07lld",
                  static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60),
                  static_cast<long long>(rest % DateTime::kTicksPerSecond));
    return buf;
}

// The kind stands beside the date because the text itself carries no zone: the same ticks can be
// UTC, local or unspecified.
ordered_json DateJson(uint64_t data) {
    const DateTime d = DateTime::FromData(data);
    const char* kind = d.Kind() == DateTimeKind::Utc     ? "Utc"
                       : d.Kind() == DateTimeKind::Local ? "Local"
                                                         : "Unspecified";
    return ordered_json{{"date", IsoDate(d.Ticks())}, {"kind", kind}};
}

// Encodes one code point in one to four bytes, the lead byte telling the length. 0xE9 takes the
// two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Walks a graph from a value and builds JSON in the caller's `out`. Of dispatches on what the
// value is and calls itself through Items, Class, List and Map. A false result runs straight up
// through the callers with the reason in error(), and `out` may then be half filled and has to be
// dropped. The visit count is kept for the dumper's life, so each printout needs a new one.
class JsonDumper {
public:
    explicit JsonDumper(const Graph& g) : g_(g) {}

    // `bits` holds the value in its low bytes, and the cast to the exact type restores width and
    // sign: 0xFF is 255 as a Byte and -1 as an SByte.
    bool Primitive(PrimitiveType t, uint64_t bits, ordered_json& out) {
        switch (t) {
            case PrimitiveType::Boolean:
                out = bits != 0;
                break;
            case PrimitiveType::Byte:
                out = static_cast<uint8_t>(bits);
                break;
            case PrimitiveType::SByte:
                out = static_cast<int8_t>(bits);
                break;
            case PrimitiveType::Int16:
                out = static_cast<int16_t>(bits);
                break;
            case PrimitiveType::UInt16:
                out = static_cast<uint16_t>(bits);
                break;
            case PrimitiveType::Int32:
                out = static_cast<int32_t>(static_cast<uint32_t>(bits));
                break;
            case PrimitiveType::UInt32:
                out = static_cast<uint32_t>(bits);
                break;
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
                out = static_cast<int64_t>(bits);
                break;
            case PrimitiveType::UInt64:
                out = bits;
                break;
            case PrimitiveType::Single: {
                float f = 0;
                const auto u = static_cast<uint32_t>(bits);
                std::memcpy(&f, &u, sizeof f);
                // JSON has no NaN or infinity, so these become text such as "nan" or "inf". A
                // finite float is widened to double, so 0.1f prints as 0.10000000149011612.
                out = std::isfinite(f) ? ordered_json(f) : ordered_json(std::to_string(f));
                break;
            }
            case PrimitiveType::Double: {
                double d = 0;
                std::memcpy(&d, &bits, sizeof d);
                out = std::isfinite(d) ? ordered_json(d) : ordered_json(std::to_string(d));
                break;
            }
            case PrimitiveType::Char:
                out = Utf8(static_cast<uint32_t>(bits));
                break;
            case PrimitiveType::Decimal:
                // For a decimal, the bits are an index into the graph's own table, not the number.
                out = g_.decimals.at(static_cast<size_t>(bits));
                break;
            case PrimitiveType::DateTime:
                out = DateJson(bits);
                break;
            default:
                return Fail("unknown primitive");
        }
        return true;
    }

    bool Of(const Value& v, ordered_json& out) {
        if (v.IsNull()) {
            out = nullptr;
            return true;
        }
        if (v.kind == Value::Kind::Primitive) return Primitive(v.type, v.bits, out);
        // A file may share one object many times over; keep the printout within bounds.
        if (++visits_ > kMaxVisits) return Fail("too large to print");
        const nrbf::Node& node = g_[v.node()];
        if (const auto* s = std::get_if<nrbf::StringNode>(&node)) {
            out = s->value;
            return true;
        }
        if (const auto* p = std::get_if<nrbf::PrimitiveArrayNode>(&node))
            return Items(*p, p->items.size(), out);
        if (const auto* a = std::get_if<nrbf::ObjectArrayNode>(&node)) return Items(*a, a->items.size(), out);
        // Strings and both kinds of array are ruled out by now, so the node is taken to be a
        // class; std::get would throw for anything else.
        return Class(std::get<nrbf::ClassNode>(node), out);
    }

    // Empty until something fails, then the first reason given.
    const std::string& error() const { return error_; }

private:
    // 1,048,576 visits. They count arrivals, not distinct nodes: one string referred to 1000 times
    // costs 1000. Primitive values cost nothing.
    static constexpr size_t kMaxVisits = 1u << 20;

    // `count` is separate from the array's size because a list's array may have spare slots that
    // are not to be printed; the caller makes sure that it is not larger.
    bool Items(const nrbf::PrimitiveArrayNode& a, size_t count, ordered_json& out) {
        out = ordered_json::array();
        for (size_t i = 0; i < count; ++i) {
            ordered_json item;
            if (!Primitive(a.type, a.items[i], item)) return false;
            out.push_back(std::move(item));
        }
        return true;
    }
    bool Items(const nrbf::ObjectArrayNode& a, size_t count, ordered_json& out) {
        out = ordered_json::array();
        for (size_t i = 0; i < count; ++i) {
            ordered_json item;
            if (!Of(a.items[i], item)) return false;
            out.push_back(std::move(item));
        }
        return true;
    }

    // Picks the shape by class name and members. Lists and dictionaries print as their contents
    // instead of their internal fields, and one that lacks the expected members falls through to a
    // plain object. The names are matched by prefix since the type arguments follow them.
    bool Class(const nrbf::ClassNode& c, ordered_json& out) {
        const std::string& name = c.info->name;
        const Value* items = c.Find("_items");
        const Value* size = c.Find("_size");
        if (StartsWith(name, "System.Collections.Generic.List`1") && items && size)
            return List(*items, *size, out);
        if (StartsWith(name, "System.Collections.Generic.Dictionary`2") && c.Find("HashSize"))
            return Map(c, out);
        // A .NET enum is stored as an object with the single member value__, so it prints as its
        // bare number.
        if (c.values.size() == 1 && c.info->memberNames[0] == "value__") return Of(c.values[0], out);
        out = ordered_json::object();
        for (size_t i = 0; i < c.values.size(); ++i) {
            ordered_json member;
            if (!Of(c.values[i], member)) return false;
            out[c.info->memberNames[i]] = std::move(member);
        }
        // Added last, and ordered_json keeps the order of insertion, so the class name follows the
        // members.
        out["__class__"] = name;
        return true;
    }

    // _items is the backing array and _size the number of slots in use: with an array of 4 and a
    // size of 3, three items are printed. A null array is accepted for a size of 0 and prints as
    // [].
    bool List(const Value& items, const Value& size, ordered_json& out) {
        if (!size.Is(PrimitiveType::Int32) || size.AsInt32() < 0) return Fail("a list has a bad count");
        const auto count = static_cast<size_t>(size.AsInt32());
        if (items.IsNull()) {
            if (count != 0) return Fail("a list counts items but has no array");
            out = ordered_json::array();
            return true;
        }
        // The array is reached here without going through Of, so its visit is counted by hand.
        if (++visits_ > kMaxVisits) return Fail("too large to print");
        const auto* p = g_.Get<nrbf::PrimitiveArrayNode>(items);
        const auto* a = g_.Get<nrbf::ObjectArrayNode>(items);
        const size_t capacity = p ? p->items.size() : a ? a->items.size() : 0;
        if (!p && !a) return Fail("a list's items are not an array");
        if (count > capacity) return Fail("a list counts more items than its array holds");
        return p ? Items(*p, count, out) : Items(*a, count, out);
    }

    // Entries are collected first, because the form depends on all the keys: text keys give an
    // object, and a single other key turns the whole map into an array of pairs, such as
    // [[1,"a"],[2,"b"]]. Missing or null pairs leave no entries and print as {}.
    bool Map(const nrbf::ClassNode& c, ordered_json& out) {
        const Value* pairs = c.Find("KeyValuePairs");
        std::vector<std::pair<ordered_json, ordered_json>> entries;
        if (pairs && !pairs->IsNull()) {
            const auto* a = g_.Get<nrbf::ObjectArrayNode>(*pairs);
            if (!a) return Fail("a map's pairs are not an array");
            for (const Value& item : a->items) {
                const auto* pair = g_.Get<nrbf::ClassNode>(item);
                const Value* k = pair ? pair->Find("key") : nullptr;
                const Value* v = pair ? pair->Find("value") : nullptr;
                if (!k || !v) return Fail("a map pair lacks its key or value");
                ordered_json key, value;
                if (!Of(*k, key) || !Of(*v, value)) return false;
                entries.emplace_back(std::move(key), std::move(value));
            }
        }
        bool textKeys = true;
        for (const auto& e : entries) textKeys = textKeys && e.first.is_string();
        if (textKeys) {
            out = ordered_json::object();
            for (auto& [k, v] : entries) out[k.get<std::string>()] = std::move(v);
        } else {
            out = ordered_json::array();
            // array() is spelled out because the library may turn a plain brace list of pairs into
            // an object.
            for (auto& [k, v] : entries) out.push_back(ordered_json::array({std::move(k), std::move(v)}));
        }
        return true;
    }

    // Keeps the first reason and returns false, so a caller can fail and leave in one statement.
    bool Fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }

    // Held by reference: the graph has to outlive the dumper.
    const Graph& g_;
    size_t visits_ = 0;
    std::string error_;
};

// Opening at the end makes tellg give the size, which is checked against the reader's default
// limit before any memory is taken for the bytes.
nrbf::Result<std::vector<uint8_t>> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return Error{"cannot open the file"};
    const auto size = static_cast<long long>(f.tellg());
    if (size < 0) return Error{"cannot read the file"};
    if (static_cast<unsigned long long>(size) > nrbf::ReadLimits{}.maxBytes)
        return Error{"the file is too large"};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    f.seekg(0);
    if (!f.read(reinterpret_cast<char*>(bytes.data()), size)) return Error{"cannot read the file"};
    return bytes;
}

// Joins reading and parsing, so the commands have one error to check for both.
nrbf::Result<Graph> ReadGraph(const std::string& path) {
    auto bytes = ReadFile(path);
    if (!bytes) return Error{bytes.error()};
    return nrbf::Read(bytes.value());
}

}  // namespace

nrbf::Result<ordered_json> SaveTool::ToJson(const Graph& graph) {
    JsonDumper d(graph);
    ordered_json out;
    if (!d.Of(Value::Ref(graph.root), out)) return Error{d.error()};
    return out;
}

int SaveTool::Dump(const std::string& path, std::ostream& out, std::ostream& err) {
    auto graph = ReadGraph(path);
    if (!graph) {
        err << "quorvel: " << path << ": " << graph.error() << "\n";
        return 1;
    }
    // The JSON is complete before any of it is printed, so a graph that cannot be shown puts
    // nothing on out.
    auto json = ToJson(graph.value());
    if (!json) {
        err << "quorvel: " << path << ": " << json.error() << "\n";
        return 1;
    }
    out << json->dump(2) << "\n";
    return 0;
}

int SaveTool::Rewrite(const std::string& in, const std::string& outPath, std::ostream& err) {
    auto graph = ReadGraph(in);
    if (!graph) {
        err << "quorvel: " << in << ": " << graph.error() << "\n";
        return 1;
    }
    // A player record goes through the game's own mapping, so the output is what the game would save.
    std::vector<uint8_t> bytes;
    // Null when the root is not a class; such a graph takes the plain writer below.
    const auto* root = graph->Get<nrbf::ClassNode>(graph->root);
    if (root && root->info->name == "PlayerData") {
        auto data = PlayerDataFile::FromGraph(graph.value());
        if (!data) {
            err << "quorvel: " << in << ": " << data.error() << "\n";
            return 1;
        }
        bytes = PlayerDataFile::Serialize(data.value());
    } else {
        bytes = nrbf::Write(graph.value());
    }
    // The game's mapping keeps what the game reads; a file may hold more (one task object listed twice,
    // a null entry, a null list). Writing that back changed would break the promise of the command.
    auto written = nrbf::Read(bytes);
    // An empty text means no difference. The check reads the new bytes back and compares graphs,
    // and it comes before WriteFile, so a refused rewrite leaves outPath untouched.
    const std::string change =
        written ? nrbf::FirstDifference(graph.value(), written.value()) : "the output cannot be read back";
    if (!change.empty()) {
        err << "quorvel: " << in << ": not rewritten, it would change: " << change << "\n";
        return 1;
    }
    return WriteFile(outPath, bytes, err);
}

// Returns 0, or 1 with a line on err. The target is not opened for writing: its old content stays
// until the rename, and both failure paths remove the temporary file.
int SaveTool::WriteFile(const std::string& outPath, const std::vector<uint8_t>& bytes, std::ostream& err) {
    const std::string tmp = outPath + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes the buffered bytes out, so that a failed write shows in the check below. A file
        // that could not be opened is caught there too. The block around the stream closes it
        // before the rename.
        f.flush();
        if (!f) {
            std::remove(tmp.c_str());
            err << "quorvel: " << outPath << ": cannot write the file\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), outPath.c_str()) != 0) {
        std::remove(tmp.c_str());
        err << "quorvel: " << outPath << ": cannot replace the file\n";
        return 1;
    }
    return 0;
}

// Applies NAME=VALUE pairs in order to a copy of the player state, so a later pair for the same
// name wins. The file is written after the whole list has been accepted: one bad pair returns 2
// and nothing is saved, while 1 stands for trouble with the files.
int SaveTool::Set(const std::string& in, const std::string& outPath,
                  const std::vector<std::string>& assignments, std::ostream& err) {
    auto graph = ReadGraph(in);
    if (!graph) {
        err << "quorvel: " << in << ": " << graph.error() << "\n";
        return 1;
    }
    const auto* root = graph->Get<nrbf::ClassNode>(graph->root);
    // A root of another kind becomes an error Result, so the check below covers both that and a
    // failed mapping.
    auto data = root && root->info->name == "PlayerData"
                    ? PlayerDataFile::FromGraph(graph.value())
                    : nrbf::Result<PlayerData>(nrbf::Error{"it holds no player state (PlayerData)"});
    if (!data) {
        err << "quorvel: " << in << ": " << data.error() << "\n";
        return 1;
    }
    PlayerData state = data.value();
    // The whole-number and yes/no members a developer sets to bring a player somewhere (a level, a purse).
    const std::pair<const char*, int PlayerData::*> numbers[] = {
        {"level", &PlayerData::level},
        {"bonusLevelCount", &PlayerData::bonusLevelCount},
        {"coin", &PlayerData::coin},
        {"gem", &PlayerData::gem},
        {"currentTheme", &PlayerData::currentTheme},
        {"keyCount", &PlayerData::keyCount},
        {"bombCount", &PlayerData::bombCount},
        {"magnetCount", &PlayerData::magnetCount},
        {"handCount", &PlayerData::handCount},
        {"levelObjCount", &PlayerData::levelObjCount},
        {"giftBoxCount", &PlayerData::giftBoxCount},
        {"giftCount", &PlayerData::giftCount}};
    // The name in a row is what the user types, and the member pointer says where the value goes;
    // a new row in either table is enough to make a member settable.
    const std::pair<const char*, bool PlayerData::*> flags[] = {{"vibration", &PlayerData::vibration},
                                                                {"sfx", &PlayerData::sfx},
                                                                {"noAd", &PlayerData::noAd},
                                                                {"magnetTut", &PlayerData::magnetTut},
                                                                {"notifAsked", &PlayerData::notifAsked}};
    for (const std::string& a : assignments) {
        const size_t eq = a.find('=');
        // Splits at the first '=', so "coin=5=6" has the value "5=6" and is refused. Without one,
        // the whole text is the name and the value is empty, which neither table accepts.
        const std::string name = a.substr(0, eq), value = eq == std::string::npos ? "" : a.substr(eq + 1);
        bool done = false;
        for (const auto& [key, member] : numbers) {
            if (name != key) continue;
            char* end = nullptr;
            // strtol sets errno on overflow but does not clear it on success, so an older error
            // would be taken for this one.
            errno = 0;
            const long v = std::strtol(value.c_str(), &end, 10);
            // An empty value needs its own test, as strtol would read it as 0 with nothing left
            // over. The last comparison matters where long is wider than int: 3000000000 parses
            // there but does not fit the member.
            if (value.empty() || *end != '\0' || errno != 0 || v < 0 || v > std::numeric_limits<int>::max()) {
                err << "quorvel: save set: " << name << " takes a whole number from 0, not \"" << value
                    << "\"\n";
                return 2;
            }
            state.*member = static_cast<int>(v);
            done = true;
        }
        for (const auto& [key, member] : flags) {
            if (name != key) continue;
            if (value != "true" && value != "false") {
                err << "quorvel: save set: " << name << " takes true or false, not \"" << value << "\"\n";
                return 2;
            }
            state.*member = value == "true";
            done = true;
        }
        // Neither table had the name; the refusal comes here so that a misspelt member is reported
        // instead of passed over.
        if (!done) {
            err << "quorvel: save set: no member \"" << name << "\" to set (NAME=VALUE)\n";
            return 2;
        }
    }
    return WriteFile(outPath, PlayerDataFile::Serialize(state), err);
}
