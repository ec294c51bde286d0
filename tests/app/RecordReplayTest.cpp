// Sessions recorded and replayed as a designer or CI meets them: a seeded two-level bot session recorded
// (with the tutorial, a magnet dropped into a box that pulls its kind in, and the payouts) replays
// to the same hashes in another process, and so does one whose saves failed for a while; one input
// changed, it diverges at that frame and names what differs; another build's recording is refused; a
// damaged file gets one line and status 2.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/run/GameApp.h"
#include "app/session/GameStateHash.h"
#include "level/BoxScript.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/files/DataFolder.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/replay/RecordingReader.h"
#include "platform/replay/RecordingWriter.h"
#include "platform/time/DeviceClock.h"
#include "powerups/HandScript.h"
#include "screens/WindowManager.h"
#include "services/ABTestData.h"
#include "state/GameMaster.h"
#include "support/LocalHttpServer.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

class RecordReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QuorvelRun::Binary().empty()) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    }

    // What the recorded session went through, as the test saw it frame by frame.
    struct Seen {
        bool tutorial = false;
        bool magnetDrop = false;
        int payouts = 0;
        std::string out;
        int status = -1;
    };

    // Runs the binary's game in this process, with `script` called before each frame's input.
    Seen RunHere(const AppOptions& o, std::function<void()> script) {
        GameMaster::RestoreStartValues();
        GameApp app(o);
        app.SetInputScript(std::move(script));
        Seen seen;
        testing::internal::CaptureStdout();
        seen.status = app.Run();
        seen.out = testing::internal::GetCapturedStdout();
        return seen;
    }

    // `quorvel --headless --fast --autoplay --seed 7 --record FILE`, in this process.
    AppOptions BotSession(const std::string& file) {
        AppOptions o;
        o.headless = o.fast = o.autoplay = true;
        o.seed = 7;
        o.dataDir = dir / "recorded";
        o.record = file;
        return o;
    }

    // Records `quorvel --headless --fast --autoplay --levels 2 --seed 7 --record FILE` in this process,
    // with the developer key M pressed once the second level's boxes stand in their row: a magnet pours
    // in, the bot drops it into a box, and the box pulls loose objects of its kind in, kinematic.
    Seen Record(const std::string& file, int hashEvery) {
        AppOptions o = BotSession(file);
        o.levels = 2;
        o.hashEvery = hashEvery;
        bool tutorial = false, magnetDrop = false;
        int frame = 0;
        bool pressed = false;
        Seen seen = RunHere(o, [&] {
            ++frame;
            const LevelController* lc = LevelController::_Instance.get();
            if (!lc || !lc->isGameStarted) return;
            if (lc->hand && lc->hand->gameObject->activeInHierarchy()) tutorial = true;
            if (GameMaster::level != 2) return;
            if (!pressed && !lc->boxes.empty() && frame % 600 == 0) {
                ScriptedInput::KeyPress(KeyCode::M);
                pressed = true;
            }
            for (const auto& b : lc->boxes) {
                if (!b) continue;
                bool magnetIn = false, pulled = false;
                for (const Transform* child : b->transform->children()) {
                    const ObjScript* obj = child->gameObject->GetComponent<ObjScript>();
                    const auto* rb = child->gameObject->GetComponent<Rigidbody>();
                    if (!obj) continue;
                    if (obj->objName == Models::Magnet && child->gameObject->CompareTag("none"))
                        magnetIn = true;
                    if (obj->objName == b->model && rb && rb->isKinematic) pulled = true;
                }
                magnetDrop = magnetDrop || (magnetIn && pulled);
            }
        });
        seen.tutorial = tutorial;
        seen.magnetDrop = magnetDrop;
        for (size_t at = seen.out.find(" coins "); at != std::string::npos;
             at = seen.out.find(" coins ", at + 1))
            ++seen.payouts;
        return seen;
    }

    Recording Decode(const std::string& file) {
        std::string error;
        auto r = RecordingReader::Read(ReadAll(file), error);
        EXPECT_TRUE(r) << error;
        return r ? *r : Recording{};
    }

    TempDir dir;
};

