/*
 * Loads a small home.png into a screen and checks when home.565, the decoded copy kept beside it,
 * is used. An unchanged PNG is served from the copy; a newer PNG or a damaged copy leads back to
 * decoding. The first load creates the copy, so the tests of reuse load twice.
 */
#include "platform/device/Device.h"
#include "platform/device/HomeScreen.h"
#include "platform/base/PngCodec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace wince;
namespace fs = std::filesystem;

namespace {

class HomeScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/wince-home-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    // A 4 x 2 home.png of one colour (0xAARRGGBB, opaque).
    void writeHome(uint32_t colour) {
        std::vector<uint32_t> pixels(8, colour);
        std::vector<uint8_t> png;
        ASSERT_TRUE(png::encodePngFromPremultiplied(pixels.data(), 4, 2, 4, png, nullptr));
        std::ofstream(folder / "home.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    // Each call loads into a new screen, so the pixel cannot be left over from an earlier load.
    uint16_t shownAfterLoad() {
        device::Screen screen(4, 2);
        EXPECT_TRUE(device::loadHomeScreen(screen, folder / "home.png", nullptr));
        return screen.pixel(3, 1);
    }

    fs::path folder;
};

} // namespace

TEST_F(HomeScreen, TheDecodedPixelsAreKeptAndUsedWhileThePngIsUnchanged) {
    writeHome(0xFFFF0000);
    EXPECT_EQ(shownAfterLoad(), 0xF800);
    ASSERT_TRUE(fs::exists(folder / "home.565"));

    // Pixels that only the kept copy holds show that it is read instead of the PNG.
    std::fstream cache(folder / "home.565", std::ios::binary | std::ios::in | std::ios::out);
    // The last two bytes are the pixel at (3, 1), the very one shownAfterLoad reads.
    cache.seekp(-2, std::ios::end);
    const uint16_t blue = 0x001F;
    cache.write(reinterpret_cast<const char*>(&blue), 2);
    // Flushes the changed pixel to disk before the file is loaded.
    cache.close();
    EXPECT_EQ(shownAfterLoad(), 0x001F);
}

TEST_F(HomeScreen, ANewPngIsDecodedAgain) {
    writeHome(0xFFFF0000);
    EXPECT_EQ(shownAfterLoad(), 0xF800);
    writeHome(0xFF00FF00);
    // Both writes may fall within one tick of the file clock, so the time is moved on by a second
    // to make the PNG count as changed.
    fs::last_write_time(folder / "home.png",
                        fs::last_write_time(folder / "home.png") + std::chrono::seconds(1));
    EXPECT_EQ(shownAfterLoad(), 0x07E0);
}

TEST_F(HomeScreen, ADamagedCopyIsIgnored) {
    writeHome(0xFFFF0000);
    std::ofstream(folder / "home.565", std::ios::binary) << "WMSIM565 truncated";
    EXPECT_EQ(shownAfterLoad(), 0xF800);
}
