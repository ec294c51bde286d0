/*
 * Captures what a session starts from and turns it back into a run that starts the same way. Make
 * fills the header; for a replay, CheckReplayable compares it with this build, ReplayOptions turns
 * it into options, and RestoreDataFolder writes the embedded files back. Make and ReplayOptions
 * are tied by the literal option keys, so a key changed in one must change in the other.
 * ContentDigest serves both the recording and the check, so a change to how it hashes makes older
 * recordings fail the content comparison.
 */
#include "app/session/SessionHeader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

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

namespace {
// A name FromLocaleName reads back as the same language.
std::string LanguageName(SystemLanguage language) {
    // The switch has no default, so a compiler that checks enum switches can point out a language
    // added later without a name.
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
}  // namespace

const std::vector<std::string>& SessionHeader::DataFiles() {
    // Built on the first call and shared afterwards. Make embeds the files under these names and
    // RestoreDataFolder writes them back under the same ones, so a file left out of this list does
    // not reach the replay's folder.
    static const std::vector<std::string> files{"/Quorvel.dat", "/QuorvelBackup.dat", "/ABTest.dat",
                                                LocalNotifications::kFileName};
    return files;
}

RecordingHeader SessionHeader::Make(const AppOptions& o, uint64_t seed, uint32_t checkpointEvery) {
    RecordingHeader h;
    h.build = BuildInfo::Version();
    h.content = ContentDigest();
    h.seed = seed;
    h.systemLanguage = LanguageName(Localization::systemLanguage());
    // One sample serves both fields: the offset has to belong to the same instant as the ticks, or
    // a daylight saving change between two samples would pair them wrongly.
    const DateTime now = DeviceClock::Sample();
    h.clockTicks = now.Ticks();
    h.zoneOffsetTicks = DeviceClock::LocalOffset(now).Ticks();
    h.screen = {Input::screenWidth(), Input::screenHeight()};
    // What plays differently with them, and what says how the session was run.
    if (o.testBuild) h.options.emplace_back("test-build", "true");
    // Settings left empty add no entry, so the header lists only what was actually given.
    if (!o.configUrl.empty()) h.options.emplace_back("config-url", o.configUrl);
    if (!o.configCase.empty()) h.options.emplace_back("config-case", o.configCase);
    if (!o.lang.empty()) h.options.emplace_back("lang", o.lang);
    if (!o.clock.empty()) h.options.emplace_back("clock", o.clock);
    if (!o.ads.empty()) h.options.emplace_back("ads", o.ads);
    if (!o.screen.empty()) h.options.emplace_back("screen", o.screen);
    // The fast flag counts only together with headless: fast without headless is still recorded as
    // "window".
    h.options.emplace_back("runner", o.headless ? (o.fast ? "headless fast" : "headless") : "window");
    if (o.autoplay) h.options.emplace_back("autoplay", "true");
    // A file that DataFolder::Read returns nothing for is skipped, so a first session with no
    // saves yet simply embeds fewer files.
    for (const std::string& name : DataFiles())
        if (auto bytes = DataFolder::Read(name)) h.files.push_back({name, std::move(*bytes)});
    h.hashParts = GameStateHash::PartNames();
    h.checkpointEvery = checkpointEvery;
    return h;
}

// The checks run from cheap to costly: the build string is compared first, and the digest, which
// reads the whole asset tree, is computed only when the build matches.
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
    // Keys are checked as well as values, and the offending key goes through Printable before it
    // enters the message. The test takes unsigned char, so bytes of 0x80 and up, as in UTF-8 text,
    // do not turn negative and count as control characters.
    for (const auto& [key, value] : h.options)
        if (std::any_of(key.begin(), key.end(), control) || std::any_of(value.begin(), value.end(), control))
            return "its option " + RecordingReader::Printable(key) + " holds control characters";
    return {};
}

// Takes the command line's options by value and overwrites only the fields below; the others keep
// what the command line gave.
AppOptions SessionHeader::ReplayOptions(const RecordingHeader& h, AppOptions o) {
    o.seed = h.seed;
    o.testBuild = h.Option("test-build") == "true";
    o.configUrl = h.Option("config-url");
    o.configCase = h.Option("config-case");
    // The device's language as the recorded game found it, --lang or not.
    o.lang = h.systemLanguage;
    // The recorded "clock" option is not copied back: the header carries the sampled instant
    // itself in clockTicks and zoneOffsetTicks.
    o.clock.clear();
    o.ads = h.Option("ads");
    o.screen = h.Option("screen");
    // Input comes from the recorded frames, even for a session the bot played, so the bot must not
    // play on top of them.
    o.autoplay = false;
    return o;
}

// Writes wherever DataFolder points at the time, so SetPath has to come first, as in
// PrepareDataFolder. It stops at the first failure and leaves the files already written in place.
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
    // Directory iteration has no fixed order, so without the sort the same files could give
    // different digests.
    std::sort(files.begin(), files.end());
    StateHasher h;
    for (const fs::path& file : files) {
        // The path is hashed relative to the root and with forward slashes, so the same tree gives
        // the same digest wherever it is installed, while a renamed file changes it.
        h.Add(fs::relative(file, root, ec).generic_string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        h.Add(bytes);
    }
    return GameStateHash::Hex(h.digest());
}
