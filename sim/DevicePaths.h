// Finds the host file behind a device path such as \Windows\PowerOffWarning.exe: components are
// matched without regard to case; "." and "..", and links that leave the device, are refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace wmsim {

std::optional<std::filesystem::path> findOnDevice(const std::filesystem::path& root,
                                                  std::u16string_view devicePath);

} // namespace wmsim
