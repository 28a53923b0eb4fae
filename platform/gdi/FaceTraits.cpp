/*
 * Finds a font's family, weight and slant by reading only the few pieces of the file that hold
 * them, through a reader the caller supplies. The path runs from the first face's offset to its
 * table directory, then to the name table and to single words of OS/2 and head. A failure on the
 * way to the name table gives no traits at all, while a missing OS/2 or head only leads to
 * fallbacks. The helpers keep references to the reader and to one another, so they must not
 * outlive the readFaceTraits call that creates them.
 */
#include "FaceTraits.h"

#include "platform/base/BigEndian.h"

#include <vector>

namespace wince::gdi {

namespace {

constexpr uint32_t trueTypeVersion = 0x00010000;
// Also the position of the first face's offset, which directly follows this header.
constexpr uint32_t collectionHeaderBytes = 12;
constexpr uint32_t offsetTableBytes = 12;
constexpr uint32_t tableRecordBytes = 16;
constexpr uint32_t nameHeaderBytes = 6;
constexpr uint32_t nameRecordBytes = 12;

constexpr uint16_t typographicFamilyName = 16;
constexpr uint16_t wwsFamilyName = 21;
constexpr uint16_t familyName = 1;

// OS/2 fsSelection and head macStyle bits.
constexpr uint16_t selectionItalic = 1 << 0;
constexpr uint16_t selectionBold = 1 << 5;
constexpr uint16_t selectionWws = 1 << 8;
constexpr uint16_t selectionOblique = 1 << 9;
constexpr uint16_t macStyleBold = 1 << 0;
constexpr uint16_t macStyleItalic = 1 << 1;
constexpr uint32_t os2WeightOffset = 4;
constexpr uint32_t os2SelectionOffset = 62;
constexpr uint32_t headMacStyleOffset = 44;

enum Platform : uint16_t { unicodePlatform = 0, macintosh = 1, iso = 2, microsoft = 3 };
// The low ten bits of a Microsoft language number are the language without its region: 0x0409 and
// 0x0809 both give 0x009.
constexpr uint16_t englishLanguageMask = 0x3FF;
constexpr uint16_t englishPrimaryLanguage = 0x009;

// A place in the file as the directory states it, counted from the start of the file. It is not
// checked until something is read from it.
struct Table {
    uint32_t offset = 0;
    uint32_t length = 0;
};

// The fields stand in the order of the file, and the brace list that fills them in NameTable::read
// depends on it. The offset counts from the table's string storage, not from the file.
struct NameRecord {
    uint16_t platform, encoding, language, name, length, offset;
};

// Reads whole pieces of the file, refusing any that would reach past its end.
class FontFile {
public:
    FontFile(const FontBytesReader& read, uint32_t size) : read_(read), size_(size) {}

