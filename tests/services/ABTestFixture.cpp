/*
 * Plays single starts of the game for the configuration tests. Start fills in the script's
 * authored fields between BeginBuild and EndBuild, since start-up reads them when the build ends.
 * FramesUntilFetchEnds then runs frames until the fetch routine is over, and StartAndFetch joins
 * the two with the document to serve. The cache file outlives the engine, so a later Start is the
 * same device again unless ForgetDevice ran in between.
 */
#include "ABTestFixture.h"

#include <chrono>
#include <thread>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/files/DataFolder.h"
#include "platform/random/Random.h"

// Tests reach into this list by position: 3 is bonusTime, 4 findOneTime and 5 keyChest. Keep the
// order.
std::vector<DictionaryElements> TestElements() {
    return {{"interstitialEnable", "true"}, {"interstitialDelay", "60"},
            {"juiceLevel", "false"},        {"bonusTime", "30"},
            {"findOneTime", "20"},          {"keyChest", "true"}};
}

std::vector<ConfigKeyRule> TestRules() {
    return {{"interstitialEnable", ConfigKind::Bool},   {"interstitialDelay", ConfigKind::Float, 0, 3600},
            {"juiceLevel", ConfigKind::Bool},           {"bonusTime", ConfigKind::Float, 5, 600},
            {"findOneTime", ConfigKind::Float, 5, 600}, {"keyChest", ConfigKind::Bool}};
}

nlohmann::ordered_json Document(int filter, const nlohmann::ordered_json& cases,
                                nlohmann::ordered_json defaults) {
    nlohmann::ordered_json doc;
    // Null becomes an empty object, so "ABtests" is present in either case; the client does not
    // accept a document without it.
    doc["ABtests"] = cases.is_null() ? nlohmann::ordered_json::object() : cases;
    nlohmann::ordered_json d = {{"InABTestsFilter", filter}, {"bonusTime", 35}, {"findOneTime", 25}};
    // Given defaults replace the same keys and leave the rest: {"bonusTime", 99} turns 35 into 99,
    // and findOneTime stays 25.
    if (!defaults.is_null()) d.update(defaults);
    doc["DefaultValue"] = d;
    return doc;
}

ABTestTest::ABTestTest() {
    DataFolder::SetPath(dir.path());
}

ABTestTest::~ABTestTest() {
    engine.reset();
}

ABTest_Script& ABTestTest::Start(Authoring a) {
    engine.reset();  // the previous start's process ends
    engine = std::make_unique<Engine>();
    // Seeded before the build, so that the case draw starts from startSeed and a test can foretell
    // it.
    Random::InitState(startSeed);
    World& world = engine->world();
    world.BeginBuild();
    GameObject* go = world.CreateGameObject("ABTest");
    script = go->AddComponent<ABTest_Script>();
    script->isEnable = a.isEnable;
    script->isInTest = a.isInTest;
    const std::string url = a.url.empty() ? server.Url() : a.url;
    // Both URLs lead to the same place, so a start reaches it whatever isInTest says.
    script->url_Android_Test = url;
    script->url_Android_Release = url;
    script->SetUseLocalVariables(a.useLocalVariables);
    script->androidElements = a.elements.empty() ? TestElements() : a.elements;
    script->keyRules = a.rules;
    script->caseName = a.caseName;
    script->SetForcedCase(a.forcedCase);
    world.EndBuild();
    return *script;
}

ABTest_Script& ABTestTest::StartWith(const nlohmann::ordered_json& document, Authoring a) {
    Serve(document);
    return Start(std::move(a));
}

bool ABTestTest::FramesUntilFetchEnds(double realSeconds) {
    // The limit is real time, because the answer comes over a real connection and frame counts say
    // nothing about it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (script->IsRoutineRunning("CheckWebJSon") && std::chrono::steady_clock::now() < end) {
        engine->Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !script->IsRoutineRunning("CheckWebJSon");
}

ABTest_Script& ABTestTest::StartAndFetch(const nlohmann::ordered_json& document, Authoring a) {
    StartWith(document, std::move(a));
    // An EXPECT, as gtest's ASSERT macros cannot stand in a function that returns a value.
    EXPECT_TRUE(FramesUntilFetchEnds());
    return *script;
}

void ABTestTest::ForgetDevice() {
    // The game ends before its file goes. Until the next Start, script points to an object that no
    // longer exists.
    engine.reset();
    DataFolder::Delete("/ABTest.dat");
}

std::vector<uint8_t> ABTestTest::CacheBytes() const {
    return DataFolder::Read("/ABTest.dat").value_or(std::vector<uint8_t>{});
}
