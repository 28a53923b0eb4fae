// wmsim create: lays out a new device folder.
#include "Commands.h"
#include "DeviceSession.h"
#include "HomeScreen.h"
#include "Shortcut.h"

#include "platform/device/Device.h"
#include "platform/device/DeviceConfig.h"
#include "platform/base/PngCodec.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace wmsim {

namespace fs = std::filesystem;

namespace {

using wince::device::maximumDpi;
// The target written into Long_Power.lnk. findSystemFiles names the same program for copying into
// \Windows, so the two must change together.
constexpr char16_t stockPowerProgram[] = u"\\Windows\\PowerOffWarning.exe";

// All that a creation needs, gathered before the disk is touched; layOut only reads it.
struct NewDevice {
    fs::path root;
    wince::device::DeviceConfig config;
    std::vector<uint8_t> homePng;
    std::vector<fs::path> systemFiles; // copied from the simulator's data folder into \Windows
};

// The result tells whether the file could be opened. An empty file gives true and no bytes.
bool readWholeFile(const fs::path& file, std::vector<uint8_t>& bytes) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string data = text.str();
    bytes.assign(data.begin(), data.end());
    return bool(in);
}

bool writeWholeFile(const fs::path& file, const void* bytes, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
    // Flushed before the test, because an error that only showed when the destructor wrote the
    // buffer would be lost.
    return bool(out.flush());
}

bool readConfig(const CommandLine& line, NewDevice& device, std::string* error) {
    std::string screen = line.value("--screen").value_or("vga");
    auto config = wince::device::DeviceConfig::fromPreset(screen);
    if (!config) {
        *error = "unknown screen " + screen + " (vga, qvga, wvga or WxH up to " +
                 std::to_string(wince::device::maximumScreenSide) + " a side)";
        return false;
    }
    if (auto dpi = line.value("--dpi")) {
        // The end has to be checked too: "96x" parses as 96 and stops at the x. "-5" parses whole
        // and is caught by the lower bound. Without --dpi the value from fromPreset stays.
        auto [end, failure] = std::from_chars(dpi->data(), dpi->data() + dpi->size(), config->dpi);
        if (failure != std::errc() || end != dpi->data() + dpi->size() || config->dpi < 1 ||
            config->dpi > maximumDpi) {
            *error = "--dpi wants a number from 1 to " + std::to_string(maximumDpi);
            return false;
        }
    }
    // The flag adds something: with --vendor-off, findSystemFiles also lists HTCUtil.dll for
    // copying.
    config->vendorLibrary = line.has("--vendor-off");
    device.config = *config;
    return true;
}

// Runs after readConfig, because the default picture is drawn at the configured screen size.
bool readHome(const CommandLine& line, NewDevice& device, std::string* error) {
    auto home = line.value("--home");
    if (!home) {
        return encodeHomeScreen(device.config.width, device.config.height, device.homePng, error);
    }
    wince::png::DecodedImage image;
    std::string reason;
    if (!readWholeFile(*home, device.homePng)) {
        *error = "cannot read " + *home;
        return false;
    }
    // Decoded only as a check. The image is dropped, and the file's own bytes are what layOut
    // writes to home.png.
    if (!wince::png::decodePng(device.homePng.data(), device.homePng.size(), image, &reason)) {
        *error = *home + " is not a usable PNG image: " + reason;
        return false;
    }
    return true;
}

// Looks for each file before anything is created, so that a missing one leaves no half-made device
// behind.
bool findSystemFiles(bool vendorLibrary, NewDevice& device, std::string* error) {
    fs::path data = wince::device::dataDirectory();
    std::vector<std::string> names{"PowerOffWarning.exe", "DejaVuSans.ttf"};
    if (vendorLibrary) {
        names.push_back("HTCUtil.dll");
    }
    for (const auto& name : names) {
        if (!fs::is_regular_file(data / name)) {
            *error = "the simulator's file " + (data / name).string() + " is missing";
            return false;
        }
        device.systemFiles.push_back(data / name);
    }
    return true;
}

