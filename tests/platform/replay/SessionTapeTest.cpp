// The session tape as the platform's sources meet it: input, the device clock, the main-thread queue and
// HTTP, recorded on a live engine and played back on another.
#include "platform/replay/SessionTape.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/input/ScriptedInput.h"
#include "platform/net/HttpRequest.h"
#include "platform/thread/OutsideFlag.h"
#include "platform/time/DateTime.h"
#include "platform/time/DeviceClock.h"
#include "support/DeviceClockFixture.h"
#include "support/EngineTest.h"
#include "support/LocalHttpServer.h"

namespace {
// Holds a frozen device clock, a header to match it and the last clock reading for each test. The
// same header starts the recording tape and goes into the Recording that is replayed, so both
// halves begin at one instant and in one zone.
class SessionTapeTest : public EngineTest {
protected:
    // The members are built before this body runs, so the clock already stands at kStart when the
    // header takes its ticks.
    SessionTapeTest() {
        header.clockTicks = DeviceClockFixture::kStart.Ticks();
        header.zoneOffsetTicks = TimeSpan(2, 0, 0).Ticks();
        Input::Attach(*engine);
    }
    // One frame through the tape, as a runner plays it; what the frame read of the clock comes back.
    RecordedFrame Frame(SessionTape& tape, float dt = 1.0f / 60.0f) {
        // The engine steps by the delta the tape hands back, not by dt, so the tape has the last
        // word on how long a frame is.
        const SessionTape::Frame f = tape.BeginFrame({dt, {1080, 1920}});
        engine->Frame(f.deltaTime);
        // Read before EndFrame, while the frame is still open, so this is the instant the game's
        // own code would see in that frame.
        readClock = DeviceClock::UtcNow().Ticks();
        return tape.EndFrame();
    }

    DeviceClockFixture clock;
    RecordingHeader header;
    int64_t readClock = 0;
};

TEST_F(SessionTapeTest, ARecordingKeepsEachFramesInputAndAReplayAppliesItInstead) {
    Recording recording;
    recording.header = header;
    {
        // This scope ends the recording tape before the replay tape is installed; the other tests
        // that record do the same.
        SessionTape tape(header);
        tape.Install();
        // Posted before the first BeginFrame, so it belongs to frames[0]; the move and the key
        // press below come between two frames and belong to frames[1].
        ScriptedInput::PointerDown({100, 200});
        recording.frames.push_back(Frame(tape));
        ScriptedInput::PointerMove({150, 250});
        ScriptedInput::KeyPress(KeyCode::D);
        recording.frames.push_back(Frame(tape));
        recording.frames.push_back(Frame(tape));
    }
    ASSERT_EQ(recording.frames[0].inputs.size(), 1u);
    EXPECT_EQ(recording.frames[0].inputs[0].type, InputEvent::Type::PointerDown);
    // Two scripted calls leave three events, so a recording counts the events delivered, not the
    // calls made.
    EXPECT_EQ(recording.frames[1].inputs.size(), 3u);
    EXPECT_TRUE(recording.frames[2].inputs.empty());

    // Both halves run on one engine. The recording never released the pointer, and a button still
    // held from then could hide the press that the replay has to deliver.
    Input::Reset();
    SessionTape tape(recording);
    tape.Install();
    // Whatever the window says now is not what the recorded player did.
    ScriptedInput::PointerDown({5, 5});
    Frame(tape);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(100, 200, 0));
    // A live key competes with the recorded D in the same frame: only the recorded one may reach
    // Input.
    ScriptedInput::KeyPress(KeyCode::A);
    Frame(tape);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(150, 250, 0));
    // Two of the three recorded frames are played. The last one has no input but still counts, so
    // the tape finishes only after it.
    EXPECT_FALSE(tape.finished());
    Frame(tape);
    EXPECT_TRUE(tape.finished());
}

