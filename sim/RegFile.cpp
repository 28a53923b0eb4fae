/*
 * Turns the bytes of a .reg file into an ordered list of registry changes, without touching a
 * registry. The text is decoded to UTF-8, cut into trimmed logical lines and checked for its
 * header; a reader then turns each key or value line into one change. Value lines do not name
 * their key, so the reader remembers the last key line and must get the lines in file order. A
 * line that cannot be read leaves its reason in `problem`; the line number is put before it and
 * parsing stops there.
 */
#include "RegFile.h"

#include "platform/base/Unicode.h"

#include <cctype>
#include <charconv>

namespace wmsim {

namespace {

constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16Mark = "\xFF\xFE";
constexpr size_t dwordDigits = 8;

// Little-endian UTF-16 is put together from byte pairs: 41 00 becomes 0x0041, 'A'. The casts to
// uint8_t keep bytes of 80 and above from being sign-extended where char is signed. An odd last
// byte is dropped.
std::string decodeText(std::string_view text) {
    if (text.substr(0, utf16Mark.size()) == utf16Mark) {
        std::u16string wide;
        for (size_t i = utf16Mark.size(); i + 1 < text.size(); i += 2) {
            wide += char16_t(uint8_t(text[i]) | uint8_t(text[i + 1]) << 8);
        }
        return wince::toUtf8(wide);
    }
    if (text.substr(0, utf8Mark.size()) == utf8Mark) {
        text.remove_prefix(utf8Mark.size());
    }
    return std::string(text);
}

// The result is a view into `text` and must not outlive it. '\r' goes only from the end, which
// lets CRLF files read like LF files.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

struct Line {
    std::string text;
    int number;
};

// Physical lines, with a value line that ends with '\' joined to the ones that go on with it.
std::vector<Line> logicalLines(std::string_view text) {
    std::vector<Line> lines;
    bool continuing = false;
    int number = 0;
    // `start` may equal the size, so empty text, or a '\n' at the very end, still gives an empty
    // line. For "a\nb" the ends are 1 and 3 and `start` goes 0, 2, 4, which ends the loop.
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view part = trimmed(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (continuing) {
            lines.back().text += part;
        } else {
            // A joined line keeps the number of its first physical line, and errors name that one.
            lines.push_back({std::string(part), number});
        }
        std::string& line = lines.back().text;
        // Tested again after each part, so a list can run over many lines. Key lines and comments
        // are left out: a comment that ends with '\' must not swallow the line after it.
        continuing = !line.empty() && line.back() == '\\' && line[0] != '[' && line[0] != ';';
        if (continuing) {
            line.pop_back();
        }
    }
    return lines;
}

// A quoted string at the start of `rest`, which moves past it; regedit escapes only '\' and '"'.
std::optional<std::string> readQuoted(std::string_view& rest, std::string& problem) {
    std::string text;
    // Starts at 1 to skip the opening quote, which callers have checked. From "a\\b" = x it
    // returns a\b and leaves the = x part in `rest`; on failure `rest` is unchanged.
    for (size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '"') {
            rest.remove_prefix(i + 1);
            return text;
        }
        // The `++i` steps onto the escaped character, so the append below takes that one and an
        // escaped quote does not end the string.
        if (rest[i] == '\\' && (++i == rest.size() || (rest[i] != '\\' && rest[i] != '"'))) {
            problem = "in quotes only \\ and \" are escaped";
            return std::nullopt;
        }
        text += rest[i];
    }
    problem = "the closing quote is missing";
    return std::nullopt;
}

bool isHexDigits(std::string_view text, size_t minimum, size_t maximum) {
    if (text.size() < minimum || text.size() > maximum) {
        return false;
    }
    for (char c : text) {
        if (!isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// "aa,bb,0c" as its bytes; an empty list is no bytes.
std::optional<std::vector<uint8_t>> readHexList(std::string_view list) {
    std::string digits;
    if (trimmed(list).empty()) {
        return std::vector<uint8_t>{};
    }
    // An empty item is refused, so "aa,,bb" and a list that ends with a comma both fail. Blanks
    // around items are fine: "0a, ff" collects "0aff".
    for (size_t start = 0; start <= list.size();) {
        size_t end = std::min(list.find(',', start), list.size());
        std::string_view item = trimmed(list.substr(start, end - start));
        if (!isHexDigits(item, 2, 2)) {
            return std::nullopt;
        }
        digits += item;
        start = end + 1;
    }
    std::string unused;
    auto data = parseData("REG_BINARY", digits, &unused);
    return data ? std::optional(data->bytes) : std::nullopt;
}

// hex:BYTES is REG_BINARY; hex(TYPE):BYTES has TYPE in hexadecimal.
bool readHexData(std::string_view text, RegistryData& data, std::string& problem) {
    text.remove_prefix(std::string_view("hex").size());
    data.type = REG_BINARY;
    if (!text.empty() && text[0] == '(') {
        size_t close = text.find(')');
        std::string_view type = text.substr(1, close == std::string_view::npos ? 0 : close - 1);
        if (close == std::string_view::npos || !isHexDigits(type, 1, dwordDigits)) {
            problem = "hex(TYPE) wants the type as 1 to 8 hexadecimal digits";
            return false;
        }
        // The digits were checked and 8 of them fill 32 bits, so this can neither fail nor
        // overflow; hex(10) is type 16.
        std::from_chars(type.data(), type.data() + type.size(), data.type, 16);
        text.remove_prefix(close + 1);
    }
    auto bytes = text.empty() || text[0] != ':' ? std::nullopt : readHexList(text.substr(1));
    if (!bytes) {
        problem = "hex data is pairs of hexadecimal digits separated by commas";
        return false;
    }
    data.bytes = *bytes;
    return true;
}

// Fills in the kind and data of a change whose key and name are already set. `text` comes trimmed,
// so a bare - deletes the value, while "-" in quotes is a string.
bool readData(std::string_view text, RegFileChange& change, std::string& problem) {
    change.kind = RegFileChange::Kind::SetValue;
    if (text == "-") {
        change.kind = RegFileChange::Kind::DeleteValue;
        return true;
    }
    if (!text.empty() && text[0] == '"') {
        auto string = readQuoted(text, problem);
        if (string && !trimmed(text).empty()) {
            problem = "text after the closing quote";
            return false;
        }
        change.data = string ? *parseData("REG_SZ", *string, &problem) : RegistryData{};
        return bool(string);
    }
    if (text.substr(0, 6) == "dword:") {
        if (!isHexDigits(text.substr(6), 1, dwordDigits)) {
            problem = "dword: wants 1 to 8 hexadecimal digits";
            return false;
        }
        // The 0x makes the digits hexadecimal: dword:10 is 16.
        change.data = *parseData("REG_DWORD", "0x" + std::string(text.substr(6)), &problem);
        return true;
    }
    if (text.substr(0, 3) == "hex") {
        return readHexData(text, change.data, problem);
    }
    problem = "the data is not \"text\", dword:, hex:, hex(TYPE): or -";
    return false;
}

// Holds what one line leaves for the next: the current key and whether values may follow it. Blank
// lines and comments succeed without adding a change.
class Reader {
public:
    bool read(const Line& line, std::string& problem) {
        if (line.text.empty() || line.text[0] == ';') {
            return true;
        }
        RegFileChange change;
        change.line = line.number;
        bool read = line.text[0] == '[' ? readKey(line.text, change, problem)
                                        : readValue(line.text, change, problem);
        if (read) {
            changes.push_back(std::move(change));
        }
        return read;
    }

    std::vector<RegFileChange> changes;

private:
    bool readKey(std::string_view text, RegFileChange& change, std::string& problem) {
        if (text.back() != ']') {
            problem = "a key line ends with ]";
            return false;
        }
        text = text.substr(1, text.size() - 2);
        bool deleted = !text.empty() && text[0] == '-';
        auto key = parseKeyPath(text.substr(deleted ? 1 : 0), &problem);
        if (!key) {
            return false;
        }
        if (deleted && key->subKey.empty()) {
            problem = "a root key cannot be deleted";
            return false;
        }
        change.kind = deleted ? RegFileChange::Kind::DeleteKey : RegFileChange::Kind::OpenKey;
        change.key = *key;
        key_ = *key;
        // A deleted key takes no values, so those that follow are refused until another [KEY] line
        // opens one.
        state_ = deleted ? State::InDeletedKey : State::InKey;
        return true;
    }

    bool readValue(std::string_view text, RegFileChange& change, std::string& problem) {
        if (state_ != State::InKey) {
            problem = state_ == State::BeforeKeys ? "a value before the first [key]"
                                                  : "a value under a key that is deleted";
            return false;
        }
        change.key = key_;
        // @ leaves the name empty, which is how the registry names a key's default value.
        if (text[0] == '@') {
            text.remove_prefix(1);
        } else if (text[0] != '"') {
            problem = "a line is a [key], a \"name\"=data or @=data value, or a ; comment";
            return false;
        } else if (auto name = readQuoted(text, problem)) {
            change.name = wince::fromUtf8(*name);
        } else {
            return false;
        }
        text = trimmed(text);
        if (text.empty() || text[0] != '=') {
            problem = "the value's name is followed by =";
            return false;
        }
        return readData(trimmed(text.substr(1)), change, problem);
    }

    enum class State { BeforeKeys, InKey, InDeletedKey };
    State state_ = State::BeforeKeys;
    KeyPath key_;
};

} // namespace

std::optional<std::vector<RegFileChange>> parseRegFile(std::string_view text, std::string* error) {
    std::string decoded = decodeText(text);
    auto lines = logicalLines(decoded);
    size_t first = 0;
    // Blank lines may come before the header; comments may not.
    while (first < lines.size() && lines[first].text.empty()) {
        ++first;
    }
    if (first == lines.size() || lines[first].text != regFileHeader) {
        *error = "line " + std::to_string(first < lines.size() ? lines[first].number : 1) +
                 ": a .reg file starts with \"" + regFileHeader + "\"";
        return std::nullopt;
    }
    Reader reader;
    for (size_t i = first + 1; i < lines.size(); ++i) {
        std::string problem;
        if (!reader.read(lines[i], problem)) {
            *error = "line " + std::to_string(lines[i].number) + ": " + problem;
            return std::nullopt;
        }
    }
    return std::move(reader.changes);
}

} // namespace wmsim
