/*
 * Writes small text files to a simulated device and reads them back through TextFileReader, by
 * whole lines or by single characters from its decoder. Opening a file settles the encoding from
 * its first bytes before a line is read; readLine then gives 0 with a line, or -1 at the end.
 * Lines arrive in a buffer that the reader reuses and the caller frees, so a line must be copied
 * if it is to outlive the next read.
 */
#include "platform/device/TestDevice.h"
#include "resources/LineBuffer.h"
#include "resources/TextFileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using wince::test::TestDevice;

namespace {

constexpr char16_t filePath[] = u"\\text.txt";

struct ReadResult {
    std::vector<std::u16string> lines;
    int endResult = 0; // what the read after the last line gave
};

// Every line of the file, up to the first read that does not give one.
ReadResult readAll(TextFileReader& reader) {
    ReadResult result;
    LPWSTR line = nullptr;
    // The same pointer goes back into each read, so the reader can reuse its buffer, and each line
    // is copied before the next read overwrites it. Storing the result before comparing it keeps
    // the value that ended the loop in endResult.
    while ((result.endResult = reader.readLine(&line)) == 0) {
        result.lines.emplace_back(line);
    }
    freeLineBuffer(line);
    return result;
}

std::string bytes(std::initializer_list<unsigned char> values) {
    return std::string(values.begin(), values.end());
}

struct ReaderCase {
    const char* name;
    std::string content;
    // In the cases below, 0 stands for an empty file, 1 for eight-bit text without a complete
    // mark, 2 for UTF-16 little endian, 3 for UTF-16 big endian and 4 for UTF-8 with its mark.
    int encoding;
    std::vector<std::u16string> lines;
};

std::ostream& operator<<(std::ostream& out, const ReaderCase& c) {
    return out << c.name;
}

const std::string longLine(5000, 'x');
// Together with a CR this makes 4096 bytes, so the LF arrives only with the next read and the two
// must still count as one line end.
const std::string bufferSizedLine(4095, 'y');

// A CR is dropped before an LF or at the end of the file and is text elsewhere. An odd last byte
// in UTF-16 is discarded. The UTF-8 bytes F7 BF BF BF combine to 0x1FFFFF, which is capped at
// 0x10FFFF. When a line end cuts a sequence, E2 and 82 each become a U+FFFD, and the LF still ends
// the line.
const ReaderCase readerCases[] = {
    {"EmptyFile", "", 0, {}},
    {"LoneFFByteIsEightBitText", bytes({0xFF}), 1, {u"\u00FF"}},
    {"NoFinalLineEnd", "abc", 1, {u"abc"}},
    {"CrLfLineEnds", "one\r\ntwo\r\n", 1, {u"one", u"two"}},
    {"LoneCrStaysInTheLine", "a\rb\nc", 1, {u"a\rb", u"c"}},
    {"CrAtTheEndOfTheFileIsDropped", "a\r", 1, {u"a"}},
    {"EmptyLines", "\n\r\n\n", 1, {u"", u"", u""}},
    {"Windows1252Euro", bytes({0x80, 'x'}), 1, {u"\u20ACx"}},
    {"PartialUtf8MarkIsEightBitText", bytes({0xEF, 0xBB}), 1, {u"\u00EF\u00BB"}},
    {"BrokenUtf16MarkIsEightBitText", bytes({0xFE, 'A'}), 1, {u"\u00FEA"}},
    {"Utf16LittleEndianOddLength",
     bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0, 0xE9, 0, 'c'}),
     2,
     {u"a", u"b\u00E9"}},
    {"Utf16BigEndianOddLength",
     bytes({0xFE, 0xFF, 0, 'a', 0, '\r', 0, 'b', 0, '\n', 0x04, 0x16, 0}),
     3,
     {u"a\rb", u"\u0416"}},
    {"Utf16LittleEndianMarkOnly", bytes({0xFF, 0xFE}), 2, {}},
    {"Utf16HalfUnitOnly", bytes({0xFF, 0xFE, 'a'}), 2, {}},
    {"Utf8MarkIsNotPartOfTheLine", bytes({0xEF, 0xBB, 0xBF, 'h', 'i', '\r', '\n'}), 4, {u"hi"}},
    {"Utf8TwoAndThreeByteSequences",
     bytes({0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}),
     4,
     {u"\u00E9\u20AC"}},
    {"Utf8FourByteSequenceToSurrogatePair",
     bytes({0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80, '!'}),
     4,
     {u"\U0001F600!"}},
    {"Utf8LargestLeadIsCappedAtTheLastCodePoint",
     bytes({0xEF, 0xBB, 0xBF, 0xF7, 0xBF, 0xBF, 0xBF}),
     4,
     {u"\U0010FFFF"}},
    {"Utf8ByteAboveF7IsReplaced", bytes({0xEF, 0xBB, 0xBF, 'a', 0xF8, 'b'}), 4, {u"a\uFFFDb"}},
    {"Utf8SequenceCutByTheLineEnd",
     bytes({0xEF, 0xBB, 0xBF, 'a', 0xE2, 0x82, '\n', 'b'}),
     4,
     {u"a\uFFFD\uFFFD", u"b"}},
    {"LineLongerThanTheReadBuffer",
     longLine + "\nz",
     1,
     {std::u16string(longLine.begin(), longLine.end()), u"z"}},
    {"CrLfAcrossTheReadBuffersEdge",
     bufferSizedLine + "\r\nz",
     1,
     {std::u16string(bufferSizedLine.begin(), bufferSizedLine.end()), u"z"}},
};