TEST_F(SessionTapeTest, TheClockReadsOneInstantAFrameAndTheReplayReadsTheRecordedOne) {
    Recording recording;
    recording.header = header;
    {
        SessionTape tape(header);
        tape.Install();
        // The zone comes from the header and holds before any frame has begun.
        EXPECT_EQ(DeviceClock::LocalOffset(DeviceClock::UtcNow()), TimeSpan(2, 0, 0));
        for (int i = 0; i < 3; ++i) {
            recording.frames.push_back(Frame(tape));
            EXPECT_EQ(readClock, recording.frames.back().clockTicks);
            // The clock moves between frames, so the next BeginFrame takes up the new time:
            // frames[1] reads 10 s more than frames[0].
            DeviceClock::Advance(TimeSpan(0, 0, 10));
        }
        // The player sets the date back a day in the middle of a frame: the game sees it at once.
        tape.BeginFrame({});
        // This frame is opened by hand, without Frame(), so that the jump can fall between
        // BeginFrame and EndFrame.
        const int64_t before = DeviceClock::UtcNow().Ticks();
        DeviceClock::Jump(TimeSpan(-24, 0, 0));
        EXPECT_EQ(DeviceClock::UtcNow().Ticks(), before - TimeSpan(24, 0, 0).Ticks());
        // The frame keeps the instant it began with, not the one after the jump. That is why
        // frames[4] minus frames[3] below comes to -24 h, although the jump was made inside
        // frames[3].
        recording.frames.push_back(tape.EndFrame());
        recording.frames.push_back(Frame(tape));
    }
    // The recording tape pinned the clock for its frames; its end must lift the pin, or later
    // reads would stay at the last frame's instant.
    EXPECT_FALSE(DeviceClock::pinned());
    EXPECT_EQ(recording.frames[1].clockTicks - recording.frames[0].clockTicks, TimeSpan(0, 0, 10).Ticks());
    EXPECT_EQ(recording.frames[4].clockTicks - recording.frames[3].clockTicks, TimeSpan(-24, 0, 0).Ticks());

    // Another day, another zone: the replay reads the recorded clock and zone all the same.
    DeviceClock::Set(DeviceClockFixture::kStart.AddDays(400));
    DeviceClock::SetLocalOffset(TimeSpan(-7, 0, 0));
    SessionTape tape(recording);
    tape.Install();
    // Before the first replayed frame the clock already reads the header's start, not the date 400
    // days on that was set above.
    EXPECT_EQ(DeviceClock::UtcNow().Ticks(), header.clockTicks);
    EXPECT_EQ(DeviceClock::LocalOffset(DeviceClock::UtcNow()), TimeSpan(2, 0, 0));
    for (const RecordedFrame& f : recording.frames) {
        Frame(tape);
        EXPECT_EQ(readClock, f.clockTicks);
    }
}

TEST_F(SessionTapeTest, OutsideEventsArriveAtTheirRecordedFrameAndPosition) {
    Recording recording;
    recording.header = header;
    std::vector<std::string> ran;
    {
        SessionTape tape(header);
        tape.Install();
        recording.frames.push_back(Frame(tape));
        // Work of the game's own comes first; the answer from another thread after it.
        engine->mainThread().Post([&] { ran.push_back("own"); });
        // The thread is joined before the frame runs, so the order in the queue is fixed: the
        // game's own job first, then the answer.
        std::thread([&] {
            engine->mainThread().PostOutside({"test", tape.NextTicket("test"), 0, "answer"},
                                             [&](const std::string& p) { ran.push_back(p); });
        }).join();
        recording.frames.push_back(Frame(tape));
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"own", "answer"}));
    ASSERT_EQ(recording.frames[1].outside.size(), 1u);
    // Ticket 0 is the first one drawn on the channel. The event was posted with 0 as its third
    // value and is recorded with 1, its place in the frame's queue behind the one job of the
    // game's own.
    EXPECT_EQ(recording.frames[1].outside[0], (OutsideEvent{"test", 0, 1, "answer"}));

    ran.clear();
    SessionTape tape(recording);
    tape.Install();
    // Tickets pair a replayed request with its recorded answer. The replay must draw them in the
    // same order as the recording did, so this one is 0 again.
    const uint32_t ticket = tape.NextTicket("test");
    // Nothing is posted from another thread this time: the tape itself calls this function with
    // the recorded payload.
    tape.Expect("test", ticket, [&](const std::string& p) { ran.push_back("replayed " + p); });
    Frame(tape);
    EXPECT_TRUE(ran.empty());
    // The game's own job is posted again, as it was in the recording, so that the answer can take
    // its place after it.
    engine->mainThread().Post([&] { ran.push_back("own"); });
    Frame(tape);
    EXPECT_EQ(ran, (std::vector<std::string>{"own", "replayed answer"}));
    EXPECT_TRUE(tape.problem().empty());
}

