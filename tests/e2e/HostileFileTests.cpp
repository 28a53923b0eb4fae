// Files put on a device as an attacker would, each with the result it must get: a clear message
// or the page as usual, never a crash, a hang, a fatal box, or a write that leaves the device.
#include "SimulatedDevice.h"

#include "platform/base/PngCodec.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using wmsim::test::readFile;
using wmsim::test::runWmsim;
using wmsim::test::TemporaryFolder;
using wmsim::test::writeFile;

// Rows that expect a message box use this status too: the box does not change how the run ends.
constexpr int pageShown = 124; // the page stayed up until the script's idle end
constexpr int noDevice = 1;    // wmsim refused the device

// A grey PNG of `width` x `height`.
std::string solidPng(int width, int height) {
    // Three equal bytes a pixel make the grey. Widening to size_t first keeps the product from
    // being computed in int.
    std::vector<uint8_t> rgb(size_t(width) * height * 3, 0x80), png;
    std::string error;
    wince::png::encodePngRgb(rgb.data(), width, height, png, &error);
    return std::string(png.begin(), png.end());
}

// Holds references only, so it must not outlive the device and the folder made for the same row.
struct Planted {
    const SimulatedDevice& device;
    const fs::path& outside; // a folder beside the device, as another device's or the user's
};

using Command = std::function<std::vector<std::string>(const Planted&)>;

// One row of the table: plant changes a fresh device or the folder beside it, the command runs,
// and the other fields say what must come of it. Rows are built before any device exists, so
// whatever depends on a path is a function called later.
struct HostileCase {
    const char* what;
    std::string screen;
    std::function<void(const Planted&)> plant;
    int status;
    std::string inErrors;      // wmsim's or the program's standard error holds it
    std::string boxStartsWith; // the one message box starts so; empty: no box at all
    // wmsim's command and arguments, the device folder put second; by default holding the power
    // button.
    Command command;
};

// Lets a row leave out the box and the command. A null command becomes an empty function, which
// the test takes as the sign to use the default one.
HostileCase row(const char* what, std::string screen, std::function<void(const Planted&)> plant,
                int status, std::string inErrors, std::string boxStartsWith = "",
                Command command = nullptr) {
    return {what,
            std::move(screen),
            std::move(plant),
            status,
            std::move(inErrors),
            std::move(boxStartsWith),
            std::move(command)};
}

// The row that puts a folder here removes nothing first, so it relies on a fresh device having no
// such file.
fs::path languageFile(const SimulatedDevice& device) {
    return device.installFolder() / "resources" / "lang" / "a.txt";
}

void writeLanguage(const SimulatedDevice& device, const std::string& text) {
    writeFile(languageFile(device), text);
}

