/*
 * Turns script text into commands, either all at once from memory or one by one from a file. Both
 * routes split the input into lines, count them and hand each to the same line parser, which
 * checks the word count against a syntax table before reading the arguments. The file reader keeps
 * only a sliding buffer, and its lines are views into that buffer, so a command copies what it
 * must keep.
 */
#include "Script.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>

namespace wince::device {

namespace {

// Runs of spaces and tabs count as one separator, so no empty word comes out. The words point into
// the line and last only as long as its storage.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

bool parseInteger(std::string_view word, int low, int high, int& value) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a number: "12x" stops at the x and is refused, and so is a leading
    // '+'. The value may already be overwritten when the range check fails, so callers must go by
    // the result.
    return error == std::errc() && end == word.data() + word.size() && value >= low &&
           value <= high;
}

// Argument counts leave out the command name, so drag's 5 to 6 means six or seven words.
struct Syntax {
    ScriptCommand::Kind kind;
    size_t minimumArguments;
    size_t maximumArguments;
};

const std::map<std::string_view, Syntax>& syntaxTable() {
    using Kind = ScriptCommand::Kind;
    // Call is absent here on purpose of its use: it carries a function, which text cannot express.
    static const std::map<std::string_view, Syntax> table{
        {"wait", {Kind::Wait, 1, 1}},
        {"press", {Kind::Press, 2, 2}},
        {"move", {Kind::Move, 2, 2}},
        {"release", {Kind::Release, 0, 0}},
        {"tap", {Kind::Tap, 2, 2}},
        {"drag", {Kind::Drag, 5, 6}},
        {"key", {Kind::Key, 1, 1}},
        {"keydown", {Kind::KeyDown, 1, 1}},
        {"keyup", {Kind::KeyUp, 1, 1}},
        {"rotate", {Kind::Rotate, 0, 0}},
        {"screenshot", {Kind::Screenshot, 1, 1}},
    };
    return table;
}

bool parseKey(std::string_view word, Key& key) {
    static const std::map<std::string_view, Key> names{
        {"up", Key::Up},       {"down", Key::Down},    {"left", Key::Left},
        {"right", Key::Right}, {"enter", Key::Action}, {"back", Key::Back},
    };
    auto found = names.find(word);
    if (found == names.end()) {
        return false;
    }
    key = found->second;
    return true;
}

// Fills the command's numbers from the words after the command name.
bool readArguments(const std::vector<std::string_view>& words, ScriptCommand& command,
                   std::string& problem) {
    using Kind = ScriptCommand::Kind;
    // Index 0 is the command name, so arguments start at 1. These readers do not check the index;
    // the syntax table's minimum must have been enforced first.
    auto coordinate = [&](size_t i, int& value) {
        return parseInteger(words[i], -maximumScriptCoordinate, maximumScriptCoordinate, value);
    };
    auto duration = [&](size_t i, int& value) {
        return parseInteger(words[i], 0, maximumScriptWait, value);
    };
    switch (command.kind) {
    case Kind::Wait:
        // The comma expression records the problem and still yields false, so it runs only when
        // the duration was refused.
        return duration(1, command.milliseconds) || (problem = "bad duration", false);
    case Kind::Press:
    case Kind::Move:
    case Kind::Tap:
        return (coordinate(1, command.x) && coordinate(2, command.y)) ||
               (problem = "bad coordinates", false);
    case Kind::Drag:
        if (!coordinate(1, command.x) || !coordinate(2, command.y) || !coordinate(3, command.toX) ||
            !coordinate(4, command.toY)) {
            problem = "bad coordinates";
            return false;
        }
        if (!duration(5, command.milliseconds)) {
            problem = "bad duration";
            return false;
        }
        // Seven words means the optional step count was given; otherwise the command keeps its
        // default of 20.
        if (words.size() == 7 && !parseInteger(words[6], 1, maximumDragSteps, command.steps)) {
            problem = "bad step count";
            return false;
        }
        return true;
    case Kind::Key:
    case Kind::KeyDown:
    case Kind::KeyUp:
        return parseKey(words[1], command.key) ||
               (problem = "unknown key '" + std::string(words[1]) + "'", false);
    case Kind::Screenshot:
        // Copied, because the word points into a line buffer that the reader reuses.
        command.file = std::string(words[1]);
        return true;
    default:
        return true;
    }
}

} // namespace

