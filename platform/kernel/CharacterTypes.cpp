// GetStringTypeW: the bidirectional type of each character, from the Unicode character database
// as FriBidi carries it.
#include "Trace.h"
#include "platform/base/Unicode.h"

#include <fribidi.h>

#include <windows.h>

namespace {

WORD bidirectionalType(char32_t character) {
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

// A surrogate pair gives both of its units the type of the character it makes; a lone
// surrogate is not applicable. A length of -1 counts the terminating NUL in; 0 or another
// negative length is refused, as the code page calls refuse them.
BOOL getStringType(DWORD infoType, LPCWSTR source, int sourceLength, LPWORD charTypes) {
    if (!source || !charTypes || sourceLength == 0 || sourceLength < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (infoType != CT_CTYPE2) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    std::u16string_view text = sourceLength == -1
                                   ? std::u16string_view(source, wince::wideView(source).size() + 1)
                                   : std::u16string_view(source, size_t(sourceLength));
    for (size_t i = 0; i < text.size();) {
        size_t next = i;
        std::optional<char32_t> character = wince::decodeUtf16(text, next);
        WORD type = character ? bidirectionalType(*character) : C2_NOTAPPLICABLE;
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
    return wince::trace::traced(wince::trace::Channel::nls, __func__,
                                getStringType(infoType, source, sourceLength, charTypes), infoType,
                                static_cast<const void*>(source), sourceLength, charTypes);
}
