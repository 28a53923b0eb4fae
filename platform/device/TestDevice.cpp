/*
 * Gives a test its own device in a temporary folder. The constructor writes the configuration,
 * attaches the device and paints the starting screen; the test then queues input through the
 * script builder and inspects pixels, files and the event log. The destructor detaches the device
 * and deletes the folder. Builder calls only queue commands, which take effect when the script is
 * played.
 */
#include "TestDevice.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wince::test {

using device::JsonValue;
using device::ScriptCommand;

namespace {

std::filesystem::path makeTemporaryFolder() {
    auto base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "wince-test-XXXXXX").string();
    // Replaces the X's in place, so the string must be writable and afterwards holds the real
    // folder name.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary device folder");
    }
    return pattern;
}

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened gives an empty string, not an error.
    text << in.rdbuf();
    return text.str();
}

} // namespace

TestDevice::TestDevice(TestDeviceOptions options)
    : folder_(makeTemporaryFolder()), root_(folder_ / "device") {
    std::filesystem::create_directories(root_);
    device::DeviceConfig config{options.width, options.height, options.dpi, false};
    std::string error;
    // The configuration has to be on disk before the device attaches to this root.
    if (!config.save(root_ / "device.json", &error)) {
        throw std::runtime_error(error);
    }
    std::filesystem::create_directories(root_ / "Windows");
    if (options.systemFont) {
        auto font = device::dataDirectory() / "DejaVuSans.ttf";
        std::error_code ignored;
        // A failed copy is ignored, so the test goes on without the font.
        std::filesystem::copy_file(font, root_ / "Windows" / "DejaVuSans.ttf", ignored);
    }
    device::AttachOptions attach;
    attach.root = root_;
    attach.programPath = options.programPath;
    attach.script = true;
    // The log lies beside the device root, not in it, so it does not appear among the device's own
    // files.
    attach.logFile = folder_ / "events.jsonl";
    attach.runEnd = device::RunEnd::Return;
    attach.loadHomeScreen = false;
    attach.logExit = false;
    attach.firstFrameDescriptor = options.firstFrameDescriptor;
    device_ = device::Device::attach(attach, &error);
    if (!device_) {
        throw std::runtime_error(error);
    }
    auto& screen = device_->screen();
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            // The callback gives 0xRRGGBB, of which the framebuffer keeps 5, 6 and 5 bits; a pixel
            // read back may differ in the low bits.
            uint32_t rgb = options.home(x, y);
            screen.pixels()[size_t(y) * screen.stride() + x] =
                device::packRgb565((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
    }
}

TestDevice::~TestDevice() {
    // Detaching comes first, since the log and the device's files lie in the folder removed next.
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    device::Device::detach();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::filesystem::path TestDevice::hostPath(std::u16string_view devicePath) const {
    std::filesystem::path path = root_;
    std::u16string component;
    for (char16_t c : devicePath) {
        if (c == u'\\' || c == u'/') {
            // Empty components are skipped, so a leading or doubled separator has no effect:
            // \Windows\\a.txt becomes Windows/a.txt under the root. Letter case is kept as given.
            if (!component.empty()) {
                path /= std::filesystem::path(component);
            }
            component.clear();
        } else {
            component += c;
        }
    }
    if (!component.empty()) {
        path /= std::filesystem::path(component);
    }
    return path;
}

void TestDevice::writeFile(std::u16string_view devicePath, std::string_view bytes) {
    auto path = hostPath(devicePath);
    // Missing parent folders are created, so a test can write to a new path directly.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string TestDevice::readFile(std::u16string_view devicePath) const {
    // A missing file reads as empty; fileExists tells the two apart.
    return slurp(hostPath(devicePath));
}

bool TestDevice::fileExists(std::u16string_view devicePath) const {
    return std::filesystem::exists(hostPath(devicePath));
}

uint16_t TestDevice::pixel565(int x, int y) const {
    // Reads the framebuffer alone; an overlay covering the point shows up only in shownPixel.
    return device_->screen().pixel(x, y);
}

uint32_t TestDevice::shownPixel(int x, int y) const {
    const auto& screen = device_->screen();
    // Composes the whole screen for a single pixel, which is costly in a loop over many points.
    auto rgb = screen.composeRgb();
    const uint8_t* p = &rgb[(size_t(y) * screen.width() + x) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

bool TestDevice::saveScreenshot(const std::filesystem::path& file) const {
    // The reason for a failure is dropped; the caller learns only that it failed.
    return device_->screen().savePng(file, nullptr);
}

std::vector<JsonValue> TestDevice::events() const {
    std::vector<JsonValue> events;
    // The log is read again from disk on each call, so the result is a snapshot. Lines that do not
    // parse as JSON are skipped.
    std::istringstream lines(slurp(folder_ / "events.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        if (auto event = JsonValue::parse(line)) {
            events.push_back(*event);
        }
    }
    return events;
}

std::vector<JsonValue> TestDevice::events(std::string_view name) const {
    std::vector<JsonValue> matching;
    for (auto& event : events()) {
        // Matches keep their order in the log.
        if (event["event"].asString() == name) {
            matching.push_back(event);
        }
    }
    return matching;
}

ScriptBuilder TestDevice::script() {
    return ScriptBuilder(device_->script());
}

ScriptBuilder& ScriptBuilder::add(ScriptCommand command) {
    // Hands the command to the runner in call order; returning the builder lets calls be chained.
    runner_.append(std::move(command));
    return *this;
}

ScriptBuilder& ScriptBuilder::wait(int milliseconds) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::Wait;
    command.milliseconds = milliseconds;
    return add(std::move(command));
}

ScriptBuilder& ScriptBuilder::press(int x, int y) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::Press;
    command.x = x;
    command.y = y;
    return add(std::move(command));
}

ScriptBuilder& ScriptBuilder::move(int x, int y) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::Move;
    command.x = x;
    command.y = y;
    return add(std::move(command));
}

ScriptBuilder& ScriptBuilder::release() {
    ScriptCommand command;
    // Takes no position: the runner lifts the touch where the last one was performed.
    command.kind = ScriptCommand::Kind::Release;
    return add(std::move(command));
}

ScriptBuilder& ScriptBuilder::tap(int x, int y) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::Tap;
    command.x = x;
    command.y = y;
    return add(std::move(command));
}

