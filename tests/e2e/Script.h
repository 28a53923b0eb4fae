// Builds the text of a device script, one command a line.
#pragma once

#include "Image.h"

#include <filesystem>
#include <string>

namespace e2e {

// Each method appends one command and returns the same object, so calls chain and the text keeps
// the order of the calls. An untouched Script yields an empty text.
class Script {
public:
    Script& press(Point at) { return add("press", at); }
    Script& move(Point to) { return add("move", to); }
    Script& release() { return line("release"); }
    Script& tap(Point at) { return add("tap", at); }
    Script& wait(int milliseconds) { return line("wait " + std::to_string(milliseconds)); }
    // Both points are written as plain numbers, start first and duration last: from (10, 20) to
    // (30, 20) in 500 gives "drag 10 20 30 20 500".
    Script& drag(Point from, Point to, int milliseconds) {
        return line("drag " + coordinates(from) + " " + coordinates(to) + " " +
                    std::to_string(milliseconds));
    }
    Script& rotate() { return line("rotate"); }
    // The device's keys by their script names: up, down, left, right, enter, back.
    Script& key(const std::string& name) { return line("key " + name); }
    Script& keyDown(const std::string& name) { return line("keydown " + name); }
    Script& keyUp(const std::string& name) { return line("keyup " + name); }
    Script& screenshot(const std::filesystem::path& file) {
        return line("screenshot " + file.string());
    }

    const std::string& text() const { return text_; }

private:
    static std::string coordinates(Point point) {
        return std::to_string(point.x) + " " + std::to_string(point.y);
    }
    Script& add(const std::string& command, Point point) {
        return line(command + " " + coordinates(point));
    }
    // All commands pass through here. The newline ends each one, so a command must not contain a
    // newline itself or it would become two lines.
    Script& line(const std::string& command) {
        text_ += command + "\n";
        return *this;
    }

    std::string text_;
};

} // namespace e2e
