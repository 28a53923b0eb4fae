/*
 * Turns calls into wmsim runs on one device folder: the constructor creates the device and
 * installs the package, and power() writes a script, runs it and parses the log into a PowerRun.
 * Failures of setup and of registry commands throw with wmsim's error text, while power() hands
 * the exit status back for the test to judge. The run counter gives every power run its own script
 * and log, so earlier logs stay in the temporary folder.
 */
#include "SimulatedDevice.h"

#include "platform/base/PngCodec.h"

#include <cstdio>
#include <stdexcept>

namespace e2e {

namespace fs = std::filesystem;
using wince::device::LoggedEvent;
using wmsim::test::runWmsim;

namespace {

// The list must not be empty: its first element, the wmsim subcommand, names the failed step in
// the exception.
void runOrThrow(const std::vector<std::string>& arguments) {
    auto result = runWmsim(arguments);
    if (result.status != 0) {
        throw std::runtime_error("wmsim " + arguments.front() + " failed (" +
                                 std::to_string(result.status) + "): " + result.err);
    }
}

std::vector<LoggedEvent> readEvents(const fs::path& log) {
    std::vector<LoggedEvent> events;
    std::string text = wmsim::test::readFile(log);
    // Only text ended by a newline counts as a line, so an unfinished last line is left out and an
    // empty log gives no events.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string line = text.substr(start, end - start);
        auto event = LoggedEvent::parse(line);
        if (!event) {
            throw std::runtime_error("the event log holds a line that is not JSON: " + line);
        }
        events.push_back(*event);
    }
    return events;
}

// The existing picture is loaded only for its size; the white one replaces it with the same width
// and height.
void paintWhite(const fs::path& png) {
    Image image = Image::load(png);
    // Widening the first factor makes the whole product a size_t: 480 x 640 pixels at three bytes
    // each need 921600.
    std::vector<uint8_t> rgb(size_t(image.width()) * image.height() * 3, 0xFF);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!wince::png::encodePngRgb(rgb.data(), uint32_t(image.width()), uint32_t(image.height()),
                                  bytes, &error)) {
        throw std::runtime_error("cannot encode a white " + png.string() + ": " + error);
    }
    wmsim::test::writeFile(png, std::string(bytes.begin(), bytes.end()));
}

// Pads with zeros to at least the given digits: 0x20000 with 8 gives "0x00020000", 0x1000 with 0
// gives "0x1000". A negative value prints as its 64-bit two's complement, which still fits the
// buffer.
std::string hex(int64_t value, int digits) {
    char text[32];
    snprintf(text, sizeof(text), "0x%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

} // namespace

fs::path packageFolder() {
    return fs::path(HALTORA_BINARY_DIR) / "package";
}

std::vector<LoggedEvent> PowerRun::eventsNamed(const std::string& name) const {
    std::vector<LoggedEvent> found;
    for (const auto& event : events) {
        if (event.name() == name) {
            found.push_back(event);
        }
    }
    return found;
}

std::vector<std::string> PowerRun::powerRequests() const {
    std::vector<std::string> requests;
    for (const auto& event : events) {
        std::string name = event.name();
        if (name == "vendor-device-off") {
            requests.push_back(name);
        } else if (name == "shell-power-off") {
            // The arguments follow in logged order, so 8 and 0 become "shell-power-off 8 0".
            std::string request = name;
            for (int64_t argument : event.numbers("args")) {
                request += " " + std::to_string(argument);
            }
            requests.push_back(request);
        } else if (name == "power") {
            requests.push_back("power " + hex(event.number("state"), 8) + " " +
                               hex(event.number("flags"), 0));
        }
    }
    return requests;
}

// root_ is built from folder_, which is declared before it and so already exists here.
SimulatedDevice::SimulatedDevice(const DeviceOptions& options) : root_(folder_ / "device") {
    std::vector<std::string> create{"create", root_.string(), "--screen", options.screen};
    if (options.vendorLibrary) {
        create.push_back("--vendor-off");
    }
    runOrThrow(create);
    if (options.plainHome) {
        // This has to follow the create step, because the picture must exist for its size to be
        // read.
        paintWhite(root_ / "home.png");
    }
    runOrThrow({"install", root_.string(), packageFolder().string()});
}

fs::path SimulatedDevice::installFolder() const {
    return root_ / "Program Files" / "Haltora";
}

fs::path SimulatedDevice::resourceFolder() const {
    return installFolder() / "resources" / "VGA";
}

PowerRun SimulatedDevice::power(const Script& script) {
    // Counting up before the names are formed makes the first run use script-1.txt and
    // events-1.jsonl.
    ++runs_;
    fs::path scriptFile = folder_ / ("script-" + std::to_string(runs_) + ".txt");
    fs::path log = folder_ / ("events-" + std::to_string(runs_) + ".jsonl");
    wmsim::test::writeFile(scriptFile, script.text());
    auto result =
        runWmsim({"power", root_.string(), "--script", scriptFile.string(), "--log", log.string()});
    return {result.status, readEvents(log), result.err};
}

fs::path SimulatedDevice::screenshotFile(const std::string& name) const {
    return folder_ / (name + ".png");
}

Image SimulatedDevice::screenshot(const std::string& name) const {
    return Image::load(screenshotFile(name));
}

std::string SimulatedDevice::registry(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{"reg", root_.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto result = runWmsim(command);
    if (result.status != 0) {
        throw std::runtime_error("wmsim reg failed: " + result.err);
    }
    return result.out;
}

} // namespace e2e