bool parseScriptLine(std::string_view line, int number, std::optional<ScriptCommand>& command,
                     std::string* error) {
    // Cleared first, so that a blank line and a bad line both leave no command; only the return
    // value tells them apart.
    command.reset();
    // A '#' cuts the line wherever it stands, even inside a file name.
    if (auto comment = line.find('#'); comment != std::string_view::npos) {
        line = line.substr(0, comment);
    }
    // Without this, a file with CRLF line ends would hand the last word over as "320\r", which is
    // not a number.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    auto words = splitWords(line);
    if (words.empty()) {
        return true;
    }
    std::string problem;
    auto syntax = syntaxTable().find(words[0]);
    ScriptCommand parsed;
    parsed.line = number;
    if (syntax == syntaxTable().end()) {
        problem = "unknown command '" + std::string(words[0]) + "'";
    } else if (words.size() - 1 < syntax->second.minimumArguments ||
               words.size() - 1 > syntax->second.maximumArguments) {
        problem = "wrong number of arguments for '" + std::string(words[0]) + "'";
    } else {
        parsed.kind = syntax->second.kind;
        // The result can be ignored because each failing path fills in the problem text, which is
        // tested below.
        readArguments(words, parsed, problem);
    }
    if (!problem.empty()) {
        if (error) {
            *error = "line " + std::to_string(number) + ": " + problem;
        }
        return false;
    }
    command = std::move(parsed);
    return true;
}

std::optional<std::vector<ScriptCommand>> parseScript(std::string_view text, std::string* error) {
    std::vector<ScriptCommand> commands;
    int lineNumber = 0;
    size_t start = 0;
    // The bound includes the end of the text, so the piece after a final line break is parsed too,
    // as a harmless blank line. The last piece moves start to size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        std::optional<ScriptCommand> command;
        if (!parseScriptLine(line, ++lineNumber, command, error)) {
            return std::nullopt;
        }
        if (command) {
            commands.push_back(std::move(*command));
        }
    }
    return commands;
}

std::unique_ptr<ScriptReader> ScriptReader::open(const std::filesystem::path& file,
                                                 std::string* error) {
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (error) {
            *error = "cannot read the script " + file.string() + ": " + strerror(errno);
        }
        return nullptr;
    }
    // The reader takes over the descriptor and closes it in its destructor. The constructor is
    // private, which rules out make_unique.
    return std::unique_ptr<ScriptReader>(new ScriptReader(descriptor));
}

ScriptReader::~ScriptReader() {
    close(descriptor_);
}

// The next whole line, without its line break; nothing at the end or at a line too long.
std::optional<std::string_view> ScriptReader::nextLine(std::string* error) {
    for (;;) {
        size_t end = buffer_.find('\n', start_);
        // At the end of the file, leftover bytes without a line break still make a last line. The
        // returned view is valid only until the next call, which may shift or grow the buffer.
        if (end != std::string::npos || (atEnd_ && start_ < buffer_.size())) {
            end = end == std::string::npos ? buffer_.size() : end;
            std::string_view line(buffer_.data() + start_, end - start_);
            start_ = end + 1;
            return line;
        }
        // Must come before the subtraction below: after an unterminated last line start_ is one
        // past the buffer size, and the unsigned difference would wrap.
        if (atEnd_) {
            return std::nullopt;
        }
        // At most 65536 unfinished bytes are kept before another 65536 are read, which bounds the
        // buffer at 131072 bytes.
        if (buffer_.size() - start_ > maximumScriptLine) {
            if (error) {
                *error = "line " + std::to_string(lineNumber_ + 1) + ": longer than " +
                         std::to_string(maximumScriptLine) + " bytes";
            }
            return std::nullopt;
        }
        buffer_.erase(0, start_);
        start_ = 0;
        char chunk[65536];
        ssize_t got = read(descriptor_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            continue;
        }
        if (got < 0 && error) {
            *error = std::string("cannot read the script: ") + strerror(errno);
        }
        // End of file and a read error both stop further reading; the clamp keeps a negative count
        // from becoming a huge size.
        atEnd_ = got <= 0;
        buffer_.append(chunk, size_t(std::max<ssize_t>(got, 0)));
    }
}

std::optional<ScriptCommand> ScriptReader::next(std::string* error) {
    while (auto line = nextLine(error)) {
        std::optional<ScriptCommand> command;
        // Blank and comment lines are counted too, so reported numbers match the file.
        if (!parseScriptLine(*line, ++lineNumber_, command, error)) {
            return std::nullopt;
        }
        if (command) {
            return command;
        }
    }
    return std::nullopt;
}

bool checkScriptFile(const std::filesystem::path& file, std::string* error) {
    auto reader = ScriptReader::open(file, error);
    if (!reader) {
        return false;
    }
    std::string problem;
    // An empty result means either the end or an error, and only the problem text tells which.
    while (reader->next(&problem)) {
    }
    if (!problem.empty() && error) {
        *error = file.string() + ": " + problem;
    }
    return problem.empty();
}

} // namespace wince::device
