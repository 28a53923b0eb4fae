// The page on every screen size it is made for, as it comes up there and after a turn to it:
// the three tracks centred and apart, "Cancel" wholly on the screen and no scroll bar beside a
// page that fits, and every caption inside its track's free part, however long it is. The
// parts are found in the screenshots themselves, over a plain previous screen.
#include "PageLayout.h"
#include "SimulatedDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Screen {
    int width, height;
    bool turned; // reached by turning a screen of the other orientation
    std::string size() const { return std::to_string(width) + "x" + std::to_string(height); }
    std::string started() const {
        return turned ? std::to_string(height) + "x" + std::to_string(width) : size();
    }
};

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.size() << (screen.turned ? " turned" : "");
}

// Windows Mobile's own sizes and some beyond; each one not square also as reached by a turn.
std::vector<Screen> screens() {
    const std::pair<int, int> sizes[] = {
        {160, 160}, {240, 240}, {240, 320}, {240, 400}, {320, 240}, {320, 320},  {400, 240},
        {480, 480}, {480, 640}, {480, 800}, {640, 480}, {800, 480}, {720, 1280}, {1080, 1920}};
    std::vector<Screen> all;
    for (auto [width, height] : sizes) {
        all.push_back({width, height, false});
        if (width != height) {
            all.push_back({width, height, true});
        }
    }
    return all;
}

// Language files: no slider captions at all, so that the tracks show alone; and captions too
// long for one line: a sentence, a single long word, and a sentence in another script.
const std::string noCaptions = "1 None\r\n\r\n\r\n\r\nCancel\r\n";
const std::string longCaptions = "\xEF\xBB\xBF"
                                 "1 Long\r\n"
                                 "Slide all the way to the right to switch the device off\r\n"
                                 "Geräteneustartbestätigungsschieberegler\r\n"
                                 "Сдвиньте, чтобы перевести устройство в режим сна\r\n"
                                 "Cancel\r\n";

constexpr double smallestGap = 0.03; // of the screen's height
constexpr int gapsCheckedUpTo = 800; // screen height
constexpr int skinWidth = 480;       // narrower screens have the skin shrunk
constexpr int scrollBarInset = 6, scrollBarWidth = 5;
// The clear rims of the track's and the button's skin, and what the even division leaves over,
// make the gaps differ by a few pixels.
constexpr int evenTolerance = 5;
constexpr int centringTolerance = 5; // the caption's surface has 5 pixels of padding
constexpr int clearance = 2;         // between a caption and the knob or the track's end
constexpr int titleContrast = 48;    // the title's text against the bar's gradient

int lightest(Rgb colour) {
    return std::max({colour.red, colour.green, colour.blue});
}

// The page's parts below the title bar, over a background of one colour: bands of rows in which
// some pixel left of the scroll bar's lane is not the background, with the columns they span.
struct PageParts {
    int titleBarBottom = 0;
    std::vector<Rect> bands; // three tracks, then "Cancel"
};

PageParts findParts(const Image& shot) {
    int width = shot.width(), height = shot.height();
    Rgb background = shot.at({0, height - 1});
    PageParts parts;
    while (parts.titleBarBottom < height && shot.at({0, parts.titleBarBottom}) != background) {
        ++parts.titleBarBottom;
    }
    for (int y = parts.titleBarBottom; y < height; ++y) {
        Ink row = findInk(shot, {0, y, width - scrollBarInset, y + 1},
                          [&](Rgb colour) { return colour != background; });
        if (row.count == 0) {
            continue;
        }
        if (!parts.bands.empty() && parts.bands.back().bottom == y) {
            Rect& band = parts.bands.back();
            band = {std::min(band.left, row.box.left), band.top,
                    std::max(band.right, row.box.right), y + 1};
        } else {
            parts.bands.push_back(row.box);
        }
    }
    return parts;
}

std::ostream& operator<<(std::ostream& out, const PageParts& parts) {
    out << "title bar to " << parts.titleBarBottom << ", bands";
    for (const Rect& band : parts.bands) {
        out << " " << band;
    }
    return out;
}

