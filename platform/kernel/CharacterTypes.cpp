// GetStringTypeW: each character's kind (CT_CTYPE1), bidirectional type (CT_CTYPE2) and what text
// processing needs of it (CT_CTYPE3), from the Unicode character database as FriBidi and
// HarfBuzz carry it.
#include "Trace.h"
#include "platform/base/Unicode.h"

#include <fribidi.h>
#include <hb.h>

#include <windows.h>

namespace {

// The default function table belongs to HarfBuzz and is shared, so there is nothing to release.
hb_unicode_general_category_t categoryOf(char32_t character) {
    return hb_unicode_general_category(hb_unicode_funcs_get_default(), hb_codepoint_t(character));
}

hb_script_t scriptOf(char32_t character) {
    return hb_unicode_script(hb_unicode_funcs_get_default(), hb_codepoint_t(character));
}

// Letter numbers, such as Roman numeral characters, are not letters here; textProcessingType adds
// the Han ones itself.
bool isLetter(hb_unicode_general_category_t category) {
    switch (category) {
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
        return true;
    default:
        return false;
    }
}

bool isSymbol(hb_unicode_general_category_t category) {
    switch (category) {
    case HB_UNICODE_GENERAL_CATEGORY_MATH_SYMBOL:
    case HB_UNICODE_GENERAL_CATEGORY_CURRENCY_SYMBOL:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_SYMBOL:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_SYMBOL:
        return true;
    default:
        return false;
    }
}

bool isPunctuation(hb_unicode_general_category_t category) {
    switch (category) {
    case HB_UNICODE_GENERAL_CATEGORY_CONNECT_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_DASH_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_PUNCTUATION:
        return true;
    default:
        return false;
    }
}

// Both ends are included.
bool within(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// The hexadecimal digits, in ASCII and in their full-width forms.
bool isHexDigit(char32_t c) {
    return within(c, u'0', u'9') || within(c, u'A', u'F') || within(c, u'a', u'f') ||
           within(c, 0xFF10, 0xFF19) || within(c, 0xFF21, 0xFF26) || within(c, 0xFF41, 0xFF46);
}

// Symbols count as punctuation, as in the C library's classes; tab is the one blank control.
WORD characterType(char32_t c) {
    hb_unicode_general_category_t category = categoryOf(c);
    // The hex bit is worked out first and joined to the class below: 'A' gives 0x80 | 0x01 | 0x100
    // = 0x181, '7' gives 0x84 and 'g' just 0x102. The branches that leave it out can do so because
    // every hex digit is an upper-case letter, a lower-case letter or a decimal digit.
    WORD type = isHexDigit(c) ? C1_XDIGIT : 0;
    switch (category) {
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    // Titlecase letters, such as U+01C5, have no class of their own and count as upper case.
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
        return type | C1_UPPER | C1_ALPHA;
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
        return type | C1_LOWER | C1_ALPHA;
    case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
        return type | C1_DIGIT;
    case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
        // The no-break space U+00A0 is in this category too, so it counts as space and blank like
        // U+0020.
        return C1_SPACE | C1_BLANK;
    case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
        return C1_SPACE;
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
        if (c == u'\t') {
            return C1_CNTRL | C1_SPACE | C1_BLANK;
        }
        // Line feed to carriage return (0x0A to 0x0D) and next line (0x85) are white space as well
        // as controls; other controls, NUL among them, are controls only.
        return (c >= u'\n' && c <= u'\r') || c == 0x85 ? C1_CNTRL | C1_SPACE : C1_CNTRL;
    default:
        break;
    }
    if (isLetter(category)) {
        // Upper, lower and titlecase letters have returned by now. What remains is letters without
        // case, such as ideographs, Hebrew letters and modifier letters.
        return C1_ALPHA;
    }
    // Marks, letter numbers, format characters and unassigned code points end here with 0, a valid
    // answer and not an error.
    return isPunctuation(category) || isSymbol(category) ? C1_PUNCT : 0;
}

WORD widthType(char32_t c) {
    // The ranges of the two widths do not overlap, so a character gets at most one of them. ASCII
    // controls, and characters outside these blocks, get neither.
    if (within(c, 0x20, 0x7E) || within(c, 0xFF61, 0xFFDC) || within(c, 0xFFE8, 0xFFEE)) {
        return C3_HALFWIDTH;
    }
    if (c == 0x3000 || within(c, 0xFF01, 0xFF60) || within(c, 0xFFE0, 0xFFE6)) {
        return C3_FULLWIDTH;
    }
    return 0;
}

WORD textProcessingType(char32_t c) {
    hb_unicode_general_category_t category = categoryOf(c);
    hb_script_t script = scriptOf(c);
    // From here on bits are only added, so the width survives whatever the category and script
    // contribute.
    WORD type = widthType(c);
    bool combiningDiacritic = within(c, 0x0300, 0x036F);
    switch (category) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        // The diacritic bit depends on the block, not on the category alone: U+0301 gets
        // C3_NONSPACING | C3_DIACRITIC, while the Arabic mark U+064B gets only C3_NONSPACING.
        type |= C3_NONSPACING | (combiningDiacritic ? C3_DIACRITIC : 0);
        break;
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        type |= C3_VOWELMARK;
        break;
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_SYMBOL:
        // '^' ends up as 0x40 | 0x08 | 0x02 = 0x4A: half-width, symbol and diacritic. The symbol
        // test below sets C3_SYMBOL a second time, which changes nothing.
        type |= C3_SYMBOL | C3_DIACRITIC;
        break;
    default:
        break;
    }
    if (isSymbol(category)) {
        type |= C3_SYMBOL;
    }
    if (isLetter(category)) {
        type |= C3_ALPHA;
    }
    // Script bits add to the letter and width bits: U+30A2 gives 0x8000 | 0x10 = 0x8010, and its
    // half-width form U+FF71 gives 0x8050. A character that several scripts share, such as the
    // prolonged sound mark U+30FC, has the common script and gets no kana bit.
    if (script == HB_SCRIPT_KATAKANA) {
        type |= C3_KATAKANA;
    } else if (script == HB_SCRIPT_HIRAGANA) {
        type |= C3_HIRAGANA;
    } else if (script == HB_SCRIPT_HAN && (category == HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER ||
                                           category == HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER)) {
        // An ordinary ideograph has C3_ALPHA already from the letter test. Setting it here matters
        // for Han letter numbers such as U+3007, which thus also come to 0x8100.
        type |= C3_IDEOGRAPH | C3_ALPHA;
    }
    // U+0640 is the Arabic tatweel, which stretches a word. It is a modifier letter, so the result
    // is 0x8200 with C3_ALPHA.
    if (c == 0x0640) {
        type |= C3_KASHIDA;
    }
    return type;
}

WORD bidirectionalType(char32_t character) {
    // FriBidi tells Arabic letters (AL) from other right-to-left ones (RTL), but CT_CTYPE2 has one
    // type for both, so Hebrew U+05D0 and Arabic U+0627 both give C2_RIGHTTOLEFT.
    switch (fribidi_get_bidi_type(FriBidiChar(character))) {
    case FRIBIDI_TYPE_LTR:
        return C2_LEFTTORIGHT;
    case FRIBIDI_TYPE_RTL:
    case FRIBIDI_TYPE_AL:
        return C2_RIGHTTOLEFT;
    case FRIBIDI_TYPE_EN:
        return C2_EUROPENUMBER;
    case FRIBIDI_TYPE_ES:
        return C2_EUROPESEPARATOR;
    case FRIBIDI_TYPE_ET:
        return C2_EUROPETERMINATOR;
    case FRIBIDI_TYPE_AN:
        return C2_ARABICNUMBER;
    case FRIBIDI_TYPE_CS:
        return C2_COMMONSEPARATOR;
    case FRIBIDI_TYPE_BS:
        return C2_BLOCKSEPARATOR;
    case FRIBIDI_TYPE_SS:
        return C2_SEGMENTSEPARATOR;
    case FRIBIDI_TYPE_WS:
        return C2_WHITESPACE;
    case FRIBIDI_TYPE_ON:
        return C2_OTHERNEUTRAL;
    default:
        return C2_NOTAPPLICABLE; // marks, controls and the explicit embeddings
    }
}

using Classifier = WORD (*)(char32_t);

// The match is exact, so kinds cannot be combined: CT_CTYPE1 | CT_CTYPE2 is 3, finds no classifier
// and ends in ERROR_INVALID_FLAGS.
Classifier classifierFor(DWORD infoType) {
    switch (infoType) {
    case CT_CTYPE1:
        return characterType;
    case CT_CTYPE2:
        return bidirectionalType;
    case CT_CTYPE3:
        return textProcessingType;
    default:
        return nullptr;
    }
}

// A surrogate pair gives both of its units the type of the character it makes; a lone
// surrogate has none. A length of -1 counts the terminating NUL in; 0 or another negative
// length is refused, as the code page calls refuse them, and so is an answer written over its
// own question.
BOOL getStringType(DWORD infoType, LPCWSTR source, int sourceLength, LPWORD charTypes) {
    // Every refusal happens before the first write, so charTypes is untouched when the call fails.
    // Bad pointers and lengths are reported ahead of a bad infoType.
    if (!source || !charTypes || sourceLength == 0 || sourceLength < -1 ||
        static_cast<const void*>(source) == static_cast<const void*>(charTypes)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Classifier classify = classifierFor(infoType);
    if (!classify) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    // With -1, "ab" becomes three units, the last being the NUL, and charTypes needs room for
    // three WORDs. With an explicit length the text may hold NULs inside, and they are classified
    // like other characters.
    std::u16string_view text = sourceLength == -1
                                   ? std::u16string_view(source, wince::wideView(source).size() + 1)
                                   : std::u16string_view(source, size_t(sourceLength));
    // The loop has no step of its own: decodeUtf16 moves next past the units it used, and must do
    // so even when it yields no character, or the loop would not end. For "a" and a surrogate
    // pair, i goes 0, 1, 3, and the second pass fills charTypes[1] and charTypes[2].
    for (size_t i = 0; i < text.size();) {
        size_t next = i;
        std::optional<char32_t> character = wince::decodeUtf16(text, next);
        WORD type = character ? classify(*character) : 0;
        for (size_t unit = i; unit < next; ++unit) {
            charTypes[unit] = type;
        }
        i = next;
    }
    return TRUE;
}

} // namespace

// The text has a length, so need not end: it is shown as an address.
extern "C" BOOL WINAPI GetStringTypeW(DWORD infoType, LPCWSTR source, int sourceLength,
                                      LPWORD charTypes) {
    // getStringType runs while the arguments are being evaluated, so charTypes is already filled
    // when traced is entered with the result.
    return wince::trace::traced(wince::trace::Channel::nls, __func__,
                                getStringType(infoType, source, sourceLength, charTypes), infoType,
                                static_cast<const void*>(source), sourceLength, charTypes);
}
