// Fonts and text: lookup, sizes, styles, colours and DrawTextW's layout.
#include "TextCanvas.h"
#include "platform/device/TestDevice.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

using wince::test::TestDevice;

// The width of one sample sentence tells which face was chosen, because the two faces have
// different advances. The files are written before the first font is made, so each lookup in the
// test sees them.
TEST(Font, FoundByFamilyByFileNameOrElseTheSystemFont) {
    TestDevice device;
    device.writeFile(u"\\Windows\\HelveticaNeue LT 35 Thin.ttf",
                     sourceFont("HelveticaNeue LT 35 Thin.ttf"));
    // Named as a font but none: the system font serves in its place.
    device.writeFile(u"\\Windows\\Broken.ttf", std::string(4096, 'x'));
    const std::u16string sample = u"The quick brown fox jumps over the lazy dog";
    LONG system = TextCanvas(8, 8, logFont(u"DejaVu Sans", -24)).extent(sample).cx;
    LONG thin = TextCanvas(8, 8, logFont(thinFontFile, -24)).extent(sample).cx;
    ASSERT_GT(system, 0);
    EXPECT_NE(thin, system) << "the thin face has advances of its own";
    // A face is found whatever the case of its letters, and a file name works with or without its
    // extension. An unknown name or an unreadable font file gives the system font's width.
    struct Case {
        const char16_t* face;
        LONG width;
    } cases[] = {{u"dejavu sans", system},
                 {u"HelveticaNeue LT 35 Thin", thin},
                 {u"helveticaneue lt 35 thin.TTF", thin},
                 {u"No Such Face", system},
                 {u"Broken", system},
                 {u"", system}};
    for (const Case& c : cases) {
        // A known value is set first, so a lookup that fails inside and leaves an error code
        // behind would show below.
        SetLastError(0xdeadbeef);
        TextCanvas canvas(8, 8, logFont(c.face, -24));
        EXPECT_EQ(canvas.extent(sample).cx, c.width)
            << std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)).c_str();
        EXPECT_EQ(GetLastError(), 0xdeadbeefu) << "looking for fonts sets no error";
    }
}

TEST(Font, FilesInstalledLaterAreFoundByLaterFonts) {
    TestDevice device;
    // The thin face draws its strokes with less ink than the system face.
    auto ink = [] {
        // The canvas and its font are made anew on each call, so the second call looks the name up
        // again after the file has arrived. A font kept from the first call would not test that.
        TextCanvas canvas(300, 40, logFont(thinFontFile, -24));
        draw(canvas, u"Slide to turn off", {0, 0, 300, 40}, DT_SINGLELINE);
        return canvas.inkCount();
    };
    int before = ink();
    device.writeFile(u"\\Windows\\HelveticaNeue LT 35 Thin.ttf",
                     sourceFont("HelveticaNeue LT 35 Thin.ttf"));
    int after = ink();
    // Before the file exists the name falls back to the system face. The thin face must then use
    // over a tenth less ink: if the first count were 1000, the second would have to be below 900.
    EXPECT_LT(after, before * 9 / 10);
}

TEST(Font, AddFontResourceServesAFontFileAtOnceOrSaysWhyNot) {
    TestDevice device;
    const std::u16string folder = u"\\Program Files\\Haltora\\resources\\VGA\\";
    device.writeFile(folder + thinFontFile, sourceFont("HelveticaNeue LT 35 Thin.ttf"));
    device.writeFile(folder + u"notes.ttf", std::string(4096, 'x'));
    device.writeFile(u"\\Windows\\HelveticaNeueOTS.TTF", sourceFont("HelveticaNeueOTS.TTF"));
    const std::u16string sample = u"The quick brown fox jumps over the lazy dog";
    // Each call creates a new font, so the width follows what the font table holds at that moment.
    auto width = [&] { return TextCanvas(8, 8, logFont(thinFontFile, -24)).extent(sample).cx; };
    // The thin font file is already on the device, but outside the Windows folder and not yet
    // added, so its name still gives the system face. The last check compares against this width.
    LONG systemWidth = width();
    // On success the last error keeps the value set before the call. On failure the result is 0
    // and the code tells the cases apart: a missing file is not found, while a folder or a file
    // that is no font is invalid data.
    struct Case {
        std::u16string path;
        int fonts;
        DWORD error;
    } cases[] = {
        {u"", 0, ERROR_INVALID_PARAMETER},
        {folder + u"missing.ttf", 0, ERROR_FILE_NOT_FOUND},
        {u"\\Program Files\\Haltora\\resources", 0, ERROR_INVALID_DATA},
        {folder + u"notes.ttf", 0, ERROR_INVALID_DATA},
        {u"\\Windows\\HelveticaNeueOTS.TTF", 1, 0xdeadbeef},
        {folder + thinFontFile, 1, 0xdeadbeef},
        {folder + thinFontFile, 1, 0xdeadbeef}, // once more: already in the table
    };
    for (const Case& c : cases) {
        // Set again for every row, because a failing row leaves its own code behind.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(AddFontResourceW(c.path.c_str()), c.fonts)
            << std::string(c.path.begin(), c.path.end());
        EXPECT_EQ(GetLastError(), c.error) << std::string(c.path.begin(), c.path.end());
    }
    EXPECT_EQ(AddFontResourceW(nullptr), 0);
    EXPECT_NE(width(), systemWidth) << "the added file is found by its name from now on";
}