// Opening a FIFO for reading blocks until somebody opens it for writing, and nobody does here. A
// program that opened it like a plain file would hang and run into the test's time limit.
void makeFifo(const fs::path& path) {
    // mkfifo fails on a path that exists, and the folder made next may be missing on a fresh
    // device.
    fs::remove(path);
    fs::create_directories(path.parent_path());
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

void linkOut(const fs::path& link, const fs::path& target) {
    // A symlink cannot be made over an existing file. This deletes the original, so a caller that
    // wants its contents behind the link copies or moves them out beforehand.
    fs::remove(link);
    fs::create_symlink(target, link);
}

std::vector<HostileCase> hostileCases() {
    // The inner function keeps its own copy of the text, because it runs long after this call has
    // returned.
    auto setJson = [](const std::string& json) {
        return [json](const Planted& p) { writeFile(p.device.root() / "device.json", json); };
    };
    // The first width is 2^32 + 480: cut to 32 bits it would become a valid 480, so the range has
    // to be checked before narrowing. 1e400 is beyond the largest double, about 1.8e308.
    return {
        row("a width past 32 bits", "vga",
            setJson(R"({"width":4294967776,"height":640,"dpi":192,"vendorLibrary":false})"),
            noDevice, "out of range"),
        row("a fractional width", "vga",
            setJson(R"({"width":480.5,"height":640,"dpi":192,"vendorLibrary":false})"), noDevice,
            "out of range"),
        row("a width beyond any number", "vga",
            setJson(R"({"width":1e400,"height":640,"dpi":192,"vendorLibrary":false})"), noDevice,
            "out of range"),
        row("a DPI below one", "vga",
            setJson(R"({"width":480,"height":640,"dpi":-192,"vendorLibrary":false})"), noDevice,
            "out of range"),
        row(
            "device.json a link to another device's", "vga",
            [](const Planted& p) {
                // The linked file has the same contents as the original, so only its being a link
                // can be the reason for the refusal.
                fs::copy_file(p.device.root() / "device.json", p.outside / "device.json");
                linkOut(p.device.root() / "device.json", p.outside / "device.json");
            },
            noDevice, "device.json is a link"),
        row(
            "registry.db a link to another device's", "vga",
            [](const Planted& p) {
                // Moved rather than copied, so the one database now lies outside and a write
                // through the link would show in the snapshot.
                fs::rename(p.device.root() / "registry.db", p.outside / "registry.db");
                linkOut(p.device.root() / "registry.db", p.outside / "registry.db");
            },
            noDevice, "registry.db is a link"),
        row(
            "events.jsonl a link to a file of the user's", "vga",
            [](const Planted& p) {
                // The snapshot includes this text, so anything appended through the link is
                // noticed. The row's own command leaves out the --log that the default one passes.
                writeFile(p.outside / "notes.txt", "mine");
                linkOut(p.device.root() / "events.jsonl", p.outside / "notes.txt");
            },
            noDevice, "events.jsonl is a link", "",
            [](const Planted&) { return std::vector<std::string>{"power"}; }),
        row(
            "home.png a link out of the device", "vga",
            [](const Planted& p) {
                // A valid picture, so that the refusal cannot come from its contents.
                writeFile(p.outside / "picture.png", solidPng(8, 8));
                linkOut(p.device.root() / "home.png", p.outside / "picture.png");
            },
            noDevice, "home.png is a link"),
        row(
            "home.png a folder", "vga",
            [](const Planted& p) {
                // create_directory makes no folder where a file already stands.
                fs::remove(p.device.root() / "home.png");
                fs::create_directory(p.device.root() / "home.png");
            },
            noDevice, "home.png is not a regular file"),
        row(
            "home.png a FIFO", "vga",
            [](const Planted& p) { makeFifo(p.device.root() / "home.png"); }, noDevice,
            "home.png is not a regular file"),
        row(
            "a skin image a FIFO", "vga",
            [](const Planted& p) { makeFifo(p.device.resourceFolder() / "sliderBtn.png"); },
            pageShown, "", "Image not found!"),
        row(
            "a skin image a folder", "vga",
            [](const Planted& p) {
                fs::remove(p.device.resourceFolder() / "sliderBtn.png");
                fs::create_directory(p.device.resourceFolder() / "sliderBtn.png");
            },
            pageShown, "", "Image not found!"),
        row(
            "a font a FIFO", "vga",
            [](const Planted& p) {
                // One FIFO stands among the program's own resources and one in the device's
                // Windows folder, so both places are covered in one run.
                makeFifo(p.device.resourceFolder() / "HelveticaNeueOTS.TTF");
                makeFifo(p.device.root() / "Windows" / "Fifo.ttf");
            },
            pageShown, ""),
        row(
            "a language file a FIFO", "vga",
            [](const Planted& p) { makeFifo(languageFile(p.device)); }, pageShown, ""),
        row(
            "a language file a folder", "vga",
            [](const Planted& p) { fs::create_directories(languageFile(p.device)); }, pageShown,
            ""),
        row(
            "a caption of a 1,000-letter word", "vga",
            [](const Planted& p) {
                // A single word offers no space to wrap at. It is the first of the four captions
                // that follow the line with the 1.
                writeLanguage(p.device, "1\n" + std::string(1000, 'W') + "\nB\nC\nD\n");
            },
            pageShown, ""),
        row(
            "captions of 100,000 words", "vga",
            [](const Planted& p) {
                std::string words;
                // Five bytes a word make one caption line of 500,000 bytes, with a place to wrap
                // after each word.
                for (int i = 0; i < 100000; ++i) {
                    words += "word ";
                }
                writeLanguage(p.device, "1\nA\n" + words + "\nC\nD\n");
            },
            pageShown, ""),
        row(
            "a language line of 8 MB", "vga",
            [](const Planted& p) {
                // 8 << 20 is 8,388,608 letters, added to the line with the 1 and not to a caption.
                writeLanguage(p.device, "1" + std::string(8 << 20, 'x') + "\nA\nB\nC\nD\n");
            },
            pageShown, ""),
        row(
            "a title bar taller than the screen", "vga",
            [](const Planted& p) {
                // One line more than the 640 of the screen, so nothing is left below the title
                // bar.
                writeFile(p.device.resourceFolder() / "bg_common_titlebar.png", solidPng(480, 641));
            },
            pageShown, ""),
        row(
            "a screen lower than the title bar", "480x40", [](const Planted&) {}, pageShown, ""),
        row(
            "a screen of one line", "600x1", [](const Planted&) {}, pageShown, ""),
        row(
            "a script line of 100 KB", "vga",
            [](const Planted& p) { writeFile(p.outside / "script.txt", std::string(100000, ' ')); },
            noDevice, "line 1: longer than", "",
            [](const Planted& p) {
                // The device folder is missing here because the test inserts it after the first
                // word.
                return std::vector<std::string>{"power", "--script",
                                                (p.outside / "script.txt").string()};
            }),
        row(
            "a script that is a folder", "vga",
            [](const Planted& p) { fs::create_directory(p.outside / "script.txt"); }, noDevice,
            "cannot read the script", "",
            [](const Planted& p) {
                return std::vector<std::string>{"power", "--script",
                                                (p.outside / "script.txt").string()};
            }),
        row(
            "a package file name that is not UTF-8", "vga",
            [](const Planted& p) {
                // Works on a copy, so that the package the other tests install stays as it is.
                fs::copy(packageFolder(), p.outside / "package", fs::copy_options::recursive);
                // In UTF-8 the byte E9 opens a sequence of three, and the dot after it cannot
                // continue one. The dot also ends the hex escape, not being a hex digit.
                writeFile(p.outside / "package" / "caf\xe9.txt", "Latin-1");
            },
            noDevice, "is not valid UTF-8", "",
            [](const Planted& p) {
                return std::vector<std::string>{"install", (p.outside / "package").string()};
            }),
    };
}

TEST(HostileFiles, EachGetsItsResult) {
    for (const auto& c : hostileCases()) {
        // A new device and folder for each row, so nothing planted carries over to the next.
        SimulatedDevice device({c.screen});
        TemporaryFolder outside;
        Planted planted{device, outside.path()};
        c.plant(planted);
        // Taken after planting, so that the planted files belong to the expected state and only
        // changes made by the run count.
        auto before = wmsim::test::snapshot(outside.path());
        // The log lies next to the folder and not in it, since writing it would otherwise change
        // the snapshot.
        fs::path log = outside.path().parent_path() / (outside.path().filename().string() + ".log");
        auto arguments = c.command ? c.command(planted)
                                   : std::vector<std::string>{"power", "--log", log.string()};
        // Turns power --log file into power root --log file; a command therefore needs at least
        // its first word.
        arguments.insert(arguments.begin() + 1, device.root().string());
        auto result = wmsim::test::WmsimProcess(arguments, {}).waitAtMost(std::chrono::seconds(60));
        // A status of -1 means that the 60 seconds ran out. The assertion leaves the whole test,
        // so the rows after a hang are not run.
        ASSERT_NE(result.status, -1) << c.what << ": hangs";
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.err;
        EXPECT_NE(result.err.find(c.inErrors), std::string::npos)
            << c.what << ": expected \"" << c.inErrors << "\" in: " << result.err;
        std::string events = readFile(log);
        size_t box = events.find("\"event\":\"messagebox\"");
        if (c.boxStartsWith.empty()) {
            EXPECT_EQ(box, std::string::npos) << c.what << ": " << events;
        } else {
            // The opening quote is part of the search, which ties the expected words to the start
            // of the box's text.
            EXPECT_NE(events.find("\"text\":\"" + c.boxStartsWith), std::string::npos)
                << c.what << ": " << events;
            // Searching from one past the first box finds a second one, if there is any.
            EXPECT_EQ(events.find("\"event\":\"messagebox\"", box + 1), std::string::npos)
                << c.what << ": one box only: " << events;
        }
        EXPECT_EQ(wmsim::test::snapshot(outside.path()), before)
            << c.what << ": something outside the device changed";
        // The temporary folder does not contain the log and so would not remove it.
        fs::remove(log);
    }
}

// Held by another process for longer than a change waits: the program says the registry is in
// use, where it used to say it found no resources.
TEST(HostileFiles, ARegistryHeldByAnotherProcessIsInUse) {
    SimulatedDevice device;
    TemporaryFolder folder;
    fs::path log = folder / "events.jsonl", script = folder / "script.txt";
    writeFile(script, "wait 10\n");
    // One pipe for each direction: the child reports on held that it has reached its waiting
    // point, and the parent lets it go through release.
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t holder = fork();
    if (holder == 0) {
        sqlite3* store = nullptr;
        sqlite3_open((device.root() / "registry.db").c_str(), &store);
        // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first access.
        // The transaction stays open while the child waits on its pipe.
        sqlite3_exec(store, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        char signal = 1;
        (void)!write(held[1], &signal, 1);
        (void)!read(release[0], &signal, 1);
        // Ends the child without running the rest of the test or the cleanup it inherited from the
        // parent; its lock goes with the process.
        _exit(0);
    }
    char signal = 0;
    // Blocks until the child has been through its BEGIN, so the program cannot start before it.
    ASSERT_EQ(read(held[0], &signal, 1), 1);
    auto result = runWmsim(
        {"power", device.root().string(), "--script", script.string(), "--log", log.string()});
    (void)!write(release[1], &signal, 1);
    // The child must be gone before the device's folder is cleaned up at the end of the test.
    waitpid(holder, nullptr, 0);
    std::string events = readFile(log);
    // The log is JSON, so the line break within the message appears as the escaped characters and
    // not as real control characters.
    EXPECT_NE(events.find("the registry is not available.\\r\\nThe requested resource is in use."),
              std::string::npos)
        << events;
    EXPECT_EQ(events.find("Could not find resources"), std::string::npos) << events;
}

} // namespace
} // namespace e2e
