/*
 * Checks where the page's four captions come from and how language files are decoded. The helpers
 * build a file's text, encode it and write it to a simulated device. loadLanguage then chooses
 * between the remembered file, the language folder under toolkit.applicationDirectory and the
 * built-in texts, and stores the file it took in the registry. readLanguageFile is tested on its
 * own for encodings, samples and files it must refuse.
 */
#include "platform/device/TestDevice.h"
#include "platform/base/Unicode.h"
#include "resources/Language.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using wince::test::TestDevice;

namespace {

constexpr char16_t installDirectory[] = u"\\Program Files\\Haltora\\";
constexpr char16_t languageFolder[] = u"\\Program Files\\Haltora\\resources\\lang\\";
constexpr char16_t settingsKey[] = u"SOFTWARE\\Velmora_Haltora";

// The order is turn off, restart, sleep, cancel, here as in the files and in captionsOf.
const std::vector<std::u16string> builtIn = {u"Slide to turn off", u"Slide to restart",
                                             u"Slide to sleep", u"Cancel"};
const std::vector<std::u16string> german = {u"Ausschalten", u"Neustarten", u"Ruhezustand",
                                            u"Abbrechen"};
const std::vector<std::u16string> french = {u"Éteindre", u"Redémarrer", u"Veille", u"Annuler"};

enum class Encoding { Utf8, Utf16Little, Utf16Big, Windows1252 };

// UTF-16 text in one of the encodings a language file may have, with its mark.
std::string encode(const std::u16string& text, Encoding encoding) {
    std::string out;
    switch (encoding) {
    case Encoding::Utf8:
        // The byte order mark that announces UTF-8.
        out = "\xEF\xBB\xBF";
        for (char16_t c : text) { // the tests' texts stay in the first plane
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                // Two bytes carry 5 and 6 bits: É, U+00C9, gives 0xC0 | 3 = 0xC3 and 0x80 | 9 =
                // 0x89.
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
        return out;
    case Encoding::Utf16Little:
    case Encoding::Utf16Big: {
        bool big = encoding == Encoding::Utf16Big;
        // The mark is U+FEFF written in the chosen byte order.
        out = big ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text) {
            // É, U+00C9, splits into 0x00 and 0xC9, written as 00 C9 in big and C9 00 in little
            // order.
            char high = char(c >> 8), low = char(c & 0xFF);
            out += big ? high : low;
            out += big ? low : high;
        }
        return out;
    }
    case Encoding::Windows1252:
        // No mark is written, so a reader has to recognise this encoding by the lack of one. The
        // cast keeps the low byte, which holds only for characters below 0x100.
        for (char16_t c : text) { // Latin-1 letters keep their values in Windows-1252
            out += char(c);
        }
        return out;
    }
    // Every enumerator returns above; this covers the path the compiler sees after the switch.
    return out;
}

// Every line gets an ending, the last one too; noFinalBreak covers a file without it.
std::u16string joinLines(const std::u16string& first, const std::vector<std::u16string>& rest,
                         const std::u16string& lineEnd = u"\r\n") {
    std::u16string text = first;
    for (const auto& line : rest) {
        text += lineEnd + line;
    }
    return text + lineEnd;
}

// An acceptable file has five lines: a first line starting with "1", then the four captions.
std::string languageFile(const std::vector<std::u16string>& captions,
                         Encoding encoding = Encoding::Utf8) {
    return encode(joinLines(u"1 language", captions), encoding);
}

struct StoredValue {
    DWORD type;
    std::u16string text; // stored without a terminator
};

struct LanguageCase {
    const char* name;
    std::vector<std::pair<std::u16string, std::string>> files; // device path, content
    std::optional<StoredValue> remembered;
    std::vector<std::u16string> captions;
    // Empty means that no value may be there afterwards, so a fallback to the built-in texts must
    // not store one.
    std::optional<std::u16string> rememberedAfterwards;
};

std::ostream& operator<<(std::ostream& out, const LanguageCase& c) {
    return out << c.name;
}

std::u16string inFolder(const std::u16string& name) {
    return languageFolder + name;
}

// One line short of the five that are needed.
const std::string fourLines = encode(joinLines(u"1 short", {u"a", u"b", u"c"}), Encoding::Utf8);
const std::string firstLineTwo = encode(joinLines(u"2 wrong", german), Encoding::Utf8);
// Differs from a good file only in the blank before the "1", which is enough to refuse it.
const std::string blankBeforeOne = encode(joinLines(u" 1 wrong", german), Encoding::Utf8);
// Also covers bare \n line ends and a file without a mark.
const std::string noFinalBreak = encode(u"1\nAus\nNeu\nRuhe\nAbbruch", Encoding::Windows1252);

// In most rows the files hold different languages, so the captions show which one was read. The
// path "..\\..\\other.txt" leads from resources\lang to a valid French file, so the German result
// comes from refusing the path and not from a missing file. The name of 300 characters is longer
// than MAX_PATH, 260.
const LanguageCase languageCases[] = {
    {"BuiltInTextsWithoutAFolder", {}, std::nullopt, builtIn, std::nullopt},
    {"BuiltInTextsWhenNoFileIsAcceptable",
     {{inFolder(u"a.txt"), fourLines}, {inFolder(u"b.txt"), firstLineTwo}},
     std::nullopt,
     builtIn,
     std::nullopt},
    {"FirstAcceptableFileOfTheFolderIsRemembered",
     {{inFolder(u"a.txt"), fourLines},
      {inFolder(u"b.txt"), blankBeforeOne},
      {inFolder(u"c.txt"), languageFile(german)},
      {inFolder(u"d.txt"), languageFile(french)}},
     std::nullopt,
     german,
     u"c.txt"},
    {"RememberedFileComesFirst",
     {{inFolder(u"a.txt"), languageFile(german)}, {inFolder(u"b.txt"), languageFile(french)}},
     StoredValue{REG_SZ, u"b.txt"},
     french,
     u"b.txt"},
    {"RememberedFullPathIsOpenedAsItStands",
     {{inFolder(u"a.txt"), languageFile(german)},
      {u"\\Storage Card\\mine.txt", languageFile(french)}},
     StoredValue{REG_SZ, u"\\Storage Card\\mine.txt"},
     french,
     u"\\Storage Card\\mine.txt"},
    {"MissingRememberedFileFallsBackToTheFolder",
     {{inFolder(u"a.txt"), languageFile(german)}},
     StoredValue{REG_SZ, u"gone.txt"},
     german,
     u"a.txt"},
    {"RememberedPathLeavingTheFolderUpwardsIsRefused",
     {{inFolder(u"a.txt"), languageFile(german)},
      {u"\\Program Files\\Haltora\\other.txt", languageFile(french)}},
     StoredValue{REG_SZ, u"..\\..\\other.txt"},
     german,
     u"a.txt"},
    {"RememberedValueOfAnotherTypeIsIgnored",
     {{inFolder(u"a.txt"), languageFile(german)}, {inFolder(u"b.txt"), languageFile(french)}},
     StoredValue{REG_BINARY, u"b.txt"},
     german,
     u"a.txt"},
    {"RememberedValueTooLongForThePathBufferIsIgnored",
     {{inFolder(u"a.txt"), languageFile(german)}},
     StoredValue{REG_SZ, std::u16string(300, u'x')},
     german,
     u"a.txt"},
    {"FiveLinesWithoutAFinalBreakAreAccepted",
     {{inFolder(u"a.txt"), noFinalBreak}},
     std::nullopt,
     {u"Aus", u"Neu", u"Ruhe", u"Abbruch"},
     u"a.txt"},
};

class LanguageChoice : public testing::TestWithParam<LanguageCase> {
protected:
    // Runs after the device member is built. The language folder is looked up below this
    // directory, so it has to be set before loadLanguage.
    void SetUp() override { toolkit.applicationDirectory = installDirectory; }

