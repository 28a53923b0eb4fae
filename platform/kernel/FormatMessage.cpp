// FormatMessageW for the system's own messages.
#include "ErrorTexts.h"
#include "Trace.h"

#include <windows.h>

#include <string>

namespace {

// Modules have no message tables here, so a module and the system together mean the system.
bool fromSystem(DWORD flags) {
    return (flags & FORMAT_MESSAGE_FROM_SYSTEM) && !(flags & FORMAT_MESSAGE_FROM_STRING);
}

// Windows ends each message with a line break; a maximum width other than 0 asks for the text
// without its hard line breaks.
std::u16string messageFor(DWORD code, DWORD flags) {
    std::u16string text(wince::kernel::errorText(code));
    if ((flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == 0) {
        text += u"\r\n";
    }
    return text;
}

DWORD deliverAllocated(const std::u16string& text, LPWSTR buffer, DWORD minimumSize) {
    size_t units = std::max<size_t>(text.size() + 1, minimumSize);
    auto* memory = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, units * sizeof(WCHAR)));
    if (!memory) {
        return 0; // LocalAlloc has set ERROR_NOT_ENOUGH_MEMORY
    }
    text.copy(memory, text.size());
    memory[text.size()] = 0;
    *reinterpret_cast<LPWSTR*>(buffer) = memory;
    return static_cast<DWORD>(text.size());
}

DWORD deliverInto(const std::u16string& text, LPWSTR buffer, DWORD size) {
    if (text.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return static_cast<DWORD>(text.size());
}

// Only the system's messages exist here: there are no message tables in modules, and inserts
// (%1) are left in the text as if FORMAT_MESSAGE_IGNORE_INSERTS were always given.
DWORD formatMessage(DWORD flags, DWORD messageId, LPWSTR buffer, DWORD size) {
    if (!fromSystem(flags) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (wince::kernel::errorText(messageId).empty()) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    std::u16string text = messageFor(messageId, flags);
    return (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) ? deliverAllocated(text, buffer, size)
                                                    : deliverInto(text, buffer, size);
}

} // namespace

extern "C" DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId,
                                       DWORD languageId, LPWSTR buffer, DWORD size,
                                       va_list* arguments) {
    return wince::trace::traced(wince::trace::Channel::nls, __func__,
                                formatMessage(flags, messageId, buffer, size), flags, source,
                                messageId, languageId, buffer, size, arguments);
}
