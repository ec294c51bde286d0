#pragma once
// Starts of the game as far as the configuration client goes: each Start() tears the previous engine
// down and builds a fresh ABTest_Script over the same data folder, against a local HTTP server.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "services/ABTest_Script.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

struct Authoring {
    bool isEnable = true;
    bool isInTest = false;
    bool useLocalVariables = false;
    std::string url;  // empty: the test server's
    std::vector<DictionaryElements> elements;
    std::vector<ConfigKeyRule> rules;  // none: every key takes any text
    std::string caseName;              // the field's value before start-up, as a scene could author it
    std::string forcedCase;            // the case a first assignment joins, as --config-case sets it
};

// A small authored list: a few keys of the game's table with values of each kind.
std::vector<DictionaryElements> TestElements();

// The rules of TestElements()' keys, with the edges the game ships.
std::vector<ConfigKeyRule> TestRules();

// A configuration document with "DefaultValue" (filter and values) and the cases given.
nlohmann::ordered_json Document(int filter, const nlohmann::ordered_json& cases,
                                nlohmann::ordered_json defaults = nullptr);

class ABTestTest : public ::testing::Test {
protected:
    ABTestTest();
    ~ABTestTest() override;

    ABTest_Script& Start(Authoring authoring = {});
    ABTest_Script& StartWith(const nlohmann::ordered_json& document, Authoring authoring = {});
    // Runs frames (about 60 a second of real time) until the fetch routine ends or gives up.
    bool FramesUntilFetchEnds(double realSeconds = 20);
    ABTest_Script& StartAndFetch(const nlohmann::ordered_json& document, Authoring authoring = {});
    void Serve(const nlohmann::ordered_json& document) { server.Respond(200, document.dump()); }
    void ForgetDevice();
    std::vector<uint8_t> CacheBytes() const;

    TempDir dir;
    LocalHttpServer server;
    LogCapture log;
    std::unique_ptr<Engine> engine;
    ABTest_Script* script = nullptr;
    // The seed each start's process is given, as the command line gives it.
    uint64_t startSeed = 20261223;
};
