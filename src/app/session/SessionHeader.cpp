#include "app/session/SessionHeader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/session/BuildInfo.h"
#include "app/session/GameStateHash.h"
#include "platform/android/LocalNotifications.h"
#include "platform/files/Assets.h"
#include "platform/files/DataFolder.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/replay/RecordingReader.h"
#include "platform/replay/StateHasher.h"
#include "platform/time/DeviceClock.h"
#include "services/ABTest_Script.h"
#include "state/GameMaster.h"

namespace {
// A name FromLocaleName reads back as the same language.
std::string LanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::English:
            return "en";
        case SystemLanguage::Chinese:
            return "zh";
        case SystemLanguage::ChineseSimplified:
            return "zh-Hans";
        case SystemLanguage::ChineseTraditional:
            return "zh-Hant";
        case SystemLanguage::Other:
            break;
    }
    return "other";
}

std::string Flag(bool set) {
    return set ? "true" : "";
}

template <class T>
std::string Number(const std::optional<T>& value) {
    return value ? std::to_string(*value) : "";
}

const char* Runner(const AppOptions& o) {
    return o.headless ? (o.fast ? "headless fast" : "headless") : "window";
}
}  // namespace

const std::vector<SessionHeader::PlayOption>& SessionHeader::PlayOptions() {
    using H = const RecordingHeader&;
    using O = const AppOptions&;
    static const std::vector<PlayOption> options{
        {nullptr, "--record", true, [](O o) { return o.record; }, nullptr},
        {nullptr, "--record-failures", true, [](O o) { return o.recordFailures; }, nullptr},
        {nullptr, "--seed", true, [](O o) { return Number(o.seed); },
         [](H h, AppOptions& o) { o.seed = h.seed; }},
        {"test-build", "--test-build", true, [](O o) { return Flag(o.testBuild); },
         [](H h, AppOptions& o) { o.testBuild = h.Option("test-build") == "true"; }},
        {"config-url", "--config-url", true, [](O o) { return o.configUrl; },
         [](H h, AppOptions& o) { o.configUrl = h.Option("config-url"); }},
        {"config-case", "--config-case", true, [](O o) { return o.configCase; },
         [](H h, AppOptions& o) { o.configCase = h.Option("config-case"); }},
        // The device's language as the recorded game found it, --lang or not.
        {"lang", "--lang", true, [](O o) { return o.lang; },
         [](H h, AppOptions& o) { o.lang = h.systemLanguage; }},
        // The recorded clock runs the replay's device.
        {"clock", "--clock", true, [](O o) { return o.clock; }, [](H, AppOptions& o) { o.clock.clear(); }},
        {"ads", "--ads", true, [](O o) { return o.ads; },
         [](H h, AppOptions& o) { o.ads = h.Option("ads"); }},
        {"screen", "--screen", true, [](O o) { return o.screen; },
         [](H h, AppOptions& o) { o.screen = h.Option("screen"); }},
        // How the session ran, always written: a replay in a window takes the recorded window's size.
        {"runner", nullptr, false, [](O o) { return std::string(Runner(o)); }, nullptr},
        // The recorded inputs are the bot's; a bot of the replay's own would add to them.
        {"autoplay", "--autoplay", true, [](O o) { return Flag(o.autoplay); },
         [](H, AppOptions& o) { o.autoplay = false; }},
        {nullptr, "--levels", true, [](O o) { return Number(o.levels); }, nullptr},
        {nullptr, "--seconds", true, [](O o) { return Number(o.seconds); }, nullptr},
    };
    return options;
}

std::string SessionHeader::RefusedByReplay(const AppOptions& o) {
    for (const PlayOption& option : PlayOptions())
        if (option.refusedByReplay && !option.given(o).empty()) return option.flag;
    return {};
}

const std::vector<std::string>& SessionHeader::DataFiles() {
    static const std::vector<std::string> files{GameMaster::kFileName, GameMaster::kFileNameBackup,
                                                ABTest_Script::kFileName, LocalNotifications::kFileName};
    return files;
}

RecordingHeader SessionHeader::Make(const AppOptions& o, uint64_t seed, uint32_t checkpointEvery) {
    RecordingHeader h;
    h.build = BuildInfo::Version();
    h.content = ContentDigest();
    h.seed = seed;
    h.systemLanguage = LanguageName(Localization::systemLanguage());
    const DateTime now = DeviceClock::Sample();
    h.clockTicks = now.Ticks();
    h.zoneOffsetTicks = DeviceClock::LocalOffset(now).Ticks();
    h.screen = {Input::screenWidth(), Input::screenHeight()};
    for (const PlayOption& option : PlayOptions())
        if (option.key)
            if (std::string value = option.given(o); !value.empty())
                h.options.emplace_back(option.key, std::move(value));
    for (const std::string& name : DataFiles())
        if (auto bytes = DataFolder::Read(name)) h.files.push_back({name, std::move(*bytes)});
    h.hashParts = GameStateHash::PartNames();
    h.checkpointEvery = checkpointEvery;
    return h;
}

std::string SessionHeader::CheckReplayable(const RecordingHeader& h) {
    const std::string build = BuildInfo::Version();
    if (h.build != build)
        return "it was recorded by " + RecordingReader::Printable(h.build) + " and this is " + build +
               "; another build may play the same inputs differently";
    if (h.content != ContentDigest())
        return "it was recorded with other authored data (assets/) than this build reads";
    if (h.hashParts != GameStateHash::PartNames()) return "its state hash has other parts than this build's";
    // Its options become this run's; none of them has a reason to hold control characters.
    const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
    for (const auto& [key, value] : h.options)
        if (std::any_of(key.begin(), key.end(), control) || std::any_of(value.begin(), value.end(), control))
            return "its option " + RecordingReader::Printable(key) + " holds control characters";
    return {};
}

AppOptions SessionHeader::ReplayOptions(const RecordingHeader& h, AppOptions o) {
    for (const PlayOption& option : PlayOptions())
        if (option.replay) option.replay(h, o);
    return o;
}

bool SessionHeader::RestoreDataFolder(const RecordingHeader& h, std::string& error) {
    for (const EmbeddedFile& f : h.files)
        if (!DataFolder::WriteAtomic(f.name, f.bytes)) {
            error = "cannot write " + DataFolder::PathOf(f.name);
            return false;
        }
    return true;
}

std::string SessionHeader::ContentDigest() {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    const fs::path root = Assets::Root();
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    StateHasher h;
    for (const fs::path& file : files) {
        h.Add(fs::relative(file, root, ec).generic_string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        h.Add(bytes);
    }
    return GameStateHash::Hex(h.digest());
}
