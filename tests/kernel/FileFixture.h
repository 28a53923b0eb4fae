// A test device with helpers for the file tests: opening through the platform, and looking at
// the host folders behind it.
#pragma once

#include "platform/device/TestDevice.h"
#include "platform/base/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

class FileTest : public ::testing::Test {
protected:
    HANDLE open(LPCWSTR path, DWORD access, DWORD creation, DWORD share = 0,
                DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
        return CreateFileW(path, access, share, nullptr, creation, attributes, nullptr);
    }

    // Everything read from the handle's position to the end.
    static std::string readRest(HANDLE file) {
        std::string text;
        char buffer[256];
        DWORD n = 0;
        while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) {
            text.append(buffer, n);
        }
        return text;
    }

    static bool write(HANDLE file, std::string_view bytes) {
        DWORD written = 0;
        return WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
               written == bytes.size();
    }

    // A folder beside the device root: outside it, removed with the device.
    std::filesystem::path outside() {
        auto folder = device.root().parent_path() / "outside";
        std::filesystem::create_directories(folder);
        return folder;
    }

    static size_t entriesIn(const std::filesystem::path& folder) {
        size_t count = 0;
        for (auto it = std::filesystem::directory_iterator(folder);
             it != std::filesystem::directory_iterator(); ++it) {
            ++count;
        }
        return count;
    }

    wince::test::TestDevice device;
};
