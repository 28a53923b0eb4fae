#include "Presenter.h"

#include <dlfcn.h>

namespace wince::device {

namespace {

class HeadlessPresenter final : public Presenter {
public:
    bool showsWindow() const override { return false; }
    void present(const Screen&) override {}
    // Returns at once, even when no timeout is given, so a caller cannot count on it to pass time.
    bool waitForInput(std::optional<uint32_t>, InputSink&, const Screen&) override { return false; }
    int askMessageBox(const std::string&, const std::string&, const std::vector<std::string>&,
                      int defaultButton) override {
        return defaultButton;
    }
};

} // namespace

std::unique_ptr<Presenter> createHeadlessPresenter() {
    return std::make_unique<HeadlessPresenter>();
}

std::unique_ptr<Presenter> loadWindowPresenter(const Screen& screen, std::string* error) {
    // The library sits beside libwince.so; find that through our own address.
    Dl_info self{};
    std::string path = windowPresenterLibrary;
    // Falls back to the bare library name, and so to the loader's search path, when our own path
    // is unknown or has no slash.
    if (dladdr(reinterpret_cast<void*>(&loadWindowPresenter), &self) && self.dli_fname) {
        std::string own = self.dli_fname;
        auto slash = own.rfind('/');
        if (slash != std::string::npos) {
            path = own.substr(0, slash + 1) + windowPresenterLibrary;
        }
    }
    // The handle stays open on success, because the presenter's code lives in that library and
    // must outlast the object.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        if (error) {
            *error = dlerror();
        }
        return nullptr;
    }
    auto factory = reinterpret_cast<WindowPresenterFactory>(dlsym(library, windowPresenterSymbol));
    if (!factory) {
        if (error) {
            *error = "the window presenter library has no factory";
        }
        return nullptr;
    }
    return std::unique_ptr<Presenter>(factory(screen, error));
}

} // namespace wince::device
