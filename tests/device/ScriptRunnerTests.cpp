/*
 * Plays scripts on a simulated clock and compares a text log of what was done and when. play()
 * parses the script, hands its commands to a ScriptRunner, then jumps the clock to each time
 * nextActionTime names and lets runDue act on a Recorder. The recorder refers to the same clock
 * variable that play() moves, so the clock has to be set before runDue is called.
 */
#include "platform/device/ScriptRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wince::device;

namespace {

// Records what the runner did and when, as text.
class Recorder final : public ScriptActions {
public:
    explicit Recorder(uint32_t& now) : now_(now) {}
    void touch(Touch touch, int x, int y) override {
        // Indexed by the enumerator's value, so the order must follow that of Touch; the key names
        // below depend on Key in the same way.
        static const char* names[] = {"down", "move", "up"};
        log.push_back(std::to_string(now_) + " " + names[int(touch)] + " " + std::to_string(x) +
                      "," + std::to_string(y));
    }
    void key(Key key, bool down) override {
        static const char* names[] = {"up", "down", "left", "right", "enter", "back"};
        log.push_back(std::to_string(now_) + (down ? " keydown " : " keyup ") + names[int(key)]);
    }
    void rotate() override { log.push_back(std::to_string(now_) + " rotate"); }
    void screenshot(const std::string& file, int) override {
        log.push_back(std::to_string(now_) + " screenshot " + file);
    }
    std::vector<std::string> log;

private:
    uint32_t& now_;
};

// Plays the script the way an idle program lets the device do it: jump to each action.
std::vector<std::string> play(const char* text) {
    ScriptRunner runner;
    // The result is used without a check, so play() takes only scripts that parse.
    auto commands = parseScript(text, nullptr);
    for (auto& command : *commands) {
        runner.append(command);
    }
    uint32_t now = 0;
    Recorder recorder(now);
    while (auto next = runner.nextActionTime(now)) {
        // An action may already be overdue; the clock must not run backwards to meet it.
        now = std::max(now, *next);
        runner.runDue(now, recorder);
    }
    runner.runDue(now, recorder);
    recorder.log.push_back("end " + std::to_string(*runner.finishedAt()));
    return recorder.log;
}

} // namespace

TEST(ScriptRunner, TapReleasesFiftyMillisecondsLater) {
    // The screenshot waits for the tap to finish, so it is taken at 10 + 50 = 60 and not at 10.
    EXPECT_EQ(
        play("wait 10\ntap 3 4\nscreenshot a.png"),
        (std::vector<std::string>{"10 down 3,4", "60 up 3,4", "60 screenshot a.png", "end 60"}));
}

TEST(ScriptRunner, DragSpacesItsMovesEvenlyAndReleasesAtTheEnd) {
    // Four steps over 100 ms make one move every 25 ms, each by 25 across and -10 down. The last
    // move already reaches the end point, and the release follows at the same time.
    EXPECT_EQ(play("drag 0 0 100 -40 100 4"),
              (std::vector<std::string>{"0 down 0,0", "25 move 25,-10", "50 move 50,-20",
                                        "75 move 75,-30", "100 move 100,-40", "100 up 100,-40",
                                        "end 100"}));
}

TEST(ScriptRunner, ReleaseUsesTheLastPoint) {
    EXPECT_EQ(
        play("press 1 1\nmove 7 8\nwait 5\nrelease\nrotate"),
        (std::vector<std::string>{"0 down 1,1", "0 move 7,8", "5 up 7,8", "5 rotate", "end 5"}));
}

TEST(ScriptRunner, KeyReleasesFiftyMillisecondsLaterAndHeldKeysWaitForTheirKeyUp) {
    // key holds up the script for its 50 ms, keydown does not. Enter therefore goes down at 50 and
    // up at 50 + 1000 = 1050, and back is released at 1050 + 50 = 1100.
    EXPECT_EQ(play("key down\nkeydown enter\nwait 1000\nkeyup enter\nkey back"),
              (std::vector<std::string>{"0 keydown down", "50 keyup down", "50 keydown enter",
                                        "1050 keyup enter", "1050 keydown back", "1100 keyup back",
                                        "end 1100"}));
}