TEST_F(SessionTapeTest, AnAnswerTheReplayedGameNeverAskedForIsAProblem) {
    Recording recording;
    recording.header = header;
    recording.frames.resize(2);
    recording.frames[1].outside = {{"http", 0, 0, ""}};
    // Frames made by hand have no clock reading of their own; the header's instant keeps the time
    // still through the replay.
    for (RecordedFrame& f : recording.frames) f.clockTicks = header.clockTicks;
    SessionTape tape(recording);
    tape.Install();
    Frame(tape);
    Frame(tape);
    // Frames are counted from 1 in the message, so frames[1] is reported as frame 2.
    EXPECT_NE(
        tape.problem().find("the recording has http event 0 in frame 2, which the replayed game did not get"),
        std::string::npos)
        << tape.problem();
}

// A source that runs in the replay as well (an SDK stepped with the frames) posts live; the tape checks it.
TEST_F(SessionTapeTest, ASourceThatRunsInTheReplayMustHandOverWhatItDidThen) {
    Recording recording;
    recording.header = header;
    {
        SessionTape tape(header);
        tape.Install();
        for (int i = 0; i < 3; ++i) {
            // i counts from 0, so the event falls in the frame that the messages call frame 2.
            if (i == 1)
                engine->mainThread().PostOutside({"sdk", tape.NextTicket("sdk"), 0, "loaded"}, nullptr);
            recording.frames.push_back(Frame(tape));
        }
    }
    // The frame field is where the replay posts its event, counted from 1. Posted in frame 3, it
    // is already missed at the end of frame 2, so the tape complains about the recorded event
    // before the late one is ever posted.
    const struct {
        const char* what;
        int frame;
        const char* payload;
        const char* problem;  // empty: none
    } cases[] = {
        {"the same, at the same frame", 2, "loaded", ""},
        {"another payload", 2, "failed", "the replayed game got sdk event 0 in frame 2"},
        {"a frame late", 3, "loaded", "the recording has sdk event 0 in frame 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionTape tape(recording);
        tape.Install();
        // The loop stops at the first problem, so the text checked below is that of the earliest
        // mismatch.
        for (int frame = 1; frame <= 3 && tape.problem().empty(); ++frame) {
            if (frame == c.frame)
                engine->mainThread().PostOutside({"sdk", tape.NextTicket("sdk"), 0, c.payload}, nullptr);
            Frame(tape);
        }
        if (*c.problem)
            EXPECT_NE(tape.problem().find(c.problem), std::string::npos) << tape.problem();
        else
            EXPECT_EQ(tape.problem(), "");
    }
}

// A writer thread's "it failed" comes when that thread gets to it; the replay has it when the recording did.
TEST_F(SessionTapeTest, AFlagFromAnotherThreadIsTakenUpAtItsRecordedFrameAndNoOther) {
    OutsideFlag failed("save-failed");
    std::vector<int> seen;
    // Frame() would close the frame before the flag could be read. Here Take comes between
    // BeginFrame and EndFrame, so the tape can tie it to frame n.
    const auto frame = [&](SessionTape& tape, int n) {
        tape.BeginFrame({});
        engine->Frame(1.0f / 60.0f);
        if (failed.Take()) seen.push_back(n);
        return tape.EndFrame();
    };
    Recording recording;
    recording.header = header;
    {
        SessionTape tape(header);
        tape.Install();
        for (int n = 1; n <= 4; ++n) {
            // Joined before the frame begins, so the flag is certainly up when frame 2 looks at
            // it.
            if (n == 2) std::thread([&] { failed.Raise(); }).join();
            recording.frames.push_back(frame(tape, n));
        }
    }
    EXPECT_EQ(seen, std::vector<int>{2});
    ASSERT_EQ(recording.frames[1].outside.size(), 1u);
    EXPECT_EQ(recording.frames[1].outside[0].channel, "save-failed");

    const struct {
        const char* what;
        int raisedAt;   // live, in the replay; 0: never
        bool takenAt2;  // the replayed game takes the flag up at frame 2
        const char* problem;
    } cases[] = {
        {"the replay's own writes land", 0, true, ""},
        {"they fail a frame later", 3, true, ""},
        {"the game does not look at frame 2", 0, false, "the recording has save-failed event 0 in frame 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        // The flag outlives each tape. The second case raises it live in frame 3, and that raise
        // must not leak into the next case.
        failed.Clear();
        SessionTape tape(recording);
        tape.Install();
        for (int n = 1; n <= 4 && tape.problem().empty(); ++n) {
            // A live raise during the replay must change nothing: the game still gets the flag in
            // frame 2 and not in frame 3.
            if (n == c.raisedAt) failed.Raise();
            tape.BeginFrame({});
            engine->Frame(1.0f / 60.0f);
            // In the last case the game skips its look at frame 2, so the recorded event finds no
            // taker and the tape reports it.
            if ((n != 2 || c.takenAt2) && failed.Take()) seen.push_back(n);
            tape.EndFrame();
        }
        if (*c.problem) {
            EXPECT_NE(tape.problem().find(c.problem), std::string::npos) << tape.problem();
        } else {
            EXPECT_EQ(tape.problem(), "");
            EXPECT_EQ(seen, std::vector<int>{2});
        }
    }
    // Without a tape the flag is the live one.
    failed.Raise();
    // Take lowers the flag as it reads it, so the second call finds nothing.
    EXPECT_TRUE(failed.Take());
    EXPECT_FALSE(failed.Take());
}

TEST_F(SessionTapeTest, AReplayedHttpRequestSendsNothingAndGetsTheRecordedAnswer) {
    LocalHttpServer server;
    server.Respond(404, "not here");
    Recording recording;
    recording.header = header;
    HttpResponse live;
    {
        SessionTape tape(header);
        tape.Install();
        auto request = HttpRequest::Get(server.Url(), 5);
        // A limit in real time, so that a lost answer fails the test instead of hanging it. The
        // device clock cannot serve here, as it stands still unless moved.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request->isDone() && std::chrono::steady_clock::now() < end) {
            recording.frames.push_back(Frame(tape));
            // Leaves the request real time to complete. The number of frames recorded therefore
            // differs from run to run, and the replay below goes by the recording's size.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(request->isDone());
        live = request->response();
    }
    EXPECT_EQ(server.requestCount(), 1);
    // The loop ends right after the frame that completed the request, so the answer must be in the
    // last frame.
    ASSERT_FALSE(recording.frames.back().outside.empty());

    SessionTape tape(recording);
    tape.Install();
    auto request = HttpRequest::Get(server.Url(), 5);
    // Plays all frames but the last. The answer is known to the tape from the start, yet must not
    // arrive before its frame.
    for (size_t i = 0; i + 1 < recording.frames.size(); ++i) {
        Frame(tape);
        ASSERT_FALSE(request->isDone()) << "frame " << i + 1;
    }
    Frame(tape);
    ASSERT_TRUE(request->isDone());
    const HttpResponse& r = request->response();
    EXPECT_EQ(r.transferred, live.transferred);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "not here");
    EXPECT_EQ(r.errorCode, live.errorCode);
    // Still the one request from the recording: the replayed Get never reached the server.
    EXPECT_EQ(server.requestCount(), 1);
}
}  // namespace
