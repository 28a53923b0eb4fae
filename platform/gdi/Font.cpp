/*
 * Holds a copy of the request and calls sizedFace until it yields a face, which is then kept.
 */
#include "Font.h"

#include "SizedFace.h"

namespace wince::gdi {

Font::Font(const LOGFONTW& logFont) : GdiObject(OBJ_FONT), logFont_(logFont) {
    // The caller's name may fill the array without a terminator.
    logFont_.lfFaceName[LF_FACESIZE - 1] = 0;
}

Font::~Font() = default;

SizedFace* Font::face() {
    if (!face_) {
        face_ = sizedFace(logFont_);
    }
    return face_.get();
}

} // namespace wince::gdi