TEST(Font, DeviceWithoutItsSystemFontStillWrites) {
    wince::test::TestDeviceOptions options;
    options.systemFont = false;
    TestDevice device(options);
    TextCanvas canvas(200, 40, logFont(u"DejaVu Sans", -24));
    // DrawTextW returns the height of the text, which alone would not prove that glyphs appeared;
    // the ink count below does.
    EXPECT_GT(draw(canvas, u"Cancel", {0, 0, 200, 40}, DT_SINGLELINE), 0);
    EXPECT_GT(canvas.inkCount(), 0);
}

TEST(Font, NegativeHeightIsTheEmAndPositiveTheCell) {
    TestDevice device;
    for (LONG em : {9, 12, 24, 40}) {
        TextCanvas byEm(8, 8, logFont(u"DejaVu Sans", -em));
        SIZE size = byEm.extent(u"Hamburgefonstiv");
        // The bounds are tight for small sizes because the division truncates: an em of 9 allows
        // cells of 10 to 12 pixels, an em of 24 allows 25 to 35.
        EXPECT_GT(size.cy, em) << "the cell holds the em and more";
        EXPECT_LT(size.cy, em * 3 / 2) << em;
        // Asking for that cell height gives the same font back.
        TextCanvas byCell(8, 8, logFont(u"DejaVu Sans", size.cy));
        EXPECT_EQ(byCell.extent(u"Hamburgefonstiv").cy, size.cy) << em;
        // Going from em to cell and back may round, so the width may be off by two percent and a
        // pixel: for a width of 200, by 200 / 50 + 1 = 5.
        EXPECT_NEAR(byCell.extent(u"Hamburgefonstiv").cx, size.cx, size.cx / 50 + 1) << em;
    }
    // Height 0 is the system font's size.
    LOGFONTW system{};
    // The height is read from the stock font and passed on with its sign, so both canvases ask for
    // the same kind of height.
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    EXPECT_EQ(TextCanvas(8, 8, logFont(u"DejaVu Sans", 0)).extent(u"x").cy,
              TextCanvas(8, 8, logFont(u"DejaVu Sans", system.lfHeight)).extent(u"x").cy);
}

