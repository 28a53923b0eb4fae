/*
 * Turns traced calls into lines on standard error. The environment setting is parsed once into a
 * bit mask, which the header's templates test before any text is made. The describe overloads each
 * append one value to a growing string, and emit puts the channel, call, arguments, result and
 * last error around it.
 */
#include "Trace.h"

#include "platform/base/Unicode.h"

#include <objbase.h>
#include <windows.h>

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace wince::trace {

namespace {

// Strings longer than this are cut in a trace line.
constexpr size_t longestString = 200;
// Pointer values below this stand for numbers (resource and atom identifiers), not strings.
constexpr uintptr_t firstStringAddress = 0x10000;

struct Name {
    std::string_view name;
    unsigned channels;
};
constexpr Name channelNames[] = {
    {"reg", unsigned(Channel::reg)},
    {"file", unsigned(Channel::file)},
    {"gdi", unsigned(Channel::gdi)},
    {"msg", unsigned(Channel::msg)},
    {"win", unsigned(Channel::win)},
    {"shell", unsigned(Channel::shell)},
    {"module", unsigned(Channel::module)},
    {"sync", unsigned(Channel::sync)},
    {"nls", unsigned(Channel::nls)},
    {"heap", unsigned(Channel::heap)},
    {"power", unsigned(Channel::power)},
    {"ole", unsigned(Channel::ole)},
    {"all", allChannels},
};

// Only an equal mask matches, so a single channel never comes out as "all". The view's data can
// serve as a C string because the names are whole literals, which end in a null.
const char* nameOf(Channel channel) {
    for (const Name& name : channelNames) {
        if (name.channels == unsigned(channel)) {
            return name.name.data();
        }
    }
    return "?";
}

// An item without a sign, or with nothing after it, leaves the mask as it was. Since "all" carries
// the bits of all channels, "-all" clears whatever came before it.
unsigned apply(unsigned channels, std::string_view item) {
    if (item.size() < 2 || (item[0] != '+' && item[0] != '-')) {
        return channels;
    }
    for (const Name& name : channelNames) {
        if (item.substr(1) == name.name) {
            return item[0] == '+' ? channels | name.channels : channels & ~name.channels;
        }
    }
    return channels;
}

// The buffer has to hold the longest text passed here: the last error part takes up to 25
// characters, a 64-bit decimal up to 20.
void appendFormatted(std::string& out, const char* format, auto value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

} // namespace

// "+reg,+file,-reg" goes from 0 to 1, then 3, then 2, leaving only the file channel on.
unsigned parseChannels(const char* setting) {
    unsigned channels = 0;
    std::string_view rest = setting ? setting : "";
    while (!rest.empty()) {
        // Without a comma, find gives npos, which is cut to the length so that the last item takes
        // all that remains; the second limit keeps the removal from going past the end.
        size_t comma = std::min(rest.find(','), rest.size());
        channels = apply(channels, rest.substr(0, comma));
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    return channels;
}

// Until this initializer has run the mask is zero, so calls made by earlier static initializers
// print nothing. An unset variable leaves it zero.
unsigned enabledChannels = parseChannels(std::getenv("WINCE_DEBUG"));

void describe(std::string& out, const char16_t* text) {
    // A null pointer falls in this range too and shows as 0, while a resource identifier of 101
    // shows as 0x65.
    if (reinterpret_cast<uintptr_t>(text) < firstStringAddress) {
        describe(out, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(text)));
        return;
    }
    std::u16string_view view = wideView(text);
    out += '"';
    out += toUtf8(view.substr(0, longestString));
    // The dots stand outside the closing quote, so a cut string differs from one that itself ends
    // in dots.
    out += view.size() > longestString ? "\"..." : "\"";
}

void describeAddress(std::string& out, uintptr_t address) {
    if (!address) {
        out += "NULL";
        return;
    }
    appendFormatted(out, "0x%" PRIxPTR, address);
}

void describe(std::string& out, const RECT* rect) {
    if (!rect) {
        out += "NULL";
        return;
    }
    char text[80];
    std::snprintf(text, sizeof text, "{%d,%d,%d,%d}", int(rect->left), int(rect->top),
                  int(rect->right), int(rect->bottom));
    out += text;
}

void describe(std::string& out, long long value) {
    appendFormatted(out, "%lld", value);
}

void describe(std::string& out, unsigned long long value) {
    // Below 10 both notations share the same digit, so the prefix is left out: 9 stays 9, 10
    // becomes 0xa.
    appendFormatted(out, value < 10 ? "%llu" : "0x%llx", value);
}

void describe(std::string& out, const BLENDFUNCTION& blend) {
    char text[64];
    std::snprintf(text, sizeof text, "{op %u, flags %u, alpha %u, format %u}",
                  unsigned(blend.BlendOp), unsigned(blend.BlendFlags),
                  unsigned(blend.SourceConstantAlpha), unsigned(blend.AlphaFormat));
    out += text;
}

void describe(std::string& out, const POINT& point) {
    char text[32];
    std::snprintf(text, sizeof text, "{%d,%d}", int(point.x), int(point.y));
    out += text;
}

void describe(std::string& out, const GUID& guid) {
    // The text always takes 38 characters, braces and hyphens included, plus the ending null.
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  unsigned(guid.Data1), unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    out += text;
}

// One write per line, so that lines of several threads or processes never mix.
void emit(Channel channel, const char* call, const std::string& arguments,
          const std::string& result) {
    // Taken before the line is built and written, so that neither step can change the value shown.
    DWORD error = GetLastError();
    std::string line = "wince:";
    line += nameOf(channel);
    line += ": ";
    line += call;
    line += '(' + arguments + ") -> " + result;
    appendFormatted(line, " [last error %u]\n", unsigned(error));
    // A failed or short write is not tried again; the line is lost or cut and the traced call
    // carries on.
    ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    (void)written;
}

} // namespace wince::trace