// The rows, or the columns, of a strip's first frame that are not wholly clear.
struct Extent {
    int first = -1, last = -1;
};
Extent visibleExtent(const Image& strip, int frames, bool columns) {
    int frameWidth = strip.width() / frames;
    Extent extent;
    for (int i = 0; i < (columns ? frameWidth : strip.height()); ++i) {
        for (int j = 0; j < (columns ? strip.height() : frameWidth); ++j) {
            if (strip.alphaAt(columns ? Point{i, j} : Point{j, i}) > 0) {
                extent.first = extent.first < 0 ? i : extent.first;
                extent.last = i;
                break;
            }
        }
    }
    return extent;
}

std::vector<Point> differences(const Image& a, const Image& b) {
    std::vector<Point> points;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.at({x, y}) != b.at({x, y})) {
                points.push_back({x, y});
            }
        }
    }
    return points;
}

bool inside(Point point, Rect rect) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

class PageOnScreen : public ::testing::TestWithParam<Screen> {
protected:
    // The screen once the page is up (after the turn), with a language file of these captions,
    // or with none for the built-in English.
    Image show(const std::string& name, const std::optional<std::string>& captions) {
        fs::path file = device.installFolder() / "resources" / "lang" / "Captions.txt";
        if (captions) {
            wmsim::test::writeFile(file, *captions);
        } else {
            fs::remove(file);
        }
        Script script;
        if (GetParam().turned) {
            script.rotate();
        }
        PowerRun run = device.power(script.screenshot(device.screenshotFile(name)));
        EXPECT_EQ(run.status, 124) << run.errors;
        EXPECT_TRUE(run.eventsNamed("messagebox").empty());
        Image shot = device.screenshot(name);
        EXPECT_EQ(shot.width(), GetParam().width);
        EXPECT_EQ(shot.height(), GetParam().height);
        return shot;
    }

    Image skin(const std::string& file) { return Image::load(device.resourceFolder() / file); }

    SimulatedDevice device{DeviceOptions{GetParam().started(), false, true}};
};

TEST_P(PageOnScreen, TracksAreCentredAndApartAndCancelShowsWhole) {
    const int width = GetParam().width, height = GetParam().height;
    Image shot = show("tracks", noCaptions);
    PageParts parts = findParts(shot);
    ASSERT_EQ(parts.bands.size(), 4u) << parts;
    const Rect& button = parts.bands[3];

    // The title's text, darker than the bar, keeps a sixth of the bar clear above and below it.
    Rect title{width, height, 0, 0};
    for (int y = 0; y < parts.titleBarBottom; ++y) {
        int bar = lightest(shot.at({0, y}));
        Ink row = findInk(shot, {0, y, width, y + 1},
                          [&](Rgb colour) { return bar - lightest(colour) > titleContrast; });
        if (row.count > 0) {
            title = {std::min(title.left, row.box.left), std::min(title.top, y),
                     std::max(title.right, row.box.right), y + 1};
        }
    }
    EXPECT_GE(title.top, parts.titleBarBottom / 6) << "title " << title;
    EXPECT_LE(title.bottom, parts.titleBarBottom - parts.titleBarBottom / 6) << "title " << title;

    std::vector<int> gaps{parts.bands[0].top - parts.titleBarBottom};
    for (int i = 0; i < 3; ++i) {
        const Rect& track = parts.bands[i];
        EXPECT_NEAR(track.left, width - track.right, 1) << "track " << i << " " << track;
        gaps.push_back(parts.bands[i + 1].top - track.bottom);
    }
    gaps.push_back(height - button.bottom);
    if (height <= gapsCheckedUpTo) {
        EXPECT_GE(gaps[1], smallestGap * height) << parts;
        EXPECT_GE(gaps[2], smallestGap * height) << parts;
    }
    // Where the skin was shrunk, the tracks and "Cancel" share the height evenly.
    if (width < skinWidth) {
        for (int gap : gaps) {
            EXPECT_NEAR(gap, gaps[1], evenTolerance) << parts;
        }
    }

    Extent face =
        visibleExtent(skin("btn_common_msgbox_large.png"), largeButtonStrip.frames, false);
    EXPECT_EQ(button.height(), face.last - face.first + 1) << "all of Cancel's rows show";
    EXPECT_LT(button.bottom, height);
    EXPECT_NEAR(button.left, width - button.right, 1) << button;

    // The page fits, so the scroll bar's lane shows only the background.
    Ink bar = findInk(shot,
                      {width - scrollBarInset, parts.titleBarBottom,
                       width - scrollBarInset + scrollBarWidth, height},
                      [](Rgb colour) { return colour == shownRgb565(scrollBarColour); });
    EXPECT_EQ(bar.count, 0) << "scroll bar at " << bar.box;
}