TEST(Font, StylesAreSynthesisedWhenTheFaceLacksThem) {
    TestDevice device;
    const std::u16string text = u"lllll";
    const RECT rect{0, 0, 200, 60};
    TextCanvas regular(200, 60, logFont(u"DejaVu Sans", -40));
    TextCanvas bold(200, 60, logFont(u"DejaVu Sans", -40, FW_BOLD));
    // Despite its name this canvas asks for weight 599, one below the point where bold is
    // synthesised.
    TextCanvas semibold(200, 60, logFont(u"DejaVu Sans", -40, FW_SEMIBOLD - 1));
    TextCanvas italic(200, 60, logFont(u"DejaVu Sans", -40, FW_NORMAL, 1));
    TextCanvas mono(200, 60, logFont(u"DejaVu Sans", -40, FW_NORMAL, 0, NONANTIALIASED_QUALITY));
    for (TextCanvas* canvas : {&regular, &bold, &semibold, &italic, &mono}) {
        draw(*canvas, text, rect, DT_SINGLELINE);
    }
    // Synthesised bold must widen the advances too, not just thicken the strokes, or measured text
    // would not match the heavier letters.
    EXPECT_GT(bold.extent(text).cx, regular.extent(text).cx);
    EXPECT_GT(bold.inkCount(), regular.inkCount() * 5 / 4);
    EXPECT_EQ(semibold.inkCount(), regular.inkCount()) << "below 600 nothing is synthesised";
    // An oblique l leans right: its ink at the top lies further right than at the bottom.
    auto leftmostInk = [](const TextCanvas& canvas, int y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.at(x, y) != 0xFFFF) {
                return x;
            }
        }
        // A row without ink gives -1, which no column can equal.
        return -1;
    };
    RECT box = italic.ink();
    // The rows lie one pixel inside the ink box; bottom is exclusive, so bottom - 2 is the last
    // inked row but one. The lean must exceed 3 pixels, more than edge smoothing would shift.
    EXPECT_GT(leftmostInk(italic, box.top + 1), leftmostInk(italic, box.bottom - 2) + 3);
    RECT upright = regular.ink();
    EXPECT_EQ(leftmostInk(regular, upright.top + 1), leftmostInk(regular, upright.bottom - 2));
    // Anti-aliased text has edge pixels between the colours; monochrome text has none.
    auto greys = [](const TextCanvas& canvas) {
        int count = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                count += canvas.at(x, y) != 0xFFFF && canvas.at(x, y) != 0x0000;
            }
        }
        return count;
    };
    EXPECT_GT(greys(regular), 0);
    EXPECT_EQ(greys(mono), 0);
    EXPECT_GT(mono.inkCount(), 0);
}

TEST(Text, BlendsInTheTextColourAndFillsBehindWhenOpaque) {
    TestDevice device;
    TextCanvas transparent(120, 40, logFont(u"DejaVu Sans", -30));
    SetTextColor(transparent.hdc(), RGB(255, 0, 0));
    draw(transparent, u"H", {0, 0, 120, 40}, DT_SINGLELINE);
    int full = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            uint32_t pixel = transparent.at(x, y);
            full += pixel == 0xF800;
            // Between white and red: red stays full, green and blue fall together.
            ASSERT_EQ(pixel >> 11, 31u) << x << "," << y;
            // Green has six bits and blue five, so green loses its lowest bit before the
            // comparison. A half blend such as 0xFC10 has green 32 and blue 16, and 32 >> 1 is 16.
            ASSERT_EQ((pixel >> 5 & 0x3F) >> 1, pixel & 0x1F) << x << "," << y;
        }
    }
    EXPECT_GT(full, 40) << "the stems of H are solid text colour";

    TextCanvas opaque(120, 40, logFont(u"DejaVu Sans", -30));
    SetBkMode(opaque.hdc(), OPAQUE);
    SetBkColor(opaque.hdc(), RGB(0, 0, 255));
    draw(opaque, u"H", {10, 2, 120, 40}, DT_SINGLELINE);
    SIZE cell = opaque.extent(u"H");
    // ink() counts whatever is not white, so the blue background belongs to it and the box is the
    // text cell, moved to the rectangle's corner at (10, 2).
    EXPECT_EQ(opaque.ink(), (RECT{10, 2, 10 + cell.cx, 2 + cell.cy})) << "the whole cell is filled";
    EXPECT_EQ(opaque.at(10, 2), 0x001Fu);
}

