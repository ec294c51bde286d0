/*
 * Holds named configuration values as text and settles, once per device, which case of a remote
 * test the device belongs to. Start-up stacks three layers into abTestVariables: the authored
 * elements, then the cache file, then the fetched document, whose defaults are set before the
 * values of the chosen case. Values from the cache and the document pass through Admitted, which
 * swaps one that breaks its key's rule for the authored text kept in keyTable_, so that table has
 * to be built before either is read. The typed getters parse the stored text at each call. The
 * assignment, caseName with setABTest, is saved with the values, so a later start checks it
 * against the document instead of drawing again.
 */
#include "services/ABTest_Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/files/DataFolder.h"
#include "platform/log/Debug.h"
#include "platform/net/HttpRequest.h"
#include "platform/random/Random.h"
#include "services/ABTestData.h"

namespace {
constexpr float kFetchTimeoutSeconds = 5;

void LogNoKey(const std::string& name) {
    Debug::LogError("There is no Key(" + name + ") in the Dictionary. Wrong input Or Forget to add!");
}

void LogBadValue(const std::string& name, const std::string& value) {
    Debug::LogWarning("(" + name + " : " + value + ") => The Json format is not correct.");
}

// An optional sign and digits, the whole text.
bool ParseInt(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a leading minus but no plus, so one plus is stepped over first: "+12" is
    // parsed from the 1.
    if (first != last && *first == '+') ++first;
    if (first == last || *first == '+') return false;
    const auto [end, ec] = std::from_chars(first, last, out);
    // from_chars stops at the first character it cannot use: "12abc" yields 12 with end short of
    // last and is refused here. A number too large for an int sets ec. The out value counts only
    // when this returns true.
    return ec == std::errc() && end == last;
}

// A decimal number ("3.5", "-2", ".5", "1e3"), the whole text; no hexadecimal, infinity or NaN.
bool ParseFloat(const std::string& text, float& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
        // With the plus stepped over, from_chars would accept the minus in "+-2", so that pair is
        // refused by hand.
        if (first != last && *first == '-') return false;
    }
    // from_chars also reads words such as "inf" and "nan". Asking for a digit or a dot right after
    // the sign keeps them out.
    const char* digits = (first != last && *first == '-') ? first + 1 : first;
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
        return false;
    const auto [end, ec] = std::from_chars(first, last, out, std::chars_format::general);
    // "0x10" fails on the end test, since the general format reads the 0 and stops at the x.
    // "1e99" is beyond a float and fails on ec.
    return ec == std::errc() && end == last && std::isfinite(out);
}

// Shortest decimal text: 600, 0.5, 1e+06.
// (printf's shortest round trip, as to_chars gives it: the web build's library has no floating-point
// to_chars.) The fewest digits that read back, then fixed or scientific, whichever is shorter.
std::string Number(double value) {
    if (!std::isfinite(value)) return "?";
    char scientific[32], fixed[400];
    int digits = 1;
    // The search ends at the first precision that reads back as the same double. Seventeen digits
    // do so for every finite double, so the last count needs no test, only the print below.
    for (; digits < 17; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*g", digits, value);
        if (std::strtod(scientific, nullptr) == value) break;
    }
    std::snprintf(scientific, sizeof scientific, "%.*g", digits, value);
    // The power of ten of the leading digit, which sets how many decimals the fixed form needs.
    // For 0.5 it is -1, giving 1 - 1 + 1 = 1 decimal; for 600 it is 2, and the negative result is
    // raised to 0. Zero is set apart because its logarithm is minus infinity, which cannot be cast
    // to int.
    const int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), value);
    const bool fixedReads = std::strtod(fixed, nullptr) == value;
    // For 600 the texts are "600" and "6e+02", so the fixed one wins; for 1000000 "1e+06" is
    // shorter than seven digits. A tie goes to the fixed form.
    return fixedReads && std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
}
}  // namespace

// ---- the table of keys ----

bool ConfigKeyRule::Accepts(const std::string& value) const {
    switch (kind) {
        case ConfigKind::Bool: {
            std::string lower = value;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            return lower == "true" || lower == "false";
        }
        case ConfigKind::Int: {
            int parsed = 0;
            // The text must be a whole number before the range is looked at, so "3.0" is refused
            // for an Int key even when 3 lies inside it.
            return ParseInt(value, parsed) && parsed >= min && parsed <= max;
        }
        case ConfigKind::Float: {
            float parsed = 0;
            return ParseFloat(value, parsed) && parsed >= min && parsed <= max;
        }
    }
    return false;
}

std::string ConfigKeyRule::Describe() const {
    switch (kind) {
        case ConfigKind::Bool:
            return "true or false";
        case ConfigKind::Int:
            return "a whole number from " + Number(min) + " to " + Number(max);
        case ConfigKind::Float:
            return "a number from " + Number(min) + " to " + Number(max);
    }
    return {};
}

