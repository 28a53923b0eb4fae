/*
 * Classifies the whole text in one GetStringTypeW call and scans the types in order; an empty
 * text, a failed call or only neutral characters give 0.
 */
#include "widgets/ReadingOrder.h"

#include <vector>

UINT readingOrder(const WideString& text) {
    if (text.empty()) {
        return 0;
    }
    std::vector<WORD> types(text.size());
    if (!GetStringTypeW(CT_CTYPE2, text.c_str(), static_cast<int>(text.size()), types.data())) {
        return 0;
    }
    for (WORD type : types) {
        if (type == C2_LEFTTORIGHT) {
            return 0;
        }
        if (type == C2_RIGHTTOLEFT) {
            return DT_RTLREADING;
        }
    }
    return 0;
}