TEST_F(RecordReplayTest, ASeededBotSessionReplaysToTheSameHashesInAnotherProcess) {
    const std::string file = dir / "session.qvrec";
    const Seen seen = Record(file, 30);
    ASSERT_EQ(seen.status, 0) << seen.out;
    EXPECT_TRUE(seen.tutorial);
    EXPECT_TRUE(seen.magnetDrop) << "no magnet went into a box and pulled its kind in";
    EXPECT_EQ(seen.payouts, 2) << seen.out;
    const std::string recorded = QuorvelRun::Hash(QuorvelRun::Line(seen.out, "recorded "));
    ASSERT_FALSE(recorded.empty()) << seen.out;

    const QuorvelRun replay = QuorvelRun::Of("--replay " + Quoted(file) + " --hash-every 600");
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(QuorvelRun::Hash(QuorvelRun::Line(replay.out, "end frame ")), recorded) << replay.out;
    const std::string checked = QuorvelRun::Between(replay.out, "checkpoints ", " match");
    const std::string n = checked.substr(0, checked.find(' '));
    ASSERT_FALSE(n.empty()) << replay.out;
    EXPECT_EQ(checked, n + " of " + n) << replay.out;
    EXPECT_GT(std::stoi(n), 50);
    // The advertising SDK's callbacks are kept, and the replay's SDK delivered the same at the same frames.
    int ads = 0;
    for (const RecordedFrame& f : Decode(file).frames)
        for (const OutsideEvent& e : f.outside) ads += e.channel == "ads" ? 1 : 0;
    EXPECT_GT(ads, 0);
    // Every 600 frames a line, each the same in a second replay.
    EXPECT_NE(replay.out.find("frame 600 time 20.00 hash "), std::string::npos) << replay.out;
    const QuorvelRun again = QuorvelRun::Of("--replay " + Quoted(file) + " --hash-every 600");
    EXPECT_EQ(again.out, replay.out);
}

// The writer thread learns that a save failed when it gets round to the write; the player is told at the
// frame the game took that up, and the replay's own saves, which land, change nothing of it.
TEST_F(RecordReplayTest, ASaveThatFailedWhileRecordingFailsAtTheSameFrameInTheReplay) {
    const std::string file = dir / "session.qvrec";
    AppOptions o = BotSession(file);
    o.seconds = 80;
    int frame = 0, noticeFrom = 0;
    const Seen seen = RunHere(o, [&] {
        ++frame;
        // Long enough for the level's saves to fail; the storage mends before the recording is written.
        DataFolder::SimulateReadOnly(frame >= 300 && frame < 1800);
        const WindowManager* wm = WindowManager::_Instance.get();
        const Transform* notice = wm ? wm->transform->Find("SaveFailedNotice/Panel") : nullptr;
        if (!noticeFrom && notice && notice->gameObject->activeInHierarchy()) noticeFrom = frame;
    });
    DataFolder::SimulateReadOnly(false);
    ASSERT_EQ(seen.status, 0) << seen.out;
    ASSERT_GT(noticeFrom, 300) << "no save failed while the storage refused writes";
    int failures = 0;
    for (const RecordedFrame& f : Decode(file).frames)
        for (const OutsideEvent& e : f.outside) failures += e.channel == "save-failed" ? 1 : 0;
    EXPECT_GT(failures, 0);

    const QuorvelRun replay = QuorvelRun::Of("--replay " + Quoted(file));
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(QuorvelRun::Hash(QuorvelRun::Line(replay.out, "end frame ")),
              QuorvelRun::Hash(QuorvelRun::Line(seen.out, "recorded ")))
        << replay.out;
}

// A designer stops a long headless session with Ctrl-C: the session ends at that frame, as a closed window
// ends one, and its recording is written.
TEST_F(RecordReplayTest, AHeadlessSessionStoppedByAnInterruptIsStillRecorded) {
    const std::string file = dir / "session.qvrec";
    AppOptions o = BotSession(file);
    int frame = 0;
    const Seen seen = RunHere(o, [&] {
        if (++frame == 900) std::raise(SIGINT);
    });
    ASSERT_EQ(seen.status, 0) << seen.out;
    EXPECT_NE(seen.out.find("recorded 900 frames (30.00 s) to " + file), std::string::npos) << seen.out;
    EXPECT_EQ(Decode(file).frames.size(), 900u);
    const QuorvelRun replay = QuorvelRun::Of("--replay " + Quoted(file));
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(QuorvelRun::Hash(QuorvelRun::Line(replay.out, "end frame ")),
              QuorvelRun::Hash(QuorvelRun::Line(seen.out, "recorded ")))
        << replay.out;
}

