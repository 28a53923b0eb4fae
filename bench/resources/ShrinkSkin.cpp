// A device program that does the one-time shrink of the skin and nothing else: each of the 21
// skin files in the folder its command line names is halved and written back as the start of a
// small-screen device does it (rescaleImageFile at scale factor 0.5).
#include "resources/ImageFiles.h"
#include "resources/SkinPaths.h"
#include "shell/ToolkitState.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    toolkit.scaleFactor = 0.5;
    WideString folder = WideString(commandLine) + TEXT("\\");
    for (const SkinFile& file : skinFiles) {
        rescaleImageFile(folder + file.fileName);
    }
    return 0;
}