    // An empty piece (a table of no records) needs no reading, and its buffer may be null.
    bool read(uint64_t offset, uint32_t count, uint8_t* into) const {
        // The sum is made in 64 bits so that it cannot wrap: 0xFFFFFFF0 + 32 would be 16 in 32
        // bits and seem to fit. Only after this test is the offset narrowed. An empty piece must
        // still start within the file.
        return offset + count <= size_ && (count == 0 || read_(uint32_t(offset), count, into));
    }
    // The buffer is allocated before the range is checked, so count has to be bounded by the
    // caller; here it comes from 16-bit fields, at most 65535 records of 16 bytes.
    std::optional<std::vector<uint8_t>> bytes(uint64_t offset, uint32_t count) const {
        std::vector<uint8_t> bytes(count);
        if (!read(offset, count, bytes.data())) {
            return std::nullopt;
        }
        return bytes;
    }
    // Checked against the table's length as well as the file's end, so a table too short for the
    // field gives nothing instead of bytes from whatever follows it.
    std::optional<uint16_t> word(const Table& table, uint32_t offset) const {
        uint8_t bytes[2];
        if (offset + 2 > table.length || !read(uint64_t(table.offset) + offset, 2, bytes)) {
            return std::nullopt;
        }
        return bigEndian16(bytes);
    }

private:
    const FontBytesReader& read_;
    uint32_t size_;
};

// Where the first face's offset table starts: at the top, or where a collection says.
std::optional<uint32_t> firstFaceOffset(const FontFile& file) {
    uint8_t header[collectionHeaderBytes];
    if (!file.read(0, sizeof header, header)) {
        return std::nullopt;
    }
    uint32_t version = bigEndian32(header);
    if (version == fourCharacterCode("ttcf")) {
        uint8_t first[4];
        // Byte 8 holds the number of faces. The offset returned below is taken as it stands;
        // findTables checks it when it reads there.
        if (bigEndian32(header + 8) == 0 ||
            !file.read(collectionHeaderBytes, sizeof first, first)) {
            return std::nullopt; // a collection of no faces
        }
        return bigEndian32(first);
    }
    if (version == trueTypeVersion || version == fourCharacterCode("OTTO") ||
        version == fourCharacterCode("true")) {
        return 0;
    }
    return std::nullopt;
}

struct Tables {
    std::optional<Table> name, os2, head;
};

// Fails only when the directory cannot be read. A table that is not listed stays empty in the
// result, and if a tag is listed twice the later record counts.
std::optional<Tables> findTables(const FontFile& file, uint32_t faceOffset) {
    uint8_t header[offsetTableBytes];
    if (!file.read(faceOffset, sizeof header, header)) {
        return std::nullopt;
    }
    uint16_t count = bigEndian16(header + 4);
    auto records = file.bytes(uint64_t(faceOffset) + offsetTableBytes, count * tableRecordBytes);
    if (!records) {
        return std::nullopt;
    }
    Tables tables;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = records->data() + i * tableRecordBytes;
        // The four bytes between tag and offset are a checksum and are skipped. Offsets count from
        // the start of the file even in a collection, so faceOffset is not added.
        Table table{bigEndian32(record + 8), bigEndian32(record + 12)};
        switch (bigEndian32(record)) {
        case fourCharacterCode("name"):
            tables.name = table;
            break;
        case fourCharacterCode("OS/2"):
            tables.os2 = table;
            break;
        case fourCharacterCode("head"):
            tables.head = table;
            break;
        default:
            break;
        }
    }
    return tables;
}

// The record FreeType would take for a name: a Microsoft Unicode one, English if there is one,
// else a Macintosh one, English before Roman, else a Unicode one.
const NameRecord* chooseRecord(const std::vector<NameRecord>& records, uint16_t name) {
    // These point into the caller's vector, which must not change while the result is in use.
    const NameRecord *windows = nullptr, *appleEnglish = nullptr, *appleRoman = nullptr,
                     *unicode = nullptr;
    for (const NameRecord& record : records) {
        // Empty names are passed over so that they cannot displace a usable record.
        if (record.name != name || record.length == 0) {
            continue;
        }
        bool english = (record.language & englishLanguageMask) == englishPrimaryLanguage;
        switch (record.platform) {
        case unicodePlatform:
        case iso:
            // The last such record stays, as no language is compared on these platforms.
            unicode = &record;
            break;
        case macintosh:
            // Macintosh language numbers are a set of their own in which 0 is English, so the
            // english flag above does not apply.
            if (record.language == 0) {
                appleEnglish = &record;
            } else if (record.encoding == 0) {
                appleRoman = &record;
            }
            break;
        case microsoft:
            // The first usable record is kept until an English one replaces it: from French
            // 0x040C, English 0x0409 and German 0x0407, in that order, English is chosen. Without
            // English the first stays. Encodings other than these three are not Unicode or symbol
            // text and would decode wrongly.
            if ((!windows || english) &&
                (record.encoding == 0 || record.encoding == 1 || record.encoding == 10)) {
                windows = &record;
            }
            break;
        default:
            break;
        }
    }
    if (windows) {
        return windows;
    }
    return appleEnglish ? appleEnglish : appleRoman ? appleRoman : unicode;
}

std::u16string decodeName(const NameRecord& record, const std::vector<uint8_t>& bytes) {
    std::u16string text;
    if (record.platform == macintosh) {
        // Macintosh names are in an 8-bit script; only their ASCII part is taken as it is.
        for (uint8_t byte : bytes) {
            text += byte < 0x80 ? char16_t(byte) : u'?';
        }
        return text;
    }
    // Pairs of bytes are UTF-16 units with the high byte first; surrogates pass through unchanged,
    // and an odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += char16_t(bigEndian16(&bytes[i]));
    }
    return text;
}

