/*
 * Feeds a recording back to the game frame by frame and judges whether the game still behaves the
 * same. Open yields a replay only for a recording that passes the header checks; PrepareDataFolder
 * and Start then have to run before the first frame. Begin supplies the recorded frame and End
 * compares state, stopping the feed through stopped_ on a mismatch or at the time limit. Finish
 * turns what was gathered into messages and an exit status.
 */
#include "app/session/SessionReplay.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "app/session/GameStateHash.h"
#include "app/session/SessionHeader.h"
#include "app/tools/BugReport.h"
#include "platform/files/DataFolder.h"
#include "platform/loop/Engine.h"
#include "platform/replay/RecordingFormat.h"
#include "platform/replay/RecordingReader.h"
#include "platform/time/Time.h"

namespace {
std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

// Joins the names from index `from` on: {"a", "b", "c"} from 1 gives "b, c".
std::string List(const std::vector<std::string>& names, size_t from) {
    std::string s;
    for (size_t i = from; i < names.size(); ++i) s += (i > from ? ", " : "") + names[i];
    return s;
}
}  // namespace

// Accepts either a bug report archive holding a recording or a plain recording file. In both cases
// a null reader means `error` was left to the call that failed, and the header is checked before a
// SessionReplay is built.
std::unique_ptr<SessionReplay> SessionReplay::Open(const std::string& path, std::string& error) {
    std::unique_ptr<RecordingReader> reader;
    if (BugReport::IsArchive(path)) {
        if (auto bytes = BugReport::Recording(path, error))
            reader = RecordingReader::Open(std::move(*bytes), error);
    } else {
        reader = RecordingReader::OpenFile(path, error);
    }
    if (!reader) return nullptr;
    if (std::string reason = SessionHeader::CheckReplayable(reader->header()); !reason.empty()) {
        error = std::move(reason);
        return nullptr;
    }
    return std::unique_ptr<SessionReplay>(new SessionReplay(std::move(reader)));
}

// Relies on the order of the members: reader_ is declared before tape_, so it is already set when
// the tape is built from it and is destroyed after the tape.
SessionReplay::SessionReplay(std::unique_ptr<RecordingReader> reader)
    : reader_(std::move(reader)), tape_(reader_->header(), *reader_) {}

// temporaryFolder_ is set only for a folder this replay made, so one given by the user is not
// deleted. The error code overload keeps a failed removal from throwing out of the destructor.
SessionReplay::~SessionReplay() {
    tape_.Uninstall();
    if (!temporaryFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(temporaryFolder_, ec);
    }
}

