#include "content/ABTestContent.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/files/Assets.h"
#include "platform/json/JsonDocument.h"
#include "platform/log/Debug.h"
#include "services/ABTest_Script.h"

namespace content {
namespace {
constexpr const char* kConfigFile = "config.json";

ConfigLaunchOptions& LaunchOptions() {
    static ConfigLaunchOptions options;
    return options;
}

bool Flag(const JsonNode& node, const char* name, bool fallback) {
    const JsonNode v = node[name];
    return v.exists() ? v.Text() == "true" : fallback;
}

void Author(ABTest_Script& ab) {
    std::string text;
    JsonDocument doc;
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
    for (const JsonNode& element : root["androidElements"].Items())
        ab.androidElements.push_back({element["key"].Text(), element["value"].Text()});
}
}  // namespace

void SetConfigLaunchOptions(ConfigLaunchOptions options) {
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
        ab->url_Android_Test = launch.configUrl;
        ab->url_Android_Release = launch.configUrl;
        ab->SetForcedCase(launch.configCase);
    }
    return go;
}
}  // namespace content
