// The traits a font file is looked up by, read from its tables: they agree with FreeType's on
// the fonts the device ships, and small made-up files show the rules and the refusals.
#include "platform/gdi/FaceTraits.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using wince::gdi::FaceTraits;
using wince::gdi::readFaceTraits;

namespace {

using Bytes = std::vector<uint8_t>;

// The tests here feed readFaceTraits font files held in memory and compare the family, weight and
// slant it finds. One test takes real fonts and checks the answers against FreeType's; the others
// build tiny files from big-endian bytes. The table builders produce single tables, sfnt joins
// them behind a directory, and traitsOf serves the result through a read callback along with its
// size. The callback also checks that the reader stays inside the file, so damaged files test its
// bounds as well as its verdict.
std::optional<FaceTraits> traitsOf(const Bytes& file) {
    return readFaceTraits(
        [&](uint32_t offset, uint32_t count, uint8_t* into) {
            // The offset is widened to 64 bits before the addition, since a 32-bit sum could wrap
            // to a small number and pass the check.
            EXPECT_LE(uint64_t(offset) + count, file.size()) << "reads stay inside the file";
            EXPECT_NE(into, nullptr) << "a read of " << count << " bytes has somewhere to go";
            std::memcpy(into, file.data() + offset, count);
            // The callback reports success for whatever it is asked, so a refusal has to come from
            // the reader's own checks of sizes and contents.
            return true;
        },
        uint32_t(file.size()));
}

// Font files are big-endian, so the high byte goes first: 0x409 becomes 04 09. Bits above the
// sixteenth are dropped.
void put16(Bytes& bytes, uint32_t value) {
    bytes.push_back(uint8_t(value >> 8));
    bytes.push_back(uint8_t(value));
}

void put32(Bytes& bytes, uint32_t value) {
    put16(bytes, value >> 16);
    put16(bytes, value & 0xFFFF);
}

struct Name {
    uint16_t platform, encoding, language, id;
    std::u16string text;
};

// A naming table; Macintosh names are stored a byte per character.
Bytes nameTable(const std::vector<Name>& names) {
    Bytes table, storage;
    put16(table, 0);
    put16(table, uint16_t(names.size()));
    // Strings start after the 6-byte header and 12 bytes per record, so with two names this offset
    // is 30.
    put16(table, uint16_t(6 + 12 * names.size()));
    for (const Name& name : names) {
        Bytes text;
        for (char16_t c : name.text) {
            // Platform 1 keeps just the low byte, so U+00E9 is stored as E9; other platforms get
            // two bytes per UTF-16 unit.
            if (name.platform == 1) {
                text.push_back(uint8_t(c));
            } else {
                put16(text, c);
            }
        }
        // A record is six 16-bit fields, ending in the text's length in bytes and its start within
        // the storage. The storage size is read before this text is appended, which makes it the
        // start: "Sans Light" and then "Sans" in UTF-16 give lengths 20 and 8 at offsets 0 and 20.
        for (uint16_t field : {name.platform, name.encoding, name.language, name.id,
                               uint16_t(text.size()), uint16_t(storage.size())}) {
            put16(table, field);
        }
        storage.insert(storage.end(), text.begin(), text.end());
    }
    table.insert(table.end(), storage.begin(), storage.end());
    return table;
}

// Just the weight class at byte 4 and the selection flags at byte 62 are filled in; the rest stays
// zero. A weight of 300 is stored as 01 2C.
Bytes os2Table(uint16_t weight, uint16_t selection) {
    Bytes table(78, 0);
    table[4] = uint8_t(weight >> 8);
    table[5] = uint8_t(weight);
    table[62] = uint8_t(selection >> 8);
    table[63] = uint8_t(selection);
    return table;
}

Bytes headTable(uint16_t macStyle) {
    // The style word sits at byte 44 of the 54-byte table. Its bit 0 means bold and bit 1 italic,
    // so headTable(3) asks for both.
    Bytes table(54, 0);
    table[44] = uint8_t(macStyle >> 8);
    table[45] = uint8_t(macStyle);
    return table;
}

// A font file of the given tables, placed `at` bytes into the file.
Bytes sfnt(const std::map<std::string, Bytes>& tables, uint32_t version = 0x00010000,
           uint32_t at = 0) {
    Bytes file(at, 0);
    put32(file, version);
    put16(file, uint16_t(tables.size()));
    // The three search helper fields stay zero, so a reader that passes these tests can't depend
    // on them.
    put16(file, 0);
    put16(file, 0);
    put16(file, 0);
    // Table offsets count from the start of the whole file, so they include `at`. With two tables
    // and no shift the first one begins at 12 + 2 * 16 = 44.
    uint32_t offset = at + 12 + 16 * uint32_t(tables.size());
    // The map yields tags in byte order, as a font directory is sorted, with "OS/2" before "name".
    // The loop that appends the contents must run in the same order, or the offsets written here
    // would point at the wrong tables.
    for (const auto& [tag, bytes] : tables) {
        file.insert(file.end(), tag.begin(), tag.end());
        // The checksum is left at zero.
        put32(file, 0);
        put32(file, offset);
        put32(file, uint32_t(bytes.size()));
        offset += uint32_t(bytes.size());
    }
    for (const auto& [tag, bytes] : tables) {
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return file;
}

constexpr uint16_t english = 0x409, french = 0x40C;

// A file that can't be opened gives an empty vector and no error here; the caller has to notice.
Bytes sourceFont(const std::string& path) {
    std::ifstream in(std::string(HALTORA_SOURCE_DIR) + "/fonts/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FaceTraits, AgreeWithFreeTypeOnTheShippedFonts) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* path :
         {"system/DejaVuSans.ttf", "HelveticaNeue LT 35 Thin.ttf", "HelveticaNeueOTS.TTF"}) {
        Bytes file = sourceFont(path);
        FT_Face face = nullptr;
        // FreeType reads from this buffer without copying it, so `file` has to stay alive and
        // unchanged until FT_Done_Face.
        ASSERT_EQ(FT_New_Memory_Face(library, file.data(), FT_Long(file.size()), 0, &face), 0)
            << path;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        auto traits = traitsOf(file);
        ASSERT_TRUE(traits) << path;
        // Each UTF-16 unit is narrowed to one char, which compares correctly as long as the family
        // name is ASCII.
        std::string family(traits->family.begin(), traits->family.end());
        EXPECT_EQ(family, face->family_name) << path;
        EXPECT_EQ(traits->weight, os2->usWeightClass) << path;
        EXPECT_EQ(traits->italic, (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0) << path;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// Each case isolates one rule of precedence. In the selection flags, bit 5 is bold, bit 8 marks
// names that follow the WWS model and bit 9 is oblique. So 1 << 9 | 1 << 5 with weight 600 must
// give 600 and italic, while the bold bit with weight 0 falls back to 700.
TEST(FaceTraits, FollowTheNamingAndStyleRules) {
    struct Case {
        const char* what;
        Bytes file;
        std::u16string family;
        int weight;
        bool italic;
    } cases[] = {
        {"the typographic family before the family",
         sfnt({{"name",
                nameTable({{3, 1, english, 1, u"Sans Light"}, {3, 1, english, 16, u"Sans"}})},
               {"OS/2", os2Table(300, 0)}}),
         u"Sans", 300, false},
        {"the WWS family only when OS/2 says the file follows it",
         sfnt({{"name", nameTable({{3, 1, english, 1, u"Family"}, {3, 1, english, 21, u"Wws"}})},
               {"OS/2", os2Table(400, 1 << 8)}}),
         u"Wws", 400, false},
        {"no WWS family without the flag",
         sfnt({{"name", nameTable({{3, 1, english, 1, u"Family"}, {3, 1, english, 21, u"Wws"}})},
               {"OS/2", os2Table(400, 0)}}),
         u"Family", 400, false},
        {"an English Windows name before others",
         sfnt({{"name", nameTable({{1, 0, 0, 1, u"Mac"},
                                   {3, 1, french, 1, u"Famille"},
                                   {3, 1, english, 1, u"Family"},
                                   {3, 1, french, 1, u"Autre"}})}}),
         u"Family", FW_NORMAL, false},
        {"a Windows name in any language before a Macintosh one",
         sfnt({{"name", nameTable({{1, 0, 0, 1, u"Mac"}, {3, 1, french, 1, u"Famille"}})}}),
         u"Famille", FW_NORMAL, false},
        {"Macintosh names keep only their ASCII",
         sfnt({{"name", nameTable({{1, 0, 0, 1, u"Caf\u00e9"}})}}), u"Caf?", FW_NORMAL, false},
        {"Windows names are UTF-16",
         sfnt({{"name", nameTable({{3, 1, english, 1, u"Caf\u00e9"}})}}), u"Caf\u00e9", FW_NORMAL,
         false},
        {"oblique is italic; OS/2's weight wins over its bold flag",
         sfnt({{"name", nameTable({{3, 1, english, 1, u"F"}})},
               {"OS/2", os2Table(600, 1 << 9 | 1 << 5)}}),
         u"F", 600, true},
        {"a bold flag without a weight class is 700",
         sfnt({{"name", nameTable({{3, 1, english, 1, u"F"}})}, {"OS/2", os2Table(0, 1 << 5)}}),
         u"F", FW_BOLD, false},
        {"without OS/2 the head table's style",
         sfnt({{"name", nameTable({{3, 1, english, 1, u"F"}})}, {"head", headTable(3)}}), u"F",
         FW_BOLD, true},
        {"an OpenType file with CFF outlines",
         sfnt({{"name", nameTable({{3, 1, english, 1, u"F"}})}}, 0x4F54544F), u"F", FW_NORMAL,
         false},
    };
    for (const Case& c : cases) {
        auto traits = traitsOf(c.file);
        ASSERT_TRUE(traits) << c.what;
        EXPECT_EQ(traits->family, c.family) << c.what;
        EXPECT_EQ(traits->weight, c.weight) << c.what;
        EXPECT_EQ(traits->italic, c.italic) << c.what;
    }
}

TEST(FaceTraits, ACollectionIsKnownByItsFirstFace) {
    Bytes file;
    put32(file, 0x74746366); // 'ttcf'
    put32(file, 0x00010000);
    put32(file, 1);
    put32(file, 16);
    // The collection header above is 16 bytes: tag, version, face count and one offset. Building
    // the face with `at` 16 makes its table offsets fit its place in the collection, and the 16
    // filler bytes are then left out when it is appended.
    Bytes face = sfnt({{"name", nameTable({{3, 1, english, 1, u"First"}})}}, 0x00010000, 16);
    file.insert(file.end(), face.begin() + 16, face.end());
    auto traits = traitsOf(file);
    ASSERT_TRUE(traits);
    EXPECT_EQ(traits->family, u"First");
}

TEST(FaceTraits, FilesThatAreNoFontFilesAreRefused) {
    Bytes good = sfnt({{"name", nameTable({{3, 1, english, 1, u"Family"}})}});
    Bytes cutShort(good.begin(), good.end() - 4); // the name's last characters are missing
    // Twenty bytes hold the 12-byte header and just half of the 16-byte directory record.
    Bytes noDirectory(good.begin(), good.begin() + 20);
    Bytes namesBeyondTheTable = good;
    // The length is the last field of the record at 12, so its low byte is at 27. The real length
    // is 6 + 12 + 12 = 30; with 8 the table still has its 6-byte header but no room for a record.
    namesBeyondTheTable[12 + 15] = 8; // the name table's length, now shorter than its records
    Bytes emptyCollection;
    put32(emptyCollection, 0x74746366);
    put32(emptyCollection, 0x00010000);
    put32(emptyCollection, 0);
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"nothing", {}},
        {"not a font", Bytes(4096, 'x')},
        {"no naming table", sfnt({{"OS/2", os2Table(400, 0)}})},
        {"no family name", sfnt({{"name", nameTable({{3, 1, english, 2, u"Regular"}})}})},
        {"a naming table of no records", sfnt({{"name", nameTable({})}})},
        {"a family name of an unknown encoding",
         sfnt({{"name", nameTable({{3, 7, english, 1, u"Family"}})}})},
        {"cut short", cutShort},
        {"a directory cut short", noDirectory},
        {"records beyond the naming table", namesBeyondTheTable},
        {"a collection of no faces", emptyCollection},
    };
    // The undamaged font must be accepted first; otherwise the refusals of its damaged copies
    // would prove nothing.
    ASSERT_TRUE(traitsOf(good));
    for (const Case& c : cases) {
        EXPECT_FALSE(traitsOf(c.file)) << c.what;
    }
}

} // namespace
