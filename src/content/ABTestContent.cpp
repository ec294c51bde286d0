/*
 * Creates the ABTest object, fills its ABTest_Script from config.json and then lays this start's
 * launch options over the authored values. SetConfigLaunchOptions keeps those options in one
 * function-local static that BuildABTest only reads, so it has to be called first. Author turns
 * each authored row into a key with its value and, through AuthorRule, into a kind and range. An
 * unreadable file or a row without a usable rule is logged and does not stop the build.
 */
#include "content/ABTestContent.h"

#include <charconv>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/files/Assets.h"
#include "platform/json/JsonDocument.h"
#include "platform/log/Debug.h"
#include "platform/loop/Context.h"
#include "services/ABTest_Script.h"

namespace content {
namespace {
constexpr const char* kConfigFile = "config.json";

ConfigLaunchOptions& LaunchOptions() {
    static ConfigLaunchOptions options;
    return options;
}

// A member that is present with any text other than "true" gives false; the fallback stands in
// only for an absent member.
bool Flag(const JsonNode& node, const char* name, bool fallback) {
    const JsonNode v = node[name];
    return v.exists() ? v.Text() == "true" : fallback;
}

bool ParseNumber(const JsonNode& node, double& out) {
    const std::string text = node.Text();
    // from_chars stops at the first character it cannot use, so the check of `end` is what refuses
    // "5x", which would otherwise pass as 5.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The row's kind and range; a row without them would let any document value through.
void AuthorRule(ABTest_Script& ab, const JsonNode& element) {
    ConfigKeyRule rule;
    rule.key = element["key"].Text();
    if (!ConfigKeyRule::KindNamed(element["kind"].Text(), rule.kind)) {
        Debug::LogError("The authored configuration key " + rule.key + " has no kind (bool, int or float)");
        return;
    }
    if (rule.kind != ConfigKind::Bool) {
        double low = 0, high = 0;
        if (!ParseNumber(element["min"], low) || !ParseNumber(element["max"], high) || low > high) {
            Debug::LogError("The authored configuration key " + rule.key + " has no range (min and max)");
            return;
        }
        rule.min = low;
        rule.max = high;
    }
    ab.keyRules.push_back(std::move(rule));
}

void Author(ABTest_Script& ab) {
    std::string text;
    JsonDocument doc;
    // Stays the reason when ReadText fails, because || then skips Parse.
    std::string error = "it cannot be opened";
    if (!Assets::ReadText(kConfigFile, text) || !doc.Parse(text, &error)) {
        // Every read then logs its missing key and falls back to false, 0 or "".
        Debug::LogError(std::string("The authored configuration ") + kConfigFile +
                        " cannot be read: " + error);
        return;
    }
    const JsonNode root = doc.Root();
    ab.isEnable = Flag(root, "isEnable", ab.isEnable);
    ab.isInTest = Flag(root, "isInTest", ab.isInTest);
    ab.SetUseLocalVariables(Flag(root, "useLocalVariables", false));
    ab.url_Android_Test = root["url_Android_Test"].Text();
    ab.url_Android_Release = root["url_Android_Release"].Text();
    for (const JsonNode& element : root["androidElements"].Items()) {
        // Added before the rule is looked at, so a row that AuthorRule refuses still supplies its
        // key and value.
        ab.androidElements.push_back({element["key"].Text(), element["value"].Text()});
        AuthorRule(ab, element);
    }
}
}  // namespace

void SetConfigLaunchOptions(ConfigLaunchOptions options) {
    // One run's build, address and case; the next engine starts from the shipped build's.
    Context::Register(&LaunchOptions(), [] { LaunchOptions() = {}; });
    LaunchOptions() = std::move(options);
}

GameObject* BuildABTest(World& world) {
    GameObject* go = world.CreateGameObject("ABTest");
    auto* ab = go->AddComponent<ABTest_Script>();
    Author(*ab);
    const ConfigLaunchOptions& launch = LaunchOptions();
    if (launch.testBuild) ab->isInTest = true;
    if (!launch.configUrl.empty()) {
        ab->isEnable = true;
        ab->SetUseLocalVariables(false);
        // Both addresses name the same document, so it does not matter here whether isInTest is
        // set.
        ab->url_Android_Test = launch.configUrl;
        ab->url_Android_Release = launch.configUrl;
        ab->SetForcedCase(launch.configCase);
    }
    return go;
}
}  // namespace content