// Holds the records of a name table but not its strings; text reads the bytes of just the one
// string it has chosen.
class NameTable {
public:
    static std::optional<NameTable> read(const FontFile& file, const Table& table) {
        auto header = file.bytes(table.offset, nameHeaderBytes);
        if (!header || table.length < nameHeaderBytes) {
            return std::nullopt;
        }
        uint16_t count = bigEndian16(header->data() + 2);
        // At most 65535 * 12 = 786420, so neither this product nor the sum below can overflow.
        uint32_t recordsBytes = count * nameRecordBytes;
        if (nameHeaderBytes + recordsBytes > table.length) {
            return std::nullopt;
        }
        auto bytes = file.bytes(uint64_t(table.offset) + nameHeaderBytes, recordsBytes);
        if (!bytes) {
            return std::nullopt;
        }
        // Bytes 4 and 5 say where the string storage starts, counted from the start of the table.
        NameTable names(file, table, bigEndian16(header->data() + 4));
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* r = bytes->data() + i * nameRecordBytes;
            names.records_.push_back({bigEndian16(r), bigEndian16(r + 2), bigEndian16(r + 4),
                                      bigEndian16(r + 6), bigEndian16(r + 8), bigEndian16(r + 10)});
        }
        return names;
    }

    // An empty result covers a missing name and an unreadable one alike, and the caller then tries
    // another name. Only the chosen record is tried: if its string lies outside the table, no
    // other record takes its place.
    std::u16string text(uint16_t name) const {
        const NameRecord* record = chooseRecord(records_, name);
        if (!record) {
            return {};
        }
        // Two 16-bit offsets can add up to 131070, so the sum needs the wider type.
        uint64_t start = uint64_t(storage_) + record->offset;
        if (start + record->length > table_.length) {
            return {};
        }
        auto bytes = file_.bytes(table_.offset + start, record->length);
        return bytes ? decodeName(*record, *bytes) : std::u16string();
    }

private:
    NameTable(const FontFile& file, const Table& table, uint16_t storage)
        : file_(file), table_(table), storage_(storage) {}

    const FontFile& file_;
    Table table_;
    uint16_t storage_;
    std::vector<NameRecord> records_;
};

} // namespace

std::optional<FaceTraits> readFaceTraits(const FontBytesReader& read, uint32_t size) {
    FontFile file(read, size);
    std::optional<uint32_t> face = firstFaceOffset(file);
    std::optional<Tables> tables = face ? findTables(file, *face) : std::nullopt;
    std::optional<NameTable> names =
        tables && tables->name ? NameTable::read(file, *tables->name) : std::nullopt;
    if (!names) {
        return std::nullopt;
    }
    std::optional<uint16_t> weight, selection, macStyle;
    // Each word may be absent on its own: a table that ends early can still give the weight
    // without the selection bits.
    if (tables->os2) {
        weight = file.word(*tables->os2, os2WeightOffset);
        selection = file.word(*tables->os2, os2SelectionOffset);
    }
    if (tables->head) {
        macStyle = file.word(*tables->head, headMacStyleOffset);
    }

    FaceTraits traits;
    // The typographic family comes first because it joins all weights under one name, whereas the
    // plain family name often splits off weights such as Light as families of their own.
    traits.family = names->text(typographicFamilyName);
    if (traits.family.empty() && selection && (*selection & selectionWws)) {
        traits.family = names->text(wwsFamilyName);
    }
    if (traits.family.empty()) {
        traits.family = names->text(familyName);
    }
    // A face without a name could not be looked up by family, so it counts as no font.
    if (traits.family.empty()) {
        return std::nullopt;
    }
    // When the OS/2 bits can be read they decide alone, even if clear; head is asked only in their
    // absence.
    bool bold = selection ? (*selection & selectionBold) : macStyle && (*macStyle & macStyleBold);
    // Oblique counts as italic, as the traits know only one kind of slant.
    traits.italic = selection ? (*selection & (selectionItalic | selectionOblique))
                              : macStyle && (*macStyle & macStyleItalic);
    // A stated weight wins over the bold bit, and 0 counts as not stated: 0 with the bold bit
    // gives 700, while 400 with it stays 400.
    traits.weight = weight && *weight ? *weight : bold ? FW_BOLD : FW_NORMAL;
    return traits;
}

} // namespace wince::gdi