ScriptBuilder& ScriptBuilder::drag(int x1, int y1, int x2, int y2, int milliseconds, int steps) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::Drag;
    command.x = x1;
    command.y = y1;
    command.toX = x2;
    command.toY = y2;
    command.milliseconds = milliseconds;
    // The parser's range checks do not apply here. With 0 steps the runner sends no moves, only
    // the press and the release.
    command.steps = steps;
    return add(std::move(command));
}

ScriptBuilder& ScriptBuilder::addKey(ScriptCommand::Kind kind, device::Key key) {
    ScriptCommand command;
    command.kind = kind;
    command.key = key;
    return add(std::move(command));
}

ScriptBuilder& ScriptBuilder::key(device::Key key) {
    // One command covers both halves: the runner releases the key 50 ms after pressing it.
    return addKey(ScriptCommand::Kind::Key, key);
}

ScriptBuilder& ScriptBuilder::keyDown(device::Key key) {
    // The key stays down until a keyUp is queued for it.
    return addKey(ScriptCommand::Kind::KeyDown, key);
}

ScriptBuilder& ScriptBuilder::keyUp(device::Key key) {
    return addKey(ScriptCommand::Kind::KeyUp, key);
}

ScriptBuilder& ScriptBuilder::rotate() {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::Rotate;
    return add(std::move(command));
}

ScriptBuilder& ScriptBuilder::screenshot(const std::string& file) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::Screenshot;
    // The line number stays 0, as the command comes from no file.
    command.file = file;
    return add(std::move(command));
}

ScriptBuilder& ScriptBuilder::call(std::function<void()> check) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::Call;
    // The function runs later, when the runner reaches it, so whatever it captures by reference
    // must still be alive then.
    command.call = std::move(check);
    return add(std::move(command));
}

} // namespace wince::test
