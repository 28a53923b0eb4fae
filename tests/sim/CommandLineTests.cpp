// wmsim's command line as a whole: what each kind of command line ends with, and the first
// line it prints (on standard output when it succeeds, on standard error otherwise).
#include "tests/sim/WmsimRunner.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using wmsim::test::runWmsim;
using wmsim::test::TemporaryFolder;
using wmsim::test::writeFile;

// Runs wmsim once for each row of a table and checks how it ends and what its first line starts
// with. One temporary folder serves the whole table: it holds a real device, an empty folder and a
// faulty script, and two further paths in it do not exist at the start. Rows run in order and
// share that state, so a row can depend on what an earlier one left behind. Status 2 goes with a
// wrong command line, 1 with a command that could not be carried out and 0 with success.
std::string firstLine(const std::string& text) {
    // Without a newline, find returns npos and substr takes the whole text, so empty output gives
    // an empty string.
    return text.substr(0, text.find('\n'));
}

TEST(CommandLine, ExitStatusAndFirstLine) {
    TemporaryFolder folder;
    // `fresh` is just a name here. The rows that use it before the last group must fail or print
    // help without making it, or the final `create` would meet an existing device.
    std::string device = (folder / "device").string(), fresh = (folder / "fresh").string();
    ASSERT_EQ(runWmsim({"create", device}).status, 0);
    writeFile(folder / "bad.txt", "wait 10\njump 1 2\n");
    fs::create_directory(folder / "empty");
    std::string bad = (folder / "bad.txt").string(), empty = (folder / "empty").string();
    std::string missing = (folder / "missing").string();
    std::string usageLine = "usage: wmsim COMMAND ARGUMENTS...";
    std::string createUsage = "usage: wmsim create DIR [--screen";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string firstLine; // what the line starts with
    } cases[] = {
        // Help and version.
        {{}, 2, usageLine},
        {{"--help"}, 0, usageLine},
        {{"-h"}, 0, usageLine},
        {{"help"}, 0, usageLine},
        {{"help", "create"}, 0, createUsage},
        {{"create", "--help"}, 0, createUsage},
        {{"create", "-h"}, 0, createUsage},
        {{"create", fresh, "--screen", "qvga", "-h"}, 0, createUsage},
        {{"power", device, "-h"}, 0, "usage: wmsim power DIR"},
        {{"reg", "--help"}, 0, "usage: wmsim reg DIR"},
        {{"help", "make"}, 2, "wmsim: help: unknown command make"},
        {{"--version"}, 0, "wmsim "},
        // A wrong command line.
        {{"make", device}, 2, "wmsim: unknown command make"},
        {{"-x"}, 2, "wmsim: unknown option -x"},
        {{"create"}, 2, "wmsim: create: missing DIR"},
        {{"create", "-x"}, 2, "wmsim: create: unknown option -x"},
        {{"create", "--", "-x"}, 2, "wmsim: create: DIR never starts with '-'"},
        {{"create", fresh, "other"}, 2, "wmsim: create: unexpected argument other"},
        {{"create", fresh, "--screen", "xga"}, 2, "wmsim: create: unknown screen xga"},
        {{"create", fresh, "--screen", "0x100"}, 2, "wmsim: create: unknown screen 0x100"},
        {{"create", fresh, "--dpi", "0"}, 2, "wmsim: create: --dpi wants a number"},
        {{"create", fresh, "--screen"}, 2, "wmsim: create: option --screen needs a value"},
        {{"create", fresh, "--dpi", "1", "--dpi", "2"}, 2, "wmsim: create: option --dpi is given"},
        {{"install", device}, 2, "wmsim: install: missing PACKAGE"},
        {{"install", device, empty, "--to", "Tools"}, 2, "wmsim: install: the install folder"},
        {{"uninstall", device, "--from", ""}, 2, "wmsim: uninstall: the install folder"},
        {{"run", device}, 2, "wmsim: run: missing PROGRAM"},
        {{"power", device, "--window", "--headless"}, 2, "wmsim: power: --window and --headless"},
        {{"reg", device}, 2, "wmsim: reg: missing an action"},
        {{"reg", device, "frob"}, 2, "wmsim: reg: unknown action frob (query, set, delete, export"},
        {{"reg", device, "set", "HKLM\\a", "v"}, 2, "wmsim: reg: wrong arguments for set: reg DIR"},
        {{"reg", device, "set", "HKLM\\a", "v", "REG_DWORD", "x"}, 2, "wmsim: reg: REG_DWORD"},
        {{"reg", device, "set", "HKLM\\a", "v", "REG_TEXT", "x"}, 2, "wmsim: reg: unknown type"},
        {{"reg", device, "query", "HKXX"}, 2, "wmsim: reg: a key starts with"},
        {{"reg", device, "delete", "HKLM"}, 2, "wmsim: reg: a root key cannot be deleted"},
        {{"log"}, 2, "wmsim: log: missing FILE"},
        // What wmsim could not do.
        {{"create", fresh, "--home", missing}, 1, "wmsim: cannot read " + missing},
        {{"create", device}, 1, "wmsim: " + device + " already exists"},
        {{"install", device, empty}, 1, "wmsim: "},
        {{"uninstall", device}, 1, "wmsim: no package is installed in \\Program Files\\Haltora"},
        {{"power", folder.path().string()}, 1, "wmsim: " + folder.path().string() + " is not a"},
        {{"power", device, "--script", bad}, 1, "wmsim: " + bad + ": line 2"},
        {{"power", device, "--log", missing + "/log.jsonl"}, 1, "wmsim: the event log: cannot"},
        {{"run", device, "\\Windows\\none.exe"}, 1, "wmsim: there is no program \\Windows\\none"},
        {{"reg", device, "query", "HKLM\\None"},
         1,
         "wmsim: there is no key HKEY_LOCAL_MACHINE\\None"},
        {{"reg", device, "query", "HKLM", "none"},
         1,
         "wmsim: HKEY_LOCAL_MACHINE has no value none"},
        {{"reg", device, "import", missing}, 1, "wmsim: cannot read " + missing},
        {{"log", missing}, 1, "wmsim: cannot read the event log " + missing},
        // Done.
        {{"create", fresh}, 0, "created a 480x640 device at 192 DPI in " + fresh},
        {{"power", device, "--headless"}, 0, ""},
        {{"log", device}, 0, "t=0 message box \"Power\": \"Turn off the device?\" answered Yes"},
    };
    // The order counts: `power --headless` near the end records the answer that the `log` row
    // after it expects to read back.
    for (const auto& c : cases) {
        auto result = runWmsim(c.arguments);
        // One stream is looked at, chosen by the actual status, so an error message printed on
        // standard output would leave nothing to match here.
        std::string shown = firstLine(result.status == 0 ? result.out : result.err);
        EXPECT_EQ(result.status, c.status) << ::testing::PrintToString(c.arguments) << result.err;
        // Compares as many characters as the row gives. For `--version` that is the 6 of "wmsim ",
        // so the version itself may vary; an empty expectation, as for `power --headless`, matches
        // whatever is printed. A line shorter than expected is no error for substr and simply
        // fails to match.
        EXPECT_EQ(shown.substr(0, c.firstLine.size()), c.firstLine)
            << ::testing::PrintToString(c.arguments);
    }
    // Help is never taken for a device folder.
    EXPECT_FALSE(fs::exists("-h"));
    // The last `create` row has made `fresh` by now, so this looks inside a real folder for a
    // stray "-h".
    EXPECT_FALSE(fs::exists(folder / "fresh" / "-h"));
}

} // namespace
