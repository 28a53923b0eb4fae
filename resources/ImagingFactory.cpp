// This unit defines the Imaging component's identifiers for the whole program, so <initguid.h>
// comes before any header that declares them.
#include <initguid.h>

#include "resources/ImagingFactory.h"

#include "shell/Errors.h"
#include "shell/ToolkitState.h"

#include <imaging.h>

IImagingFactory* imagingFactory() {
    if (toolkit.imagingFactory != nullptr) {
        return toolkit.imagingFactory;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    void* factory = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IImagingFactory, &factory);
    if (FAILED(hr) || factory == nullptr) {
        showError(TEXT("The imaging component is not available."),
                  TEXT("CoCreateInstance(CLSID_ImagingFactory)"), true);
    }
    toolkit.imagingFactory = static_cast<IImagingFactory*>(factory);
    return toolkit.imagingFactory;
}
