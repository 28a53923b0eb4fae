#include "Font.h"

namespace wince::gdi {

Font::Font(const LOGFONTW& logFont) : GdiObject(OBJ_FONT), logFont_(logFont) {
    logFont_.lfFaceName[LF_FACESIZE - 1] = 0;
}

Font::~Font() = default;

} // namespace wince::gdi