TEST(Text, CalcRectWrapsASentenceWithinTheWidthAndReportsItsLines) {
    TestDevice device;
    TextCanvas canvas(300, 300, logFont(u"DejaVu Sans", -24));
    const std::vector<std::u16string> words = {u"Slide", u"to",     u"turn",  u"off",
                                               u"the",   u"device", u"right", u"now"};
    std::u16string sentence;
    for (const auto& word : words) {
        sentence += (sentence.empty() ? u"" : u" ") + word;
    }
    const LONG lineHeight = canvas.extent(u"x").cy;
    // Among the widths, two that a line fits exactly: it stays whole.
    const LONG exact = canvas.extent(u"Slide to").cx,
               exactLonger = canvas.extent(u"turn off the").cx;
    // The last width is one pixel short of a phrase that fits the width before it, which catches a
    // comparison that is off by one.
    for (LONG width : {60, 120, 150, 200, 1000, exact, exactLonger, exactLonger - 1}) {
        // The lines a greedy wrap at spaces gives, measured word by word.
        std::vector<std::u16string> lines;
        for (const auto& word : words) {
            std::u16string joined = lines.empty() ? word : lines.back() + u" " + word;
            // A word joins the line if the line, a space and the word fit, an exact fit included.
            // Otherwise it starts a new line whatever its own width, so a word too wide for the
            // rectangle stays whole and sticks out.
            if (!lines.empty() && canvas.extent(joined).cx <= width) {
                lines.back() = joined;
            } else {
                lines.push_back(word);
            }
        }
        LONG widest = 0;
        for (const auto& line : lines) {
            widest = std::max(widest, canvas.extent(line).cx);
        }
        // The bottom of 8 is a mere starting value: DT_CALCRECT keeps left and top, moves bottom
        // to the text's height and sets right to the widest line, which may be narrower or wider
        // than asked.
        RECT rect{5, 7, 5 + width, 8};
        int height =
            DrawTextW(canvas.hdc(), sentence.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK);
        EXPECT_EQ(height, int(lines.size()) * lineHeight) << "width " << width;
        EXPECT_EQ(rect, (RECT{5, 7, 5 + widest, 7 + height})) << "width " << width;
        // A line is wider than the limit only when it is a single long word, so the widest word
        // bounds the result.
        EXPECT_LE(widest, std::max(width, canvas.extent(u"device").cx)) << "width " << width;
    }
    EXPECT_EQ(canvas.inkCount(), 0) << "measuring draws nothing";
}

TEST(Text, LineBreaksAndSingleLines) {
    TestDevice device;
    TextCanvas canvas(300, 300, logFont(u"DejaVu Sans", -20));
    const LONG lineHeight = canvas.extent(u"x").cy;
    // A carriage return with a line feed is one break, a lone carriage return is also one, and an
    // empty line counts. DT_SINGLELINE drops the breaks without putting spaces in their place. A
    // single ampersand takes no width and a double one shows as one, unless DT_NOPREFIX is given.
    struct Case {
        std::u16string text;
        UINT format;
        int lines;
        std::u16string widest;
    } cases[] = {
        {u"ab\r\ncdef\ng", 0, 3, u"cdef"},
        {u"ab\r\ncdef\ng", DT_SINGLELINE, 1, u"abcdefg"},
        {u"ab\rcd", 0, 2, u"ab"},
        {u"one\n\nthree", 0, 3, u"three"},
        {u"unbreakablewordhere and", DT_WORDBREAK, 2, u"unbreakablewordhere"},
        {u"&Cancel", 0, 1, u"Cancel"},
        {u"&&", 0, 1, u"&"},
        {u"&Cancel", DT_NOPREFIX, 1, u"&Cancel"},
    };
    for (const Case& c : cases) {
        // The width of 40 matters to the DT_WORDBREAK row alone; without that flag lines are not
        // wrapped, and right is replaced by the measured width.
        RECT rect{0, 0, 40, 0};
        int height = DrawTextW(canvas.hdc(), c.text.c_str(), -1, &rect, c.format | DT_CALCRECT);
        std::string name(c.text.begin(), c.text.end());
        EXPECT_EQ(height, c.lines * lineHeight) << name;
        EXPECT_EQ(rect.right, canvas.extent(c.widest).cx) << name;
    }
    // A given length stops the text there.
    RECT rect{0, 0, 300, 0};
    // The three characters end before the line break, so one line is measured where the whole
    // string would give two.
    DrawTextW(canvas.hdc(), u"abc\ndef", 3, &rect, DT_CALCRECT);
    EXPECT_EQ(rect.bottom, lineHeight);
}

