#pragma once
// The game's configuration client: typed reads of named configuration values, and the device's one-time
// placement into a case of a remote A/B test (or into none). Values come from the authored defaults, the
// device's cache file and the document fetched once per start.

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/json/JsonDocument.h"
#include "platform/nrbf/Dictionary.h"
#include "platform/routine/Routine.h"

// One authored configuration default.
struct DictionaryElements {
    std::string key;
    std::string value;
};

// What a configuration key accepts from a document or the cache: a value of its kind and, for numbers,
// inside its range (both ends included). Anything else keeps the authored default.
enum class ConfigKind { Bool, Int, Float };
struct ConfigKeyRule {
    std::string key;
    ConfigKind kind = ConfigKind::Float;
    double min = 0;
    double max = 0;

    bool Accepts(const std::string& value) const;
    // "true or false", "a whole number from 1 to 1000", "a number from 5 to 600".
    std::string Describe() const;
    // "bool", "int" or "float", as the authored table names them.
    static bool KindNamed(const std::string& name, ConfigKind& kind);
};

class ABTest_Script : public Component {
public:
    static inline Ref<ABTest_Script> _Instance;
    // The configuration cache's name in the data folder, for whoever reads the folder without the script.
    static constexpr const char* kFileName = "/ABTest.dat";

    // Authored; read only at start-up.
    bool isEnable = false;
    // Authored: a test build (developer resources and controls, ad-free rewards elsewhere in the game).
    bool isInTest = true;
    // This start's configuration is final.
    bool fetched = false;

private:
    bool done = false;

public:
    // The device's case: a case name of the document, "none" outside every test, "" before assignment.
    std::string caseName;

private:
    bool setABTest = false;
    std::string main_URL;
    JsonDocument dict;
    std::vector<std::string> abtestKeys;
    std::vector<std::string> defaultKeys;
    std::vector<std::string> specificKeys;
    std::string fileName = kFileName;

public:
    std::string url_Android_Test;
    std::string url_Android_Release;

private:
    bool useLocalVariables = false;
    std::string forcedCase;

public:
    std::vector<DictionaryElements> androidElements;
    // Authored beside androidElements: one rule per key a document may set. A key without a rule takes
    // any text.
    std::vector<ConfigKeyRule> keyRules;

private:
    nrbf::Dictionary<std::string, std::string> abTestVariables;

    // Each authored key's rule with its authored default, kept from start-up: SetVariables writes fetched
    // values over androidElements.
    struct KeyRow {
        std::optional<ConfigKeyRule> rule;
        std::string authored;
    };
    std::unordered_map<std::string, KeyRow> keyTable_;
    // Keys already warned about this session: a bad value is told once, not at every read or layer.
    std::set<std::string> warnedKeys_;

public:
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // Main loop only. A missing key or a value of the wrong form is logged and reads as false, 0 or "".
    bool GetAsBool(const std::string& _name);
    int GetAsInt(const std::string& _name);
    float GetAsFloat(const std::string& _name);
    std::string GetAsString(const std::string& _name);

    void StartABTest();
    // Forgets the device's assignment and fetches again; the next valid document assigns it anew. False
    // when the cache file could not be deleted (logged).
    bool ResetABTest();
    void SetHarcodedDefaults();
    void LogJoinPanel();

    // Authoring: the scene sets this before the component wakes.
    void SetUseLocalVariables(bool value) { useLocalVariables = value; }
    // A first assignment joins this case of the document rather than the drawn one (the draws still
    // happen, so a forced arm consumes the same random numbers as any other); "" draws as usual.
    void SetForcedCase(std::string name) { forcedCase = std::move(name); }

    // Read-only views for tools and tests.
    bool IsAssigned() const { return setABTest; }
    bool HasValidDocument() const { return done; }
    const nrbf::Dictionary<std::string, std::string>& Variables() const { return abTestVariables; }

private:
    void ApplyToDictionary();
    bool IsFileExists();
    void Load();
    void Save();
    bool RemoveFile();
    void DeepCopy(const nrbf::Dictionary<std::string, std::string>& savedDict);
    Routine CheckWebJSon();
    void SetAllDefaultsValues();
    void SetSpecificCaseValues();
    std::string SelectCase();
    void SetVariables(const std::string& _name, const std::string& value);
    void CheckAvailaibality(const std::string& cName);
    void FirstAssignment();
    void BuildKeyTable();
    // `value` when the key's rule accepts it; otherwise the authored default, with one warning a session.
    const std::string& Admitted(const std::string& _name, const std::string& value);
    // The live value of a typed read, or null when the key is missing.
    const std::string* ValueOf(const std::string& _name);
};

// Reads of this scene's configuration. A scene without the client reads as a missing key does: false, 0
// or "", and not a test build.
inline bool ConfigBool(const std::string& _name) {
    return PresentOr(ABTest_Script::_Instance, false, &ABTest_Script::GetAsBool, _name);
}
inline int ConfigInt(const std::string& _name) {
    return PresentOr(ABTest_Script::_Instance, 0, &ABTest_Script::GetAsInt, _name);
}
inline float ConfigFloat(const std::string& _name) {
    return PresentOr(ABTest_Script::_Instance, 0.0f, &ABTest_Script::GetAsFloat, _name);
}
inline std::string ConfigString(const std::string& _name) {
    return PresentOr(ABTest_Script::_Instance, std::string(), &ABTest_Script::GetAsString, _name);
}
inline bool ConfigInTest() {
    return PresentOr(ABTest_Script::_Instance, false, &ABTest_Script::isInTest);
}
