#pragma once
// The configuration client of the first scene, with the values authored in assets/config.json.

#include <string>

class GameObject;
class World;

namespace content {
// What the command line says about the configuration of this start.
struct ConfigLaunchOptions {
    bool testBuild = false;  // sets isInTest
    std::string configUrl;   // non-empty: the document URL of this start, and the fetch is on
    std::string configCase;  // non-empty: the case a first assignment joins (a designer's forced arm)
};
// Until the next Engine starts.
void SetConfigLaunchOptions(ConfigLaunchOptions options);

// A root object that survives scene loads; a second one (the first scene loaded again) removes itself.
GameObject* BuildABTest(World& world);
}  // namespace content