TEST(Text, AlignmentPlacesTheLineInItsRectangle) {
    TestDevice device;
    const std::u16string title = u"Haltora...";
    const RECT rect{20, 10, 460, 90};
    TextCanvas reference(480, 100, logFont(u"DejaVu Sans", -24));
    draw(reference, title, {0, 0, 480, 100}, DT_SINGLELINE);
    // The ink of the text drawn at the origin, moved by dx and dy, is what each aligned drawing
    // must show, so side bearings and the space above the letters need no separate sums.
    RECT inkAtOrigin = reference.ink();
    SIZE size = reference.extent(title);
    struct Case {
        UINT format;
        int dx, dy; // where the text's cell goes
        // The height returned runs from the top of the rectangle to the bottom of the text. With a
        // cell 28 high in the 80 available, centring gives 26 + 28 = 54, and bottom alignment
        // gives the full 80.
        int returned;
    } cases[] = {
        {DT_SINGLELINE | DT_VCENTER | DT_CENTER, 20 + (440 - size.cx) / 2, 10 + (80 - size.cy) / 2,
         (80 - size.cy) / 2 + size.cy},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 460 - size.cx, 90 - size.cy, 80},
        {DT_SINGLELINE, 20, 10, size.cy},
        {DT_CENTER, 20 + (440 - size.cx) / 2, 10, size.cy},
        {DT_VCENTER | DT_RIGHT, 460 - size.cx, 10, size.cy}, // several lines: no vertical placing
    };
    for (const Case& c : cases) {
        TextCanvas canvas(480, 100, logFont(u"DejaVu Sans", -24));
        EXPECT_EQ(draw(canvas, title, rect, c.format), c.returned) << std::hex << c.format;
        EXPECT_EQ(canvas.ink(), shifted(inkAtOrigin, c.dx, c.dy)) << std::hex << c.format;
    }
}

TEST(Text, ClipsToTheRectangleUnlessTold) {
    TestDevice device;
    TextCanvas clipped(200, 60, logFont(u"DejaVu Sans", -30));
    TextCanvas unclipped(200, 60, logFont(u"DejaVu Sans", -30));
    const RECT rect{10, 10, 40, 25};
    draw(clipped, u"Wide text", rect, DT_SINGLELINE);
    draw(unclipped, u"Wide text", rect, DT_SINGLELINE | DT_NOCLIP);
    RECT ink = clipped.ink();
    // A canvas left blank would fail here, since its ink box starts at 0, so this also shows that
    // something was drawn.
    EXPECT_GE(ink.left, rect.left);
    EXPECT_GE(ink.top, rect.top);
    EXPECT_LE(ink.right, rect.right);
    EXPECT_LE(ink.bottom, rect.bottom);
    // Without clipping the same text crosses the right and bottom edges, which proves that the
    // limits above came from clipping and not from short text.
    EXPECT_GT(unclipped.ink().right, rect.right);
    EXPECT_GT(unclipped.ink().bottom, rect.bottom);
}

TEST(Text, MnemonicPrefixUnderlinesItsLetter) {
    TestDevice device;
    TextCanvas plain(200, 50, logFont(u"DejaVu Sans", -24));
    TextCanvas marked(200, 50, logFont(u"DejaVu Sans", -24));
    draw(plain, u"Cancel", {0, 0, 200, 50}, DT_SINGLELINE);
    draw(marked, u"&Cancel", {0, 0, 200, 50}, DT_SINGLELINE);
    RECT letters = plain.ink();
    ASSERT_GT(marked.ink().bottom, letters.bottom) << "the underline lies below the letters";
    // Above it the two are the same; below the letters, ink lies under the C alone.
    LONG firstAdvance = plain.extent(u"C").cx;
    // The advance of the C marks where the next letter starts; from this column on, nothing may be
    // drawn below the letters.
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (y < letters.bottom) {
                ASSERT_EQ(marked.at(x, y), plain.at(x, y)) << x << "," << y;
            } else if (x >= firstAdvance) {
                ASSERT_EQ(marked.at(x, y), 0xFFFFu) << x << "," << y;
            }
        }
    }
}

TEST(Text, BadArgumentsAreRefused) {
    TestDevice device;
    TextCanvas canvas(10, 10, logFont(u"DejaVu Sans", -12));
    RECT rect{0, 0, 10, 10};
    SIZE size{};
    EXPECT_EQ(DrawTextW(canvas.hdc(), nullptr, -1, &rect, 0), 0);
    EXPECT_EQ(DrawTextW(canvas.hdc(), u"x", -1, nullptr, 0), 0);
    // For DrawTextW, -1 means text that ends at its null, and -2 is refused. GetTextExtentPoint32W
    // has no such meaning for -1 and refuses it below.
    EXPECT_EQ(DrawTextW(canvas.hdc(), u"x", -2, &rect, 0), 0);
    // A live handle of the wrong kind is refused just as a missing argument is.
    EXPECT_EQ(DrawTextW(reinterpret_cast<HDC>(canvas.font), u"x", -1, &rect, 0), 0);
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.hdc(), u"x", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.hdc(), u"x", 1, nullptr));
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    EXPECT_EQ(canvas.inkCount(), 0);
}
