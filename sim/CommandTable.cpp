// What wmsim's commands accept, and what their help says.
#include "Commands.h"

namespace wmsim {

namespace {

// Shared by power and run, so that both take the same flags. readOption looks among the flags
// before the value options, so a name in both sets would never take its value; keep the sets
// apart. Flags are kept in a set, so giving one twice changes nothing, and the parser lets
// --window and --headless stand together because it looks at each word alone.
const std::set<std::string> runFlags{"--window", "--headless", "--quiet"};
// The options of power and run that take the next word as their value. Unlike a flag, one of these
// given twice is an error. A new option needs its name here or in runFlags, and its description in
// runOptions and the two usage lines.
const std::set<std::string> runValues{"--script", "--log"};

// Appended to the details of power and run. The line break right after the opening parenthesis is
// part of the text: the command's own paragraph already ends in one, so the two together make the
// empty line before the options. As a plain character array it has to be wrapped in std::string
// before it can be added to another literal.
constexpr char runOptions[] = R"(
  --window        show the screen in a window: drag with the left mouse button to touch it,
                  press r to turn the device, close the window to end the run
  --headless      show nothing; message boxes are answered with their default button
  --script FILE   play an input script against the device's own clock (see docs/simulator.md);
                  headless unless --window is given
  --log FILE      append the event log to FILE instead of DIR/events.jsonl
  --quiet         do not print the events on a terminal

Without --window or --headless a run opens a window when there is a display and no script.
The events are printed in words on standard error when it is a terminal. The exit status is
the program's own: 124 when the program had not ended 10 s of device time after the script,
128 + N when signal N ended it.
)";

} // namespace

// Each row gives the name, summary, syntax, details and function, in the order of Command's
// fields. The inner braces fill CommandSyntax: usage, names of the required arguments, greatest
// count, value options, flag options. The last two have the same type, so swapping them still
// compiles but makes flags swallow the next word.
const std::vector<Command>& commands() {
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid. It copies runFlags and runValues, which are themselves built at start-up, so no other
    // file's static initialiser may call this. The reg row asks for 2 arguments and allows 6, as
    // "DIR set KEY VALUE TYPE DATA" needs; parse therefore accepts "DIR query" without a key, and
    // what each action needs is not expressed here.
    static const std::vector<Command> table{
        {"create",
         "make a new device",
         {"create DIR [--screen vga|qvga|wvga|WxH] [--dpi N] [--home IMAGE.png] [--vendor-off]",
          {"DIR"},
          1,
          {"--screen", "--dpi", "--home"},
          {"--vendor-off"}},
         R"(
Makes a new device in the folder DIR, which must not exist or be empty: \Windows with the
stock power prompt PowerOffWarning.exe, the power button's shortcut Long_Power.lnk and the
system font, an empty \Program Files and an empty registry.

  --screen SIZE   vga 480x640 (the default), qvga 240x320, wvga 480x800, or WIDTHxHEIGHT
  --dpi N         the screen's dots per inch, 1 to 1000 (96 below 480 pixels wide, else 192)
  --home FILE     the PNG image the screen shows before a program draws (a bright picture
                  by default)
  --vendor-off    also put the vendor's HTCUtil.dll into \Windows
)",
         createDevice},
        {"install",
         "install a package with its setup library",
         {"install DIR PACKAGE [--to FOLDER]", {"DIR", "PACKAGE"}, 2, {"--to"}, {}},
         R"(
Does what the device's installer does with the package folder PACKAGE: copies everything but
its setup library (the one .dll at its top) into the install folder, then calls the library's
Install_Init and Install_Exit. A failure undoes everything.

  --to FOLDER     the install folder, a full device path ("\Program Files\Haltora" by default)
)",
         installPackage},
        {"uninstall",
         "remove an installed package",
         {"uninstall DIR [--from FOLDER]", {"DIR"}, 1, {"--from"}, {}},
         R"(
Calls the kept setup library's Uninstall_Init, removes the files the installation made and
the folders it made that are empty, then calls Uninstall_Exit.

  --from FOLDER   the install folder ("\Program Files\Haltora" by default)
)",
         uninstallPackage},
        {"power",
         "hold the power button: run the program its shortcut names",
         {"power DIR [--window | --headless] [--script FILE] [--log FILE] [--quiet]",
          {"DIR"},
          1,
          runValues,
          runFlags},
         R"(
Runs the target of \Windows\Long_Power.lnk with the shortcut's arguments, as holding the power
button does.
)" + std::string(runOptions),
         holdPowerButton},
        {"run",
         "run a program of the device",
         {"run DIR PROGRAM [--window | --headless] [--script FILE] [--log FILE] [--quiet]",
          {"DIR", "PROGRAM"},
          2,
          runValues,
          runFlags},
         R"(
Runs PROGRAM, a full device path such as "\Program Files\Haltora\Haltora.exe".
)" + std::string(runOptions),
         runProgram},
        {"reg",
         "read and change the device's registry",
         {"reg DIR query|set|delete|export|import ARGUMENTS...",
          {"DIR", "an action (query, set, delete, export or import)"},
          6,
          {},
          {}},
         R"(
  query KEY [VALUE]          print the key's values and subkeys, or one value
  set KEY VALUE TYPE DATA    store a value, creating the key when missing; TYPE is REG_SZ,
                             REG_EXPAND_SZ, REG_MULTI_SZ (items separated by \0), REG_DWORD
                             (decimal or 0x hexadecimal), REG_BINARY or REG_NONE (hex digits)
  delete KEY [VALUE]         delete a value, or a key with everything below it
  export [KEY]               print the key and everything below it (all four roots without
                             KEY) as a .reg file
  import FILE                apply a .reg file, all of it or, when a line is wrong, none

A KEY starts with its root: HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT or
HKEY_USERS, or HKLM, HKCU, HKCR, HKU. An empty VALUE is the key's default value. Data that
starts with '-' follows "--".
)",
         editRegistry},
        {"log",
         "print a run's event log in words",
         {"log FILE|DIR", {"FILE"}, 1, {}, {}},
         R"(
Prints each event of a run's log FILE in words, or of DIR/events.jsonl, where runs on the
device DIR log by default. Each line starts with the device time in milliseconds:
  t=93 message box "Power": "Turn off the device?" answered Yes
  t=99 power: POWER_STATE_OFF, POWER_FORCE
)",
         printLog},
    };
    return table;
}

} // namespace wmsim
