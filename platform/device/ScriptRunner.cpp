/*
 * Plays commands in two stages. A queued command, or the next one from the reader, is expanded
 * into timed actions, and those are performed as the clock reaches them. The next command is
 * expanded only when no action is pending, so its times count from the moment the previous one was
 * finished with. The caller alternates between asking for the next action time and running what is
 * due.
 */
#include "ScriptRunner.h"

#include <cstdio>

namespace wince::device {

void ScriptRunner::append(ScriptCommand command) {
    commands_.push_back(std::move(command));
    // More work means the script is no longer over, so the end time is recorded afresh.
    finishedAt_.reset();
}

void ScriptRunner::play(std::unique_ptr<ScriptReader> reader) {
    reader_ = std::move(reader);
    finishedAt_.reset();
}

bool ScriptRunner::haveCommand() {
    // Reads a single command, and only when the queue is empty, so appended commands go first and
    // a long file is never queued whole.
    if (commands_.empty() && reader_) {
        std::string error;
        if (auto command = reader_->next(&error)) {
            commands_.push_back(std::move(*command));
        } else {
            if (!error.empty()) {
                fprintf(stderr, "script %s; the script ends there\n", error.c_str());
            }
            // Dropping the reader keeps a bad line from being reported again on the next call.
            reader_.reset();
        }
    }
    return !commands_.empty();
}

bool ScriptRunner::finished() {
    // May read from the script file, and may print its error, through haveCommand.
    return pending_.empty() && !haveCommand();
}

std::optional<uint32_t> ScriptRunner::nextActionTime(uint32_t now) {
    if (!pending_.empty()) {
        // Expansion adds actions in time order, so the front is the earliest. Its time may already
        // have passed.
        return pending_.front().time;
    }
    if (haveCommand()) {
        return now;
    }
    return std::nullopt;
}

void ScriptRunner::expand(const ScriptCommand& command, uint32_t now) {
    using Kind = ScriptCommand::Kind;
    using ActionKind = Action::Kind;
    auto touchAt = [&](uint32_t time, Touch touch, int x, int y) {
        pending_.push_back({ActionKind::Touch, time, touch, x, y, nullptr});
    };
    auto keyAt = [&](uint32_t time, bool down) {
        Action action{ActionKind::Key, time};
        action.key = command.key;
        action.down = down;
        pending_.push_back(action);
    };
    // Screenshot and Call actions point into this copy, since the caller's command is a local that
    // soon goes away. It may be replaced only when no action is pending.
    current_ = command;
    const ScriptCommand* stored = &*current_;
    switch (command.kind) {
    case Kind::Wait:
        // Does nothing when performed; it only holds the queue until its time comes.
        pending_.push_back({ActionKind::WaitEnd, now + uint32_t(command.milliseconds)});
        break;
    case Kind::Press:
        touchAt(now, Touch::Down, command.x, command.y);
        break;
    case Kind::Move:
        touchAt(now, Touch::Move, command.x, command.y);
        break;
    case Kind::Release:
        // The last position is already right here, because earlier touches have all been performed
        // before this command is expanded.
        touchAt(now, Touch::Up, lastX_, lastY_);
        break;
    case Kind::Tap:
        touchAt(now, Touch::Down, command.x, command.y);
        touchAt(now + tapDuration, Touch::Up, command.x, command.y);
        break;
    case Kind::Drag: {
        touchAt(now, Touch::Down, command.x, command.y);
        int64_t dx = command.toX - command.x, dy = command.toY - command.y;
        for (int i = 1; i <= command.steps; ++i) {
            // A drag from 0,0 to 100,50 in 200 ms with 4 steps, begun at 1000, moves at 1050 to
            // 25,12, at 1100 to 50,25, at 1150 to 75,37 and at 1200 to 100,50, then lifts at 1200.
            // The product needs 64 bits: a day of milliseconds times 10000 steps overflows 32.
            uint32_t time = now + uint32_t(int64_t(command.milliseconds) * i / command.steps);
            touchAt(time, Touch::Move, command.x + int(dx * i / command.steps),
                    command.y + int(dy * i / command.steps));
        }
        touchAt(now + uint32_t(command.milliseconds), Touch::Up, command.toX, command.toY);
        break;
    }
    case Kind::Key:
        keyAt(now, true);
        keyAt(now + keyPressDuration, false);
        break;
    case Kind::KeyDown:
        keyAt(now, true);
        break;
    case Kind::KeyUp:
        keyAt(now, false);
        break;
    case Kind::Rotate:
        pending_.push_back({ActionKind::Rotate, now});
        break;
    case Kind::Screenshot:
        pending_.push_back({ActionKind::Screenshot, now, Touch::Down, 0, 0, stored});
        break;
    case Kind::Call:
        pending_.push_back({ActionKind::Call, now, Touch::Down, 0, 0, stored});
        break;
    }
}

void ScriptRunner::runDue(uint32_t now, ScriptActions& actions) {
    for (;;) {
        if (pending_.empty()) {
            if (!haveCommand()) {
                // Set once, so that later calls do not push the end time forward.
                if (!finishedAt_) {
                    finishedAt_ = now;
                }
                return;
            }
            ScriptCommand next = std::move(commands_.front());
            commands_.pop_front();
            // Counts from the current time, not the planned one: if a wait due at 1100 is noticed
            // at 1130, the next command starts at 1130.
            expand(next, now);
        }
        Action action = pending_.front();
        if (action.time > now) {
            return;
        }
        pending_.pop_front();
        switch (action.kind) {
        case Action::Kind::Touch:
            lastX_ = action.x;
            lastY_ = action.y;
            actions.touch(action.touch, action.x, action.y);
            return;
        case Action::Kind::Key:
            actions.key(action.key, action.down);
            return;
        case Action::Kind::Rotate:
            actions.rotate();
            return;
        case Action::Kind::Screenshot:
            // Breaks rather than returns, so the loop goes straight on to the next action at the
            // same time.
            actions.screenshot(action.command->file, action.command->line);
            break;
        case Action::Kind::Call:
            if (action.command->call) {
                action.command->call();
            }
            break;
        case Action::Kind::WaitEnd:
            break;
        }
    }
}

} // namespace wince::device
