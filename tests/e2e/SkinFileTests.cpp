// Skin files missing from the device: each one the program loads is reported in a warning box
// and replaced by a small placeholder; three boxes at most are shown, and the fourth error ends
// the program with exit code 1.
#include "PageChecks.h"
#include "SimulatedDevice.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;

const PageLayout vga = PageLayout::forScreen(480, 640);
const std::string resourceFolder = "\\Program Files\\Haltora\\resources\\VGA\\";
constexpr int warningIcon = 0x30;
constexpr size_t captionLength = 20; // a box names the last characters of the file's path

std::string boxCaptionFor(const std::string& file) {
    std::string path = resourceFolder + file;
    return path.substr(path.size() - captionLength);
}

void removeSkinFiles(const SimulatedDevice& device, const std::vector<std::string>& files) {
    for (const auto& file : files) {
        ASSERT_TRUE(fs::remove(device.resourceFolder() / file)) << file;
    }
}

struct MissingCase {
    const char* name;
    std::vector<std::string> missing; // in the order the program loads them
    size_t boxes;
    int status; // 124: the page stayed up until the run's idle time ended it
};

class MissingSkinFiles : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingSkinFiles, AreReportedOneBoxEach) {
    SimulatedDevice device;
    removeSkinFiles(device, GetParam().missing);
    PowerRun run = device.power(Script());
    EXPECT_EQ(run.status, GetParam().status) << run.errors;
    auto boxes = run.eventsNamed("messagebox");
    ASSERT_EQ(boxes.size(), GetParam().boxes);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].text("caption"), boxCaptionFor(GetParam().missing[i]));
        EXPECT_EQ(boxes[i].text("text").rfind("Image not found!\r\nPlease contact : ", 0), 0u)
            << boxes[i].text("text");
        EXPECT_EQ(boxes[i].number("type"), warningIcon);
    }
    auto exits = run.eventsNamed("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].number("code"), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Vga, MissingSkinFiles,
    ::testing::Values(
        MissingCase{"Knob", {"sliderBtn.png"}, 1, 124},
        MissingCase{
            "Three", {"bg_common_titlebar.png", "btn_common_slider.png", "sliderBtn.png"}, 3, 124},
        MissingCase{"Four",
                    {"bg_common_titlebar.png", "btn_common_slider.png", "sliderBtn.png",
                     "btn_common_msgbox_large.png"},
                    3,
                    1}),
    [](const auto& info) { return info.param.name; });

// Without its knob image a slider has a 4 x 4 placeholder for its two knob frames: the faces are
// gone, the rest of the page is there, and the placeholder can still be slid to the end.
TEST(MissingKnob, PageComesUpAndStillWorks) {
    SimulatedDevice device;
    removeSkinFiles(device, {"sliderBtn.png"});
    const SliderLayout& turnOff = vga.sliders[0];
    constexpr int placeholderFrameWidth = 2;
    Point knob{turnOff.track.left + placeholderFrameWidth / 2, turnOff.track.centre().y};
    PowerRun run = device.power(Script()
                                    .screenshot(device.screenshotFile("page"))
                                    .drag(knob, {turnOff.track.right + 10, knob.y}, 500));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.powerRequests(),
              (std::vector<std::string>{"shell-power-off 8 0", "power 0x00020000 0x1000"}));

    Image shot = device.screenshot("page");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shownValue(shot, vga, i), -1) << "slider " << i << " shows a knob face";
        EXPECT_GT(captionInk(shot, vga, i, 0).count, 50) << "slider " << i;
    }
    EXPECT_GT(buttonCaptionInk(shot, vga.button).count, 50);
}

} // namespace
} // namespace e2e