TEST_F(RecordReplayTest, OneInputChangedDivergesAtItsFrameAndNamesWhatDiffersFirst) {
    const std::string file = dir / "session.qvrec";
    ASSERT_EQ(Record(file, 1).status, 0);
    Recording r = Decode(file);
    // A touch of the second level lands in the corner of the screen instead.
    size_t changed = 0;
    for (size_t i = r.frames.size() / 2; i < r.frames.size() && !changed; ++i)
        for (InputEvent& e : r.frames[i].inputs)
            if (e.type == InputEvent::Type::PointerDown && !changed) {
                e.position = {2, 2};
                changed = i + 1;
            }
    ASSERT_GT(changed, 0u);
    const std::string edited = dir / "edited.qvrec";
    WriteAll(edited, RecordingWriter::Encode(r));

    const QuorvelRun replay = QuorvelRun::Of("--replay " + Quoted(edited));
    EXPECT_EQ(replay.status, 1);
    EXPECT_NE(replay.err.find("quorvel: the replay diverges from the recording at frame " +
                              std::to_string(changed) + " ("),
              std::string::npos)
        << replay.err;
    const std::string first = QuorvelRun::Between(replay.err, "): ", " differ");
    EXPECT_NE(std::find(GameStateHash::PartNames().begin(), GameStateHash::PartNames().end(), first),
              GameStateHash::PartNames().end())
        << replay.err;
    EXPECT_NE(replay.err.find("it matched at frame " + std::to_string(changed - 1)), std::string::npos)
        << replay.err;
}

TEST_F(RecordReplayTest, AnAdCallbackMovedToAnotherFrameLeavesTheRecording) {
    const std::string file = dir / "session.qvrec";
    ASSERT_EQ(Record(file, 30).status, 0);
    Recording r = Decode(file);
    size_t from = 0;
    for (size_t i = 0; i < r.frames.size() && !from; ++i)
        for (size_t k = 0; k < r.frames[i].outside.size(); ++k)
            if (r.frames[i].outside[k].channel == "ads") {
                r.frames[i + 1].outside.push_back(r.frames[i].outside[k]);
                r.frames[i].outside.erase(r.frames[i].outside.begin() + static_cast<long>(k));
                from = i + 1;
                break;
            }
    ASSERT_GT(from, 0u) << "the session has no advertising callback";
    const std::string edited = dir / "edited.qvrec";
    WriteAll(edited, RecordingWriter::Encode(r));
    const QuorvelRun replay = QuorvelRun::Of("--replay " + Quoted(edited));
    EXPECT_EQ(replay.status, 1);
    EXPECT_NE(replay.err.find("the replay leaves the recording at frame " + std::to_string(from) + " ("),
              std::string::npos)
        << replay.err;
    EXPECT_NE(replay.err.find("ads event"), std::string::npos) << replay.err;
}

TEST_F(RecordReplayTest, TheFetchedConfigurationIsReplayedWithoutTheServer) {
    const std::string file = dir / "session.qvrec";
    {
        LocalHttpServer server;
        server.Respond(200, R"({"ABtests":{"solo":{"panel_size":1,"bonusTime":44}},
                                "DefaultValue":{"InABTestsFilter":100,"findOneTime":18}})");
        // Paced in real time, so the answer has time to come; the device clock follows the machine.
        const QuorvelRun live =
            QuorvelRun::Of("--headless --seconds 4 --seed 7 --config-url " + server.Url() + " --data-dir " +
                           Quoted(dir / "live") + " --record " + Quoted(file));
        ASSERT_EQ(live.status, 0) << live.err;
        EXPECT_EQ(server.requestCount(), 1);
    }
    const Recording r = Decode(file);
    EXPECT_EQ(r.header.Option("config-url").rfind("http://127.0.0.1:", 0), 0u);
    int answers = 0;
    for (const RecordedFrame& f : r.frames)
        for (const OutsideEvent& e : f.outside) answers += e.channel == "http" ? 1 : 0;
    EXPECT_EQ(answers, 1);

    // The server is gone; the replay's game gets the recorded answer at the same frame and joins the case.
    const QuorvelRun replay =
        QuorvelRun::Of("--replay " + Quoted(file) + " --data-dir " + Quoted(dir / "replayed"));
    ASSERT_EQ(replay.status, 0) << replay.err;
    for (const char* folder : {"live", "replayed"}) {
        SCOPED_TRACE(folder);
        auto data = ABTestData::FromBytes(ReadAll(dir / (std::string(folder) + "/ABTest.dat")));
        ASSERT_TRUE(data) << data.error();
        EXPECT_EQ(data->caseName, "solo");
        ASSERT_TRUE(data->abTestVariables.Find("bonusTime"));
        EXPECT_EQ(*data->abTestVariables.Find("bonusTime"), "44");
    }
    // A replay writes the recorded files only where it finds nothing to overwrite.
    const QuorvelRun over =
        QuorvelRun::Of("--replay " + Quoted(file) + " --data-dir " + Quoted(dir / "live"));
    EXPECT_EQ(over.status, 2);
    EXPECT_NE(over.err.find("is not empty"), std::string::npos) << over.err;
}

