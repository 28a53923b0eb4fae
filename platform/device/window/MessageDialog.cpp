/*
 * Runs a blocking SDL message box whose button ids are positions in the caller's list, so the id
 * SDL hands back is already the answer.
 */
#include "WindowPresenter.h"

namespace wince::device {

int showMessageDialog(SDL_Window* parent, const std::string& caption, const std::string& text,
                      const std::vector<std::string>& buttons, int defaultButton) {
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = int(i) == defaultButton ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        // Only the pointer to the label is stored, so `buttons` must stay unchanged until
        // SDL_ShowMessageBox returns.
        data.push_back({flags, int(i), buttons[i].c_str()});
    }
    SDL_MessageBoxData box{};
    // The platform lays its buttons out in reading order; SDL's default on X11 is reversed.
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = parent;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = int(data.size());
    box.buttons = data.data();
    // Stays -1 unless SDL reports a button.
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        return -1;
    }
    return chosen;
}

} // namespace wince::device
