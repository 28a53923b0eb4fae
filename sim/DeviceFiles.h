// Files on the device through the platform's own file calls, so that paths behave as on the
// device: names match without regard to case and nothing outside the device is reached.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace wmsim {

// Each returns false with the reason (the platform's error text) in `error`.
bool readDeviceFile(std::u16string_view path, std::string& bytes, std::string* error);
// Creates or replaces the file, and flushes it to storage.
bool writeDeviceFile(std::u16string_view path, std::string_view bytes, std::string* error);
bool deleteDeviceFile(std::u16string_view path, std::string* error);

bool deviceFileExists(std::u16string_view path);
bool deviceFolderExists(std::u16string_view path);

// The host file behind an existing device path.
bool hostFileOf(std::u16string_view path, std::filesystem::path& host, std::string* error);

// "\a\b" + "c" = "\a\b\c".
std::u16string joinDevicePath(std::u16string_view folder, std::u16string_view name);

} // namespace wmsim