class TextFileReaderCase : public testing::TestWithParam<ReaderCase> {};

} // namespace

TEST_P(TextFileReaderCase, GivesItsLinesThenTheEnd) {
    TestDevice device;
    device.writeFile(filePath, GetParam().content);
    TextFileReader reader;
    ASSERT_EQ(reader.open(filePath), 0);
    EXPECT_EQ(reader.encoding, GetParam().encoding);
    ReadResult result = readAll(reader);
    EXPECT_EQ(result.lines, GetParam().lines);
    EXPECT_EQ(result.endResult, -1);
    EXPECT_EQ(reader.close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFileReaderCase, testing::ValuesIn(readerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextFileReader, AMissingFileLeavesTheReaderClosed) {
    TestDevice device;
    TextFileReader reader;
    // Only open tells a missing file apart, with -2: readLine gives -1 on a closed reader just as
    // it does at the end of a file.
    EXPECT_EQ(reader.open(u"\\missing.txt"), -2);
    EXPECT_EQ(reader.mode, 0);
    EXPECT_EQ(reader.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(reader.fileName, nullptr);
    LPWSTR line = nullptr;
    EXPECT_EQ(reader.readLine(&line), -1);
    EXPECT_EQ(reader.close(), 0);
}

// Callers rely on the block's layout: they free it through the header before the characters.
TEST(TextFileReader, HandsOutLinesInOneReusedBuffer) {
    TestDevice device;
    device.writeFile(filePath, "first\nsecond\n" + longLine + "\n");
    TextFileReader reader;
    ASSERT_EQ(reader.open(filePath), 0);
    LPWSTR line = nullptr;
    ASSERT_EQ(reader.readLine(&line), 0);
    LPWSTR firstBuffer = line;
    EXPECT_EQ(lineBufferHeader(line)->tag, 0x47534442u);
    EXPECT_EQ(lineBufferHeader(line)->capacity, 1024u);
    EXPECT_EQ(lineBufferHeader(line)->used, sizeof(u"first"));
    ASSERT_EQ(reader.readLine(&line), 0);
    EXPECT_EQ(line, firstBuffer);
    EXPECT_EQ(std::u16string(line), u"second");
    // 5000 characters and a terminator do not fit the first 1024 bytes, so the block has to grow.
    // Growing may move it, so from here on the test uses line and no longer firstBuffer.
    ASSERT_EQ(reader.readLine(&line), 0);
    EXPECT_EQ(lineBufferHeader(line)->capacity, 10240u); // 10,002 bytes, rounded up to 1024s
    EXPECT_EQ(lineBufferHeader(line)->used, 10002u);
    freeLineBuffer(line);
}

TEST(TextFileReader, ReopeningClosesTheFirstFile) {
    TestDevice device;
    device.writeFile(u"\\a.txt", "a");
    // The two files differ in encoding, so a decoder or unread text left over from the first would
    // show in the result.
    device.writeFile(u"\\b.txt", bytes({0xFF, 0xFE, 'b', 0}));
    TextFileReader reader;
    ASSERT_EQ(reader.open(u"\\a.txt"), 0);
    ASSERT_EQ(reader.open(u"\\b.txt"), 0);
    EXPECT_EQ(reader.encoding, 2);
    EXPECT_EQ(readAll(reader).lines, std::vector<std::u16string>{u"b"});
}

struct CharCase {
    const char* name;
    std::string content;
    std::vector<int> characters; // up to and with the final result
};

std::ostream& operator<<(std::ostream& out, const CharCase& c) {
    return out << c.name;
}

// Unlike readLine, readChar leaves out even a CR with no LF after it, as the little endian row
// shows. A four-byte UTF-8 sequence comes as one number, 0x1F600, not as a surrogate pair. A
// sequence cut by the end of the file gives -1 at once, with no U+FFFD for its bytes.
const CharCase charCases[] = {
    {"EightBitSkipsCr", "a\r\nb", {'a', '\n', 'b', -1}},
    {"Utf16LittleEndianSkipsCr", bytes({0xFF, 0xFE, 'a', 0, '\r', 0, 'b', 0}), {'a', 'b', -1}},
    {"Utf16BigEndianSwapsBytes", bytes({0xFE, 0xFF, 0x04, 0x16, 0, '\r'}), {0x0416, -1}},
    {"Utf8CombinesSequences",
     bytes({0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80, 0xFF}),
     {0x1F600, 0xFFFD, -1}},
    {"Utf8SequenceCutByTheFileEnd", bytes({0xEF, 0xBB, 0xBF, 0xE2, 0x82}), {-1}},
};

class TextDecoderCharCase : public testing::TestWithParam<CharCase> {};

TEST_P(TextDecoderCharCase, GivesItsCharactersThenTheEnd) {
    TestDevice device;
    device.writeFile(filePath, GetParam().content);
    TextFileReader reader;
    ASSERT_EQ(reader.open(filePath), 0);
    ASSERT_NE(reader.decoder, nullptr);
    std::vector<int> characters;
    // The negative end result is stored too, since the tables list it, and the limit of ten stops
    // the loop if a decoder never reports the end.
    do {
        characters.push_back(reader.decoder->readChar());
    } while (characters.back() >= 0 && characters.size() < 10);
    EXPECT_EQ(characters, GetParam().characters);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextDecoderCharCase, testing::ValuesIn(charCases),
                         [](const auto& info) { return std::string(info.param.name); });
