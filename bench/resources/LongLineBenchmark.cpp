// One line of 8 MB read by the text file reader (UTF-8 with its mark, and 8-bit text), beside
// the floor: the same file read through the same file calls, 4 KB at a time as the reader reads
// it, into one growing string. What lies between the two is the reader's own work: finding the
// line's end, growing its buffer and decoding to UTF-16.
#include "platform/device/TestDevice.h"
#include "resources/LineBuffer.h"
#include "resources/TextFileReader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr size_t lineBytes = 8 * 1024 * 1024;
constexpr DWORD pieceBytes = 4096;
constexpr char16_t linePath[] = u"\\line.txt";

std::string longLine(bool utf8) {
    std::string text = utf8 ? "\xEF\xBB\xBF" : "";
    for (size_t i = 0; text.size() < lineBytes; ++i) {
        text += utf8 && i % 16 == 0 ? "\xC3\xA9" : std::string(1, char('a' + i % 26));
    }
    return text + "\n";
}

double readWithTheReader() {
    auto start = std::chrono::steady_clock::now();
    TextFileReader reader;
    LPWSTR line = nullptr;
    if (reader.open(linePath) != 0 || reader.readLine(&line) != 0) {
        return -1;
    }
    benchmark::DoNotOptimize(line[0]);
    freeLineBuffer(line);
    reader.close();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double readTheBytes() {
    auto start = std::chrono::steady_clock::now();
    HANDLE file = CreateFileW(linePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string bytes;
    char piece[pieceBytes];
    DWORD read = 0;
    while (ReadFile(file, piece, pieceBytes, &read, nullptr) && read > 0) {
        bytes.append(piece, read);
    }
    CloseHandle(file);
    benchmark::DoNotOptimize(bytes.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ReadOneLongLine(benchmark::State& state, bool utf8) {
    wince::test::TestDevice device;
    device.writeFile(linePath, longLine(utf8));
    double readerSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        double reader = readWithTheReader();
        if (reader < 0) {
            state.SkipWithError("the line was not read");
            return;
        }
        state.SetIterationTime(reader);
        readerSeconds += reader;
        floorSeconds += readTheBytes();
    }
    state.counters["floor_ms"] = floorSeconds / double(state.iterations()) * 1e3;
    state.counters["x_floor"] = readerSeconds / floorSeconds;
}

void ReadOneLongLine_utf8(benchmark::State& state) {
    ReadOneLongLine(state, true);
}
void ReadOneLongLine_8bit(benchmark::State& state) {
    ReadOneLongLine(state, false);
}

} // namespace

BENCHMARK(ReadOneLongLine_utf8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOneLongLine_8bit)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