TEST_F(RecordReplayTest, ARecordingOfAnotherBuildIsRefusedNotMisread) {
    const std::string file = dir / "session.qvrec";
    ASSERT_EQ(QuorvelRun::Of("--headless --fast --seconds 4 --seed 3 --data-dir " + Quoted(dir / "d") +
                             " --record " + Quoted(file))
                  .status,
              0);
    Recording r = Decode(file);
    const std::string ours = r.header.build;
    r.header.build = "quorvel 0123456789ab";
    WriteAll(file, RecordingWriter::Encode(r));
    const QuorvelRun replay = QuorvelRun::Of("--replay " + Quoted(file));
    EXPECT_EQ(replay.status, 2);
    EXPECT_EQ(replay.err, "quorvel: " + file + ": it was recorded by quorvel 0123456789ab and this is " +
                              ours + "; another build may play the same inputs differently\n");
    EXPECT_TRUE(replay.out.empty()) << replay.out;
}

TEST_F(RecordReplayTest, ATruncatedDamagedOrForeignFileGetsOneLineAndStatusTwo) {
    const std::string file = dir / "session.qvrec";
    ASSERT_EQ(QuorvelRun::Of("--headless --fast --seconds 2 --seed 3 --data-dir " + Quoted(dir / "d") +
                             " --record " + Quoted(file))
                  .status,
              0);
    const std::vector<uint8_t> good = ReadAll(file);
    std::vector<uint8_t> damaged = good;
    damaged[damaged.size() - 30] ^= 0x10;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         "it ends early"},
        {"damaged", damaged, "damaged"},
        {"foreign", std::vector<uint8_t>(500, 'x'), "it is not a quorvel recording"},
        {"empty", {}, "it is not a quorvel recording"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bad = dir / (std::string(c.what) + ".qvrec");
        WriteAll(bad, c.bytes);
        const QuorvelRun replay = QuorvelRun::Of("--replay " + Quoted(bad));
        EXPECT_EQ(replay.status, 2);
        EXPECT_EQ(replay.err.rfind("quorvel: " + bad + ": ", 0), 0u) << replay.err;
        EXPECT_NE(replay.err.find(c.reason), std::string::npos) << replay.err;
        EXPECT_EQ(std::count(replay.err.begin(), replay.err.end(), '\n'), 1) << replay.err;
    }
    const QuorvelRun missing = QuorvelRun::Of("--replay " + Quoted(dir / "none.qvrec"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read it"), std::string::npos) << missing.err;
}

TEST_F(RecordReplayTest, OptionsThatTheRecordingHoldsAreRefusedBesideReplay) {
    const struct {
        const char* args;
        const char* reason;
    } cases[] = {
        {"--replay x --seed 3", "--seed cannot go with --replay"},
        {"--replay x --record y", "--record cannot go with --replay"},
        {"--replay x --seconds 4", "--until S stops a replay early"},
        {"--replay x --at 3 --screenshot s.png", "--until S says when the screenshot is taken"},
        {"--replay x --headless --window", "need window mode"},
        {"--until 3", "--until needs --replay"},
        {"--hash-every 10 --no-recording", "--hash-every needs --replay"},
        {"--headless --fast --record-failures d", "--record-failures needs --headless and --autoplay"},
        {"--headless --fast --record /nonexistent/folder/x.qvrec",
         "the folder /nonexistent/folder does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const QuorvelRun r = QuorvelRun::Of(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}
}  // namespace
