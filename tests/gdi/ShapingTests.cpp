// Shaped text: Arabic letters join, marks sit on their bases and take no room, right-to-left
// runs read right to left within each line, as the bidirectional algorithm orders them.
#include "TextCanvas.h"
#include "platform/device/TestDevice.h"
#include "platform/gdi/Bidi.h"
#include "platform/base/Unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using wince::test::TestDevice;

namespace {

constexpr int inkThreshold = 0x7BEF; // darker than mid grey counts as ink

// Shapes of solid ink, touching sides or corners.
int connectedShapes(const TextCanvas& canvas) {
    int width = canvas.width(), height = canvas.height();
    std::vector<bool> seen(size_t(width) * height);
    auto isInk = [&](int x, int y) { return canvas.at(x, y) < uint32_t(inkThreshold); };
    int shapes = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!isInk(x, y) || seen[size_t(y) * width + x]) {
                continue;
            }
            ++shapes;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[size_t(y) * width + x] = true;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = px + dx, ny = py + dy;
                        if (nx >= 0 && ny >= 0 && nx < width && ny < height && isInk(nx, ny) &&
                            !seen[size_t(ny) * width + nx]) {
                            seen[size_t(ny) * width + nx] = true;
                            stack.push_back({nx, ny});
                        }
                    }
                }
            }
        }
    }
    return shapes;
}

LOGFONTW captionFont() {
    return logFont(u"DejaVu Sans", -40);
}

// The pieces drawn one by one from the left, each at the end of the one before.
void drawPieces(TextCanvas& canvas, const std::vector<std::u16string>& pieces, int x, int y) {
    for (const auto& piece : pieces) {
        draw(canvas, piece, {x, y, canvas.width(), canvas.height()}, DT_SINGLELINE);
        x += canvas.extent(piece).cx;
    }
}

