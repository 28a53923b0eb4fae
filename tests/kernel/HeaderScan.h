// Reads names out of the layer's public headers, so that tests can hold the implementation to
// everything the headers promise.
#pragma once

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace header_scan {

inline std::string textOf(const std::string& header) {
    std::ifstream in(std::string(HALTORA_SOURCE_DIR "/platform/include/") + header);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool isIdentifier(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Every "#define ERROR_NAME 123L" with its value.
inline std::vector<std::pair<std::string, unsigned long>> errorCodes(const std::string& header) {
    std::vector<std::pair<std::string, unsigned long>> codes;
    std::istringstream lines(textOf(header));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string define, name, value;
        words >> define >> name >> value;
        if (define == "#define" && name.rfind("ERROR_", 0) == 0 && !value.empty() &&
            std::isdigit(static_cast<unsigned char>(value[0]))) {
            codes.emplace_back(name, std::stoul(value));
        }
    }
    return codes;
}

// The name after each "WINAPI " that a '(' follows.
inline std::vector<std::string> functions(const std::string& header) {
    std::vector<std::string> names;
    std::string text = textOf(header);
    for (size_t at = text.find("WINAPI "); at != std::string::npos;
         at = text.find("WINAPI ", at + 1)) {
        size_t start = at + 7, end = start;
        while (end < text.size() && isIdentifier(text[end]))
            ++end;
        if (end > start && end < text.size() && text[end] == '(') {
            names.push_back(text.substr(start, end - start));
        }
    }
    return names;
}

} // namespace header_scan