// Each caption is drawn only in the free part of its track, the track less the knob at rest,
// and English, which fits, is centred there.
TEST_P(PageOnScreen, CaptionsStayInTheFreePartOfTheirTrack) {
    Image tracks = show("tracks", noCaptions);
    Image english = show("english", std::nullopt);
    Image longer = show("long", longCaptions);
    PageParts parts = findParts(tracks);
    ASSERT_EQ(parts.bands.size(), 4u) << parts;

    // The knob and the track both start at the slider's left edge, each with its own clear rim.
    Extent trackColumns =
        visibleExtent(skin("btn_common_slider.png"), sliderTrackStrip.frames, true);
    Extent knobColumns = visibleExtent(skin("sliderBtn.png"), sliderKnobStrip.frames, true);
    std::vector<Rect> knobs, freeParts;
    for (int i = 0; i < 3; ++i) {
        const Rect& track = parts.bands[i];
        int knobRight = track.left - trackColumns.first + knobColumns.last + 1;
        knobs.push_back({track.left, track.top, knobRight, track.bottom});
        freeParts.push_back(
            {knobRight + clearance, track.top, track.right - clearance, track.bottom});
    }

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("track " + std::to_string(i));
        int changed = 0;
        for (Point point : differences(english, longer)) {
            changed += inside(point, knobs[i]);
        }
        EXPECT_EQ(changed, 0) << "pixels of the knob " << knobs[i] << " changed";
    }
    for (const auto& [shot, name] : {std::pair{&english, "English"}, {&longer, "long captions"}}) {
        SCOPED_TRACE(name);
        std::vector<Ink> captions(3);
        int stray = 0;
        for (Point point : differences(*shot, tracks)) {
            auto part = std::find_if(freeParts.begin(), freeParts.end(),
                                     [&](const Rect& free) { return inside(point, free); });
            if (part == freeParts.end()) {
                ++stray;
                continue;
            }
            Ink& caption = captions[size_t(part - freeParts.begin())];
            caption.box = caption.count++ == 0
                              ? Rect{point.x, point.y, point.x + 1, point.y + 1}
                              : Rect{std::min(caption.box.left, point.x), caption.box.top,
                                     std::max(caption.box.right, point.x + 1), point.y + 1};
        }
        EXPECT_EQ(stray, 0) << "caption pixels outside the free parts of " << parts;
        for (int i = 0; shot == &english && i < 3; ++i) {
            const Rect& free = freeParts[i];
            int middle = (knobs[i].right + parts.bands[i].right) / 2;
            EXPECT_GT(captions[i].count, 0) << "track " << i;
            EXPECT_NEAR(captions[i].box.centre().x, middle, centringTolerance)
                << "track " << i << " caption " << captions[i].box << " in " << free;
            EXPECT_NEAR(captions[i].box.centre().y, free.centre().y, free.height() / 8)
                << "track " << i << " caption " << captions[i].box << " in " << free;
            // As on the screen the skin was drawn for, a line of text takes at most two fifths of
            // the track's height.
            EXPECT_LE(captions[i].box.height(), free.height() * 2 / 5)
                << "track " << i << " caption " << captions[i].box << " in " << free;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PageOnScreen, ::testing::ValuesIn(screens()),
                         [](const auto& info) {
                             return info.param.size() + (info.param.turned ? "Turned" : "");
                         });

} // namespace
} // namespace e2e