// Names are matched exactly, in lower case. An unknown name returns false and leaves kind as the
// caller had it.
bool ConfigKeyRule::KindNamed(const std::string& name, ConfigKind& kind) {
    if (name == "bool")
        kind = ConfigKind::Bool;
    else if (name == "int")
        kind = ConfigKind::Int;
    else if (name == "float")
        kind = ConfigKind::Float;
    else
        return false;
    return true;
}

// Must run while androidElements still holds the authored texts, because SetVariables later writes
// over them. For a key authored twice try_emplace keeps the first value, the same one
// ApplyToDictionary keeps.
void ABTest_Script::BuildKeyTable() {
    keyTable_.clear();
    for (const DictionaryElements& element : androidElements)
        keyTable_.try_emplace(element.key, KeyRow{{}, element.value});
    for (const ConfigKeyRule& rule : keyRules) {
        const auto row = keyTable_.find(rule.key);
        // A rule without an authored value would have nothing to fall back to, so it is left out
        // of the table.
        if (row == keyTable_.end()) {
            Debug::LogError("The configuration key " + rule.key + " has a rule but no authored value");
            continue;
        }
        row->second.rule = rule;
        // The fallback of every bad value must itself be good.
        if (!rule.Accepts(row->second.authored))
            Debug::LogError("The authored configuration value " + rule.key + " = " + row->second.authored +
                            " is not " + rule.Describe());
    }
}

// The result refers either to the caller's value or to the text inside keyTable_, never to a copy.
// The caller's string must therefore outlive the use of the result.
const std::string& ABTest_Script::Admitted(const std::string& _name, const std::string& value) {
    const auto row = keyTable_.find(_name);
    if (row == keyTable_.end() || !row->second.rule || row->second.rule->Accepts(value)) return value;
    // insert reports true only for a key not yet in the set, so the warning comes once though
    // every read passes here.
    if (warnedKeys_.insert(_name).second)
        Debug::LogWarning("The configuration value " + _name + " = " + value + " is not " +
                          row->second.rule->Describe() + "; the authored " + row->second.authored +
                          " is kept");
    return row->second.authored;
}

// The pointer leads into abTestVariables or keyTable_, so it should be used before either changes.
// The getters parse or copy the text straight away.
const std::string* ABTest_Script::ValueOf(const std::string& _name) {
    const std::string* value = abTestVariables.Find(_name);
    return value ? &Admitted(_name, *value) : nullptr;
}

void ABTest_Script::Awake() {
    if (!KeepFirst(_Instance, *this)) return;

    if (isInTest) {
        Debug::Log("ANdroid_Test-Build");
        main_URL = url_Android_Test;
    } else {
        Debug::Log("Android_Release-Build");
        main_URL = url_Android_Release;
    }
    // The order matters. Load admits values by the key table and copies only keys already in the
    // dictionary, so both are filled first. The Save that follows creates a missing cache file and
    // drops saved keys that are no longer authored.
    BuildKeyTable();
    ApplyToDictionary();
    if (IsFileExists()) Load();
    Save();
    if (!isEnable) return;
    // Local mode puts the authored values back over whatever the cache brought in and counts as
    // final without a request. This happens after the Save, so the file keeps the cached values,
    // and caseName stays as loaded.
    if (useLocalVariables) {
        ApplyToDictionary();
        fetched = true;
        return;
    }
    StartRoutine("CheckWebJSon", CheckWebJSon());
}

void ABTest_Script::OnDestroy() {
    // Another instance may hold the reference by now; only the owner clears it.
    if (_Instance.get() == this) _Instance = nullptr;
}

// ---- typed reads ----

bool ABTest_Script::GetAsBool(const std::string& _name) {
    const std::string* value = ValueOf(_name);
    if (!value) {
        LogNoKey(_name);
        return false;
    }
    std::string lower = *value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "true") return true;
    // A bad value gets this far only for a key without a rule, or when the authored fallback is
    // itself malformed.
    if (lower != "false") LogBadValue(_name, *value);
    return false;
}

int ABTest_Script::GetAsInt(const std::string& _name) {
    const std::string* value = ValueOf(_name);
    if (!value) {
        LogNoKey(_name);
        return 0;
    }
    int parsed = 0;
    if (ParseInt(*value, parsed)) return parsed;
    LogBadValue(_name, *value);
    return 0;
}

float ABTest_Script::GetAsFloat(const std::string& _name) {
    const std::string* value = ValueOf(_name);
    if (!value) {
        LogNoKey(_name);
        return 0;
    }
    float parsed = 0;
    if (ParseFloat(*value, parsed)) return parsed;
    LogBadValue(_name, *value);
    return 0;
}