void SessionReplay::SweepAbandonedFolders() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return;
    static const std::string kPrefix = "quorvel-replay-";
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        const size_t dash = name.find('-', kPrefix.size());
        if (dash == std::string::npos) continue;
        // For "quorvel-replay-4321-AbC123" the prefix is 15 characters and the next dash is at 19,
        // which leaves "4321" as the process id.
        const std::string digits = name.substr(kPrefix.size(), dash - kPrefix.size());
        // At most nine digits are accepted, so the largest value, 999999999, fits a 32-bit pid and
        // std::stol cannot overflow.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Signal 0 delivers nothing and only tests whether the process exists. Success means it is
        // running and EPERM means it belongs to someone else; ESRCH alone shows that it is gone.
        // errno is read only after kill has failed, while it still holds that call's result.
        const pid_t owner = static_cast<pid_t>(std::stol(digits));
        // Only a folder whose replay is gone; another user's, or a running replay's, stays.
        if (owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

// Leaves DataFolder pointing at the replay's folder with the recorded files in it, so it has to
// run before the game reads its saves.
bool SessionReplay::PrepareDataFolder(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string path = folder;
    if (path.empty()) {
        SweepAbandonedFolders();
        // Named by the process, so that one a killed replay left behind is known for abandoned.
        std::string pattern =
            (fs::temp_directory_path(ec) / ("quorvel-replay-" + std::to_string(::getpid()) + "-XXXXXX"))
                .string();
        // mkdtemp replaces the six X's in place, so from here on `pattern` holds the name of the
        // folder actually made.
        if (ec || !::mkdtemp(pattern.data())) {
            error = "cannot make a temporary data folder";
            return false;
        }
        // Set only after the folder exists, which makes the destructor responsible for removing
        // it.
        path = temporaryFolder_ = pattern;
    } else if (fs::exists(path, ec) && !fs::is_empty(path, ec)) {
        // The recording's save files would replace the ones there.
        error = "--data-dir " + path + " is not empty; a replay writes the recorded save files into it";
        return false;
    } else if (!fs::create_directories(path, ec) && ec) {
        // create_directories also returns false for a folder that is already there, so only a
        // false result with `ec` set is a failure.
        error = "cannot make the data folder " + path;
        return false;
    }
    // The path has to be set before the restore, which writes through DataFolder.
    DataFolder::SetPath(path);
    return SessionHeader::RestoreDataFolder(reader_->header(), error);
}

void SessionReplay::Start() {
    tape_.Install();
}

bool SessionReplay::exhausted() const {
    return stopped_ || tape_.finished();
}

bool SessionReplay::lastFrame() const {
    return tape_.frame() == reader_->frameCount();
}

SessionTape::Frame SessionReplay::Begin(SessionTape::Frame live) {
    if (exhausted()) return live;
    return tape_.BeginFrame(live);
}

// Keeps the first reason only, since whatever differs later may just follow from it.
void SessionReplay::Diverge(std::string reason) {
    if (divergence_.empty()) divergence_ = std::move(reason);
    stopped_ = true;
}

// Returns false when the session should stop. A problem reported by the tape is handled before the
// checkpoint, because once the replay has left the recording a hash comparison would say nothing
// useful.
bool SessionReplay::End(Engine& engine) {
    if (!tape_.inFrame()) return !exhausted();
    tape_.EndFrame();
    const uint32_t frame = tape_.frame();
    const std::string at = "at frame " + std::to_string(frame) + " (" + Seconds(Time::timeAsDouble) + " s)";
    if (!tape_.problem().empty()) {
        Diverge("the replay leaves the recording " + at + ": " + tape_.problem());
        return false;
    }
    const std::vector<uint64_t>& recorded = tape_.recordedCheckpoint();
    // An empty checkpoint means that none was recorded for this frame, not that it failed to
    // match.
    if (!recorded.empty()) {
        ++recordedCheckpoints_;
        const std::vector<uint64_t> now = GameStateHash::Parts(engine);
        const std::vector<std::string> differing =
            GameStateHash::Differing(recorded, now, reader_->header().hashParts);
        if (!differing.empty()) {
            // The verb follows the part's last letter: a part called "coins" gives "coins differ
            // first", one called "board" gives "board differs first".
            std::string reason = "the replay diverges from the recording " + at + ": " + differing.front() +
                                 " differ" + (differing.front().back() == 's' ? "" : "s") + " first";
            if (differing.size() > 1) reason += " (then " + List(differing, 1) + ")";
            // Zero stands for no match so far; otherwise the divergence began after frame
            // lastMatch_ and no later than this one.
            reason += lastMatch_ > 0 ? "; it matched at frame " + std::to_string(lastMatch_)
                                     : "; no checkpoint before matched";
            Diverge(std::move(reason));
            return false;
        }
        ++checked_;
        lastMatch_ = frame;
    }
    if (hashEvery_ > 0 && frame % hashEvery_ == 0) PrintHash("frame", engine);
    // Game time may add up from many small steps and land just short of the limit. The tolerance
    // lets 9.9999999999 count as 10, so the replay does not run one frame too many.
    if (until_ && Time::timeAsDouble + 1e-9 >= *until_) stopped_ = true;
    return !exhausted();
}

void SessionReplay::PrintHash(const char* label, Engine& engine) const {
    std::printf("%s %u time %s hash %s\n", label, tape_.frame(), Seconds(Time::timeAsDouble).c_str(),
                GameStateHash::Hex(GameStateHash::Combine(GameStateHash::Parts(engine))).c_str());
    std::fflush(stdout);
}

// A divergence gives status 1 and skips the summary; an early stop, whether from the time limit or
// a closed window, still gives 0. The quit test requires stopped_ to be false, so a replay that
// reached its time limit is not reported as the game quitting.
int SessionReplay::Finish(Engine& engine) {
    // The game asking to quit before the recording ends has left it; a closed window only cut it short.
    if (divergence_.empty() && !stopped_ && !tape_.finished() && engine.quitRequested())
        Diverge("the replay diverges from the recording at frame " + std::to_string(tape_.frame()) +
                ": the game quit there, and the recording goes on to frame " +
                std::to_string(reader_->frameCount()));
    if (!divergence_.empty()) {
        std::fprintf(stderr, "quorvel: %s\n", divergence_.c_str());
        return 1;
    }
    if (!stopped_ && !tape_.finished())
        std::printf("stopped at frame %u of %llu\n", tape_.frame(),
                    static_cast<unsigned long long>(reader_->frameCount()));
    // All recorded frames were played, but the recording was not closed. That is reported and does
    // not count as a failure.
    if (tape_.finished() && !reader_->closed())
        std::printf("the recording stops at frame %llu, %.1f s: the session ended without closing it\n",
                    static_cast<unsigned long long>(reader_->frameCount()), Time::timeAsDouble);
    PrintHash("end frame", engine);
    std::printf("checkpoints %u of %u match\n", checked_, recordedCheckpoints_);
    return 0;
}