    // Creates the key if it is not there yet and opens it otherwise, so it works before anything
    // was stored. The caller closes the key.
    HKEY settings() {
        HKEY key = nullptr;
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, settingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        return key;
    }

    void store(const StoredValue& value) {
        HKEY key = settings();
        // The size is in bytes and leaves out the terminator, so the code under test has to cope
        // with text that has none.
        RegSetValueExW(key, u"langFile", 0, value.type,
                       reinterpret_cast<const BYTE*>(value.text.data()),
                       DWORD(value.text.size() * sizeof(char16_t)));
        RegCloseKey(key);
    }

    std::optional<std::u16string> rememberedValue() {
        HKEY key = settings();
        WCHAR buffer[MAX_PATH + 1] = {};
        // Keeps the last character of the zeroed buffer out of reach, so the text ends properly
        // even when it was stored without a terminator.
        DWORD size = sizeof(buffer) - sizeof(WCHAR);
        DWORD type = 0;
        LONG result = RegQueryValueExW(key, u"langFile", nullptr, &type,
                                       reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        // A value that is missing counts as nothing remembered.
        if (result != ERROR_SUCCESS) {
            return std::nullopt;
        }
        EXPECT_EQ(type, DWORD(REG_SZ));
        return std::u16string(buffer);
    }

    TestDevice device;
};

// Puts the captions in the order of the expected lists, so one comparison covers all four.
std::vector<std::u16string> captionsOf(const PowerScreenCaptions& screen) {
    return {screen.turnOffCaption, screen.restartCaption, screen.sleepCaption,
            screen.cancelCaption};
}

} // namespace

TEST_P(LanguageChoice, TakesTheCaptionsFromTheRightSource) {
    const LanguageCase& c = GetParam();
    for (const auto& [path, content] : c.files) {
        device.writeFile(path, content);
    }
    if (c.remembered) {
        store(*c.remembered);
    }
    PowerScreenCaptions screen;
    // The files and the remembered value have to be in place by now, because this call makes the
    // whole choice.
    loadLanguage(screen);
    EXPECT_EQ(captionsOf(screen), c.captions);
    // The value is checked after the choice, since falling back to another file also replaces the
    // remembered name.
    EXPECT_EQ(rememberedValue(), c.rememberedAfterwards);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageChoice, testing::ValuesIn(languageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The accents of the French captions are what tells the encodings apart; plain ASCII would look
// the same in UTF-8 and Windows-1252.
TEST(LanguageFile, EveryEncodingGivesTheSameCaptions) {
    TestDevice device;
    const std::pair<const char16_t*, Encoding> encodings[] = {
        {u"\\utf8.txt", Encoding::Utf8},
        {u"\\little.txt", Encoding::Utf16Little},
        {u"\\big.txt", Encoding::Utf16Big},
        {u"\\ansi.txt", Encoding::Windows1252},
    };
    for (const auto& [path, encoding] : encodings) {
        device.writeFile(path, languageFile(french, encoding));
        PowerScreenCaptions screen;
        // The paths are UTF-16, so they are converted for the failure message.
        EXPECT_TRUE(readLanguageFile(screen, path)) << wince::toUtf8(path);
        EXPECT_EQ(captionsOf(screen), french) << wince::toUtf8(path);
    }
}

// Captions are stored as the lines are read: this file ends after two, so those are replaced and
// the third keeps its text. A false result therefore does not mean that the captions are
// unchanged.
TEST(LanguageFile, ARejectedFileKeepsTheCaptionsItGave) {
    TestDevice device;
    device.writeFile(u"\\short.txt", encode(u"1\nOne\nTwo\n", Encoding::Utf8));
    PowerScreenCaptions screen;
    screen.sleepCaption = u"before";
    EXPECT_FALSE(readLanguageFile(screen, u"\\short.txt"));
    EXPECT_EQ(screen.turnOffCaption, u"One");
    EXPECT_EQ(screen.restartCaption, u"Two");
    EXPECT_EQ(screen.sleepCaption, u"before");
}

std::string hostFile(const std::filesystem::path& path) {
    // Binary mode keeps marks and line ends as they are on the host.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each sample is in another encoding; its button caption shows that it was decoded right.
TEST(LanguageFile, SampleTranslationsAreAccepted) {
    TestDevice device;
    const std::pair<const char*, std::u16string> samples[] = {
        {"Deutsch.txt", u"Abbrechen"}, {"Ellinika.txt", u"Άκυρο"}, {"Espanol.txt", u"Cancelar"},
        {"Francais.txt", u"Annuler"},  {"Russkiy.txt", u"Отмена"},
    };
    for (const auto& [name, cancel] : samples) {
        // Each sample overwrites the same device file.
        device.writeFile(u"\\sample.txt",
                         hostFile(std::filesystem::path(HALTORA_SOURCE_DIR "/lang") / name));
        // New for each sample, so a caption left by the one before cannot make this one pass.
        PowerScreenCaptions screen;
        EXPECT_TRUE(readLanguageFile(screen, u"\\sample.txt")) << name;
        EXPECT_EQ(screen.cancelCaption, cancel) << name;
        EXPECT_FALSE(screen.turnOffCaption.empty()) << name;
    }
}

TEST(LanguageFile, EveryBadFileOfTheFuzzingCorpusIsRefused) {
    TestDevice device;
    std::filesystem::path corpus = HALTORA_SOURCE_DIR "/tests/fuzz/corpus/fuzz_text_reader";
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 looks only at the start of the name, so files without the "bad_"
        // prefix are skipped.
        if (name.rfind("bad_", 0) != 0) {
            continue;
        }
        device.writeFile(u"\\candidate.txt", hostFile(entry.path()));
        PowerScreenCaptions screen;
        EXPECT_FALSE(readLanguageFile(screen, u"\\candidate.txt")) << name;
    }
}