std::string ABTest_Script::GetAsString(const std::string& _name) {
    const std::string* value = ValueOf(_name);
    if (!value) {
        LogNoKey(_name);
        return {};
    }
    return *value;
}

// ---- life cycle and test control ----

void ABTest_Script::StartABTest() {
    isEnable = true;
}

// Save writes a fresh file with an empty case and no assignment, so a cache file exists again
// right after the reset. The values in abTestVariables stay as they are until the new fetch
// changes them.
bool ABTest_Script::ResetABTest() {
    const bool removed = RemoveFile();
    setABTest = false;
    caseName = "";
    Save();
    // A fetch still in flight would assign the device a second time with a draw of its own.
    StopRoutine("CheckWebJSon");
    StartRoutine("CheckWebJSon", CheckWebJSon());
    return removed;
}

// Without a document that has an "ABtests" part this does nothing. The defaults are set in memory
// and not saved here.
void ABTest_Script::SetHarcodedDefaults() {
    if (done) SetAllDefaultsValues();
}

void ABTest_Script::LogJoinPanel() {
    Debug::Log("JoinPanel : - Panel : " + caseName);
}

// ---- the fetch ----

Routine ABTest_Script::CheckWebJSon() {
    std::unique_ptr<HttpRequest> request = HttpRequest::Get(main_URL, kFetchTimeoutSeconds);
    // The wait needs only a plain pointer; the unique_ptr in the routine keeps the request alive
    // across the suspension.
    HttpRequest* pending = request.get();
    co_await WaitUntil([pending] { return pending->isDone(); });

    const HttpResponse& response = request->response();
    JsonDocument document;
    if (response.succeeded()) {
        std::string error;
        if (!document.Parse(response.body, &error)) {
            // Everything stays as start-up left it, and this start's configuration is not final.
            Debug::LogWarning("The configuration document cannot be parsed: " + error);
            co_return;
        }
    } else {
        // No network, a time-out, an error status or an oversized body: not a valid document.
        Debug::LogWarning(
            "The configuration document cannot be fetched: " +
            (response.transferred ? "HTTP status " + std::to_string(response.status) : response.error));
    }
    // After a failed fetch this moves in a document that was never parsed, and the branches below
    // fall back to the cache. After a parse error the routine has already returned, leaving dict
    // and fetched untouched.
    dict = std::move(document);

    const JsonNode root = dict.Root();
    done = root.Has("ABtests");
    if (done) abtestKeys = root["ABtests"].Keys();
    if (root.Has("DefaultValue")) defaultKeys = root["DefaultValue"].Keys();

    // Four outcomes, by whether the document has tests and whether the device is assigned. Both:
    // the case is checked. Tests only: the device is assigned now. Assignment only: the cache is
    // read again. Neither: the device is settled as "none", and later starts check that instead of
    // drawing.
    if (done && setABTest) {
        CheckAvailaibality(caseName);
    } else if (done) {
        FirstAssignment();
    } else if (setABTest) {
        Load();
    } else {
        setABTest = true;
        caseName = "none";
        Save();
    }

    // response refers into the request, so nothing may read it after this.
    request.reset();
    Debug::Log("Case : " + caseName);
    fetched = true;
}

// The defaults go in first so that a chosen case overrides only the keys it names and the rest
// hold the document's defaults.
void ABTest_Script::FirstAssignment() {
    SetAllDefaultsValues();
    const int r = Random::Range(0, 100);
    // InABTestsFilter is the share let into the tests: with 30, a draw of 20 goes on to SelectCase
    // and a draw of 80 gives "none".
    caseName = dict.Root()["DefaultValue"]["InABTestsFilter"].AsInt() < r ? "none" : SelectCase();
    // The forced case is applied after the draw and replaces a drawn "none" as well, so it is not
    // subject to the filter.
    if (!forcedCase.empty()) {
        if (dict.Root()["ABtests"].Has(forcedCase))
            caseName = forcedCase;
        else
            Debug::LogWarning("The forced case " + forcedCase +
                              " is not in the document; the device takes the "
                              "drawn one (" +
                              caseName + ")");
    }
    if (caseName != "none") {
        SetSpecificCaseValues();
        LogJoinPanel();
    }
    setABTest = true;
    Save();
}

void ABTest_Script::CheckAvailaibality(const std::string& cName) {
    // A device whose case still exists returns with its cached values, so changed case values in
    // the document do not reach it. A device in "none" falls through and takes the current
    // defaults at each valid fetch. The caller passes caseName itself by reference, so cName has
    // to be read before the assignment below.
    if (dict.Root()["ABtests"].Has(cName) && caseName != "none") return;
    caseName = "none";
    if (done) SetAllDefaultsValues();
    Save();
}