// A device folder is only ever made new: an existing device is never overwritten.
bool checkFolderIsFree(const fs::path& root, std::string* error) {
    std::error_code ignored;
    if (!fs::exists(root, ignored)) {
        return true;
    }
    // The directory test comes first because is_empty is also true for a regular file of zero
    // bytes.
    if (fs::is_directory(root, ignored) && fs::is_empty(root, ignored)) {
        return true;
    }
    *error = root.string() + " already exists and is not an empty folder";
    return false;
}

bool layOut(const NewDevice& device, std::string* error) {
    std::error_code failure;
    fs::path windows = device.root / "Windows";
    // AppMgr is where the installer keeps what it needs to remove a package.
    for (const auto& folder : {windows, windows / "AppMgr", device.root / "Program Files"}) {
        // Makes the root as well, as a parent. The error code is tested and not the result, which
        // is also false when the folder already exists.
        fs::create_directories(folder, failure);
        if (failure) {
            *error = "cannot create " + folder.string() + ": " + failure.message();
            return false;
        }
    }
    for (const auto& file : device.systemFiles) {
        if (!fs::copy_file(file, windows / file.filename(), failure)) {
            *error = "cannot copy " + file.string() + ": " + failure.message();
            return false;
        }
    }
    std::string shortcut = formatShortcut(stockPowerProgram);
    if (!writeWholeFile(windows / "Long_Power.lnk", shortcut.data(), shortcut.size()) ||
        !writeWholeFile(device.root / "home.png", device.homePng.data(), device.homePng.size())) {
        *error = "cannot write into " + device.root.string();
        return false;
    }
    // Written last, so a layout that stopped earlier has no device.json.
    return device.config.save(device.root / "device.json", error);
}

// Opening the registry once makes its store, so a new device has an empty registry.
bool createEmptyRegistry(const fs::path& root, std::string* error) {
    auto session = DeviceSession::attach(root, error);
    if (!session) {
        return false;
    }
    HKEY key = nullptr;
    // An empty subkey name opens the root key itself. The session has to outlive the registry
    // calls; it ends on return, after the key is closed.
    LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"", 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS) {
        *error = "cannot create the registry: " + errorText(DWORD(result));
        return false;
    }
    RegCloseKey(key);
    return true;
}

// Removes what a failed creation made, leaving a folder that was there before as it was.
void removeLayout(const fs::path& root, bool folderExisted) {
    std::error_code ignored;
    if (!folderExisted) {
        fs::remove_all(root, ignored);
        return;
    }
    // The paths are collected first, so that nothing is deleted from the folder while it is being
    // listed. checkFolderIsFree only let an empty folder through, so what is found here came with
    // the creation.
    std::vector<fs::path> made;
    for (fs::directory_iterator entry(root, ignored), end; !ignored && entry != end;
         entry.increment(ignored)) {
        made.push_back(entry->path());
    }
    for (const auto& path : made) {
        fs::remove_all(path, ignored);
    }
}

} // namespace

// Checks everything first and writes only when all of it holds. A wrong option returns exitUsage
// with the usage text; any later failure returns exitFailure.
int createDevice(const CommandLine& line) {
    NewDevice device;
    device.root = line.argument(0);
    std::string error;
    if (!readConfig(line, device, &error)) {
        return usageError("create", error);
    }
    if (!readHome(line, device, &error) ||
        !findSystemFiles(device.config.vendorLibrary, device, &error) ||
        !checkFolderIsFree(device.root, &error)) {
        return fail(error);
    }
    // Has to be asked before layOut, which creates the root; afterwards the answer would be true
    // every time, and a failed creation would leave an empty folder behind.
    bool folderExisted = fs::exists(device.root);
    if (!layOut(device, &error) || !createEmptyRegistry(device.root, &error)) {
        removeLayout(device.root, folderExisted);
        return fail(error);
    }
    printf("created a %dx%d device at %d DPI%s in %s\n", device.config.width, device.config.height,
           device.config.dpi, device.config.vendorLibrary ? " with the vendor library" : "",
           device.root.c_str());
    return 0;
}

} // namespace wmsim
