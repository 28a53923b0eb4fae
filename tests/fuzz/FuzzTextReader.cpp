#include "platform/device/TestDevice.h"
#include "resources/Language.h"
#include "resources/LineBuffer.h"
#include "resources/TextFileReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr char16_t filePath[] = u"\\fuzz.txt";

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Every line is a NUL-terminated string inside its buffer, and the reader ends with -1.
void readEveryLine() {
    TextFileReader reader;
    require(reader.open(filePath) == 0);
    LPWSTR line = nullptr;
    int result = 0;
    while ((result = reader.readLine(&line)) == 0) {
        LineBufferHeader* header = lineBufferHeader(line);
        size_t length = std::char_traits<char16_t>::length(line);
        require((length + 1) * sizeof(char16_t) <= header->used);
        require(header->used <= header->capacity && header->capacity % 1024 == 0);
    }
    require(result == -1);
    freeLineBuffer(line);
    require(reader.close() == 0);
}

} // namespace

// Language files come from the user: any bytes must give a clear result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static wince::test::TestDevice device;
    device.writeFile(filePath, std::string_view(reinterpret_cast<const char*>(data), size));
    readEveryLine();
    PowerScreenCaptions captions;
    readLanguageFile(captions, filePath);
    return 0;
}