std::string ABTest_Script::SelectCase() {
    if (abtestKeys.empty()) return "none";
    const JsonNode cases = dict.Root()["ABtests"];
    // Summed wide: weights are clamped ints and many of them would overflow an int.
    int64_t sum = 0;
    for (const std::string& key : abtestKeys) sum += cases[key]["panel_size"].AsInt();
    const int a =
        sum > 0 ? Random::Range(0, static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max())))
                : 0;
    int64_t total = 0;
    // Walks the running total until it reaches the draw. With weights 20, 0 and 30 and a draw of
    // 35, the total goes to 20, skips the second case, then reaches 50 and picks the third.
    for (const std::string& key : abtestKeys) {
        const int weight = cases[key]["panel_size"].AsInt();
        // Without this skip a draw of 0 would match a leading case of weight 0, as 0 <= 0. When no
        // weight is positive the result is "none".
        if (weight < 1) continue;
        total += weight;
        if (a <= total) return key;
    }
    return "none";
}

void ABTest_Script::SetAllDefaultsValues() {
    const JsonNode defaults = dict.Root()["DefaultValue"];
    for (const std::string& name : defaultKeys) SetVariables(name, defaults[name].Text());
}

void ABTest_Script::SetSpecificCaseValues() {
    const JsonNode chosen = dict.Root()["ABtests"][caseName];
    specificKeys = chosen.Keys();
    // The keys include the case's own "panel_size", which is passed on like a value and ignored
    // with a warning unless it is also authored.
    for (const std::string& name : specificKeys) SetVariables(name, chosen[name].Text());
}

void ABTest_Script::SetVariables(const std::string& _name, const std::string& value) {
    // The authored elements fix the set of keys; a document can change their values but not add
    // names.
    if (!abTestVariables.ContainsKey(_name)) {
        Debug::LogWarning(_name + " is not in Dictionary. If you don't need it, let it go...");
        return;
    }
    const std::string& kept = Admitted(_name, value);
    abTestVariables.Set(_name, kept);
    // Only the first element of that name is updated, matching the rule that the first of two
    // duplicates counts.
    for (DictionaryElements& element : androidElements)
        if (element.key == _name) {
            element.value = kept;
            break;
        }
}

// ---- the authored values and the cache file ----

void ABTest_Script::ApplyToDictionary() {
    abTestVariables.Clear();
    for (const DictionaryElements& element : androidElements)
        if (!abTestVariables.Add(element.key, element.value))
            Debug::LogWarning("Configuration key " + element.key +
                              " is authored twice; the first value is used");
    Debug::Log(std::to_string(androidElements.size()) + " Elements are saved!");
}

bool ABTest_Script::IsFileExists() {
    return DataFolder::Exists(fileName);
}

void ABTest_Script::Load() {
    if (!IsFileExists()) return;
    std::string why;
    const auto bytes = DataFolder::Read(fileName, &why);
    // A file that cannot be read and one that cannot be decoded end in the same error result, so
    // one branch handles both and leaves the values in memory alone.
    auto data = bytes ? ABTestData::FromBytes(*bytes)
                      : nrbf::Result<ABTestData>(nrbf::Error{"it cannot be opened: " + why});
    if (!data) {
        // The next save replaces the unreadable file; until then the device counts as never assigned.
        Debug::LogWarning("The configuration cache " + fileName + " cannot be read (" + data.error() +
                          "); it starts afresh");
        return;
    }
    DeepCopy(data->abTestVariables);
    caseName = data->caseName;
    setABTest = data->setABTest;
}

void ABTest_Script::Save() {
    if (!DataFolder::WriteAtomic(fileName, ABTestData::ToBytes(caseName, setABTest, abTestVariables)))
        Debug::LogError("The configuration cache " + fileName + " cannot be written");
}

bool ABTest_Script::RemoveFile() {
    if (!IsFileExists()) {
        Debug::Log("ABTest is ready!!!");
        return true;
    }
    // Claiming a reset that did not happen would bring the old assignment back at the next start.
    if (!DataFolder::Delete(fileName)) {
        Debug::LogError("File not removed! " + DataFolder::PathOf(fileName) +
                        " could not be deleted; ABTest is not reset");
        return false;
    }
    Debug::Log("File Removed! ABTest is reset now!");
    return true;
}

// Copies only keys that are still authored, each through its rule. Keys added since the file was
// written keep the value they already have.
void ABTest_Script::DeepCopy(const nrbf::Dictionary<std::string, std::string>& savedDict) {
    savedDict.ForEach([this](const std::string& key, const std::string& value) {
        if (abTestVariables.ContainsKey(key)) abTestVariables.Set(key, Admitted(key, value));
    });
}