::testing::AssertionResult samePixels(const TextCanvas& a, const TextCanvas& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                return ::testing::AssertionFailure() << "first differs at " << x << "," << y;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Seen, heh and meem join on both sides and have no dots: joined they are one shape. A
// zero-width non-joiner between them keeps their separate forms apart.
TEST(Shaping, ArabicLettersJoinIntoOneShape) {
    TestDevice device;
    struct Case {
        std::u16string text;
        int shapes;
    } cases[] = {
        {u"سهم", 1},
        {u"س\u200Cه\u200Cم", 3},
    };
    for (const Case& c : cases) {
        TextCanvas canvas(300, 80, captionFont());
        draw(canvas, c.text, {10, 10, 300, 80}, DT_SINGLELINE);
        EXPECT_EQ(connectedShapes(canvas), c.shapes) << wince::toUtf8(c.text);
    }
}

// A mark takes no room of its own and sits over its base, not after it.
TEST(Shaping, MarksSitOnTheirBases) {
    TestDevice device;
    struct Case {
        std::u16string base, marked;
    } cases[] = {
        {u"q", u"q\u0301"}, // combining acute; no precomposed letter exists
        {u"س", u"سَ"},       // Arabic fatha
        {u"ש", u"ש\u05B8"}, // Hebrew qamats, below
    };
    for (const Case& c : cases) {
        TextCanvas base(200, 100, captionFont());
        TextCanvas marked(200, 100, captionFont());
        draw(base, c.base, {20, 20, 200, 100}, DT_SINGLELINE);
        draw(marked, c.marked, {20, 20, 200, 100}, DT_SINGLELINE);
        EXPECT_EQ(marked.extent(c.marked).cx, base.extent(c.base).cx) << wince::toUtf8(c.marked);
        RECT bare = base.ink(), withMark = marked.ink();
        EXPECT_GT(withMark.bottom - withMark.top, bare.bottom - bare.top)
            << wince::toUtf8(c.marked);
        EXPECT_GE(withMark.left, bare.left - 4) << wince::toUtf8(c.marked);
        EXPECT_LE(withMark.right, bare.right + 4) << wince::toUtf8(c.marked);
    }
    // A mark the font composes with its base looks as the composed letter does.
    TextCanvas composed(200, 100, captionFont()), combined(200, 100, captionFont());
    draw(composed, u"é", {20, 20, 200, 100}, DT_SINGLELINE);
    draw(combined, u"e\u0301", {20, 20, 200, 100}, DT_SINGLELINE);
    EXPECT_TRUE(samePixels(combined, composed));
}

// Hebrew letters do not join, so a run reads right to left exactly when the word looks as its
// letters drawn one by one from its last to its first.
TEST(Shaping, RightToLeftRunsReadRightToLeftWithinTheirLine) {
    TestDevice device;
    struct Case {
        std::u16string text;
        UINT format;
        std::vector<std::u16string> fromTheLeft;
    } cases[] = {
        {u"שלום", 0, {u"ם", u"ו", u"ל", u"ש"}},
        {u"ab שלום cd", 0, {u"ab ", u"ם", u"ו", u"ל", u"ש", u" cd"}},
        {u"שלום ab", 0, {u"ם", u"ו", u"ל", u"ש", u" ab"}},
        {u"שלום ab", DT_RTLREADING, {u"ab", u" ", u"ם", u"ו", u"ל", u"ש"}},
        // A number after a right-to-left word joins its run, keeping its own digits' order.
        {u"שלום 42", 0, {u"42", u" ", u"ם", u"ו", u"ל", u"ש"}},
    };
    for (const Case& c : cases) {
        TextCanvas drawn(400, 80, captionFont()), expected(400, 80, captionFont());
        draw(drawn, c.text, {10, 10, 400, 80}, DT_SINGLELINE | c.format);
        drawPieces(expected, c.fromTheLeft, 10, 10);
        EXPECT_GT(drawn.inkCount(), 0);
        EXPECT_TRUE(samePixels(drawn, expected)) << wince::toUtf8(c.text);
    }
    // Each wrapped line is ordered on its own: the first words read first, on the first line.
    TextCanvas wrapped(400, 120, captionFont()), lines(400, 120, captionFont());
    const LONG lineHeight = wrapped.extent(u"x").cy;
    draw(wrapped, u"אבג דהו", {10, 10, 10 + wrapped.extent(u"גבא").cx + 5, 120}, DT_WORDBREAK);
    drawPieces(lines, {u"ג", u"ב", u"א"}, 10, 10);
    drawPieces(lines, {u"ו", u"ה", u"ד"}, 10, 10 + lineHeight);
    EXPECT_TRUE(samePixels(wrapped, lines));
}

TEST(Bidi, RunsOfALineInTheOrderTheyShow) {
    using wince::gdi::DirectionRun;
    struct Case {
        std::u32string line;
        bool rightToLeftParagraph;
        std::vector<DirectionRun> runs;
    } cases[] = {
        {U"abc", false, {{0, 3, false}}},
        {U"abc", true, {{0, 3, false}}},
        {U"אב", false, {{0, 2, true}}},
        {U"ab אב cd", false, {{0, 3, false}, {3, 5, true}, {5, 8, false}}},
        {U"אב ab", true, {{3, 5, false}, {0, 3, true}}},
        // Digits between right-to-left words keep their own order, a run of their own in it.
        {U"אב 12 גד", false, {{5, 8, true}, {3, 5, false}, {0, 3, true}}},
        {U"", false, {}},
    };
    for (const Case& c : cases) {
        auto runs = wince::gdi::visualRuns(c.line, c.rightToLeftParagraph);
        ASSERT_EQ(runs.size(), c.runs.size()) << c.line.size();
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].begin, c.runs[i].begin) << "run " << i;
            EXPECT_EQ(runs[i].end, c.runs[i].end) << "run " << i;
            EXPECT_EQ(runs[i].rightToLeft, c.runs[i].rightToLeft) << "run " << i;
        }
    }
}
