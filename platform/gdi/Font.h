// A logical font: what the program asked for. The face that renders it is found on first use.
#pragma once

#include "Objects.h"

#include <memory>

namespace wince::gdi {

class SizedFace;

class Font final : public GdiObject {
public:
    explicit Font(const LOGFONTW& logFont);
    ~Font() override;
    const LOGFONTW& logFont() const { return logFont_; }

    // The face at the asked size; null when no font file can be read at all.
    SizedFace* face();

private:
    LOGFONTW logFont_;
    std::shared_ptr<SizedFace> face_;
};

} // namespace wince::gdi
