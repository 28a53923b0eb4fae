/*
 * Turns a Win32 error number into its English message by binary search in a table built into the
 * program. The search relies on the table being in ascending order of code, which is verified
 * during compilation, so a misplaced entry stops the build instead of making lookups miss. The
 * result is a view of a string literal: nothing is allocated, no state changes, and the text stays
 * valid for the life of the program. A number without an entry gives an empty view.
 */
#include "ErrorTexts.h"

#include <winerror.h>

#include <algorithm>
#include <iterator>

namespace wince::kernel {

namespace {

// One row of the table. Both members are usable in constant expressions, which lets the whole
// table be constexpr and its order be checked at compile time.
struct ErrorText {
    // The search key. It is unsigned, and the table's order is by this value, not by the name of
    // the constant.
    uint32_t code;
    // Refers to a literal and owns nothing, so copying it out of the table is cheap and leaves no
    // lifetime to manage.
    std::u16string_view text;
};

// Sorted by code. Every ERROR_* of winerror.h has its text here; a test holds the two together.
constexpr ErrorText errorTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, u"Incorrect function."},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY,
     u"Not enough memory resources are available to process this command."},
    {ERROR_INVALID_DATA, u"The data is invalid."},
    {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation."},
    {ERROR_NO_MORE_FILES, u"There are no more files."},
    {ERROR_WRITE_PROTECT, u"The media is write protected."},
    {ERROR_SEEK, u"The drive cannot locate a specific area or track on the disk."},
    {ERROR_WRITE_FAULT, u"The system cannot write to the specified device."},
    {ERROR_READ_FAULT, u"The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION,
     u"The process cannot access the file because it is being used by another process."},
    {ERROR_HANDLE_EOF, u"Reached the end of the file."},
    {ERROR_HANDLE_DISK_FULL, u"The disk is full."},
    {ERROR_NOT_SUPPORTED, u"The request is not supported."},
    {ERROR_FILE_EXISTS, u"The file exists."},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    {ERROR_DISK_FULL, u"There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, u"This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, u"The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found."},
    {ERROR_NEGATIVE_SEEK,
     u"An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, u"The directory is not empty."},
    {ERROR_BAD_PATHNAME, u"The specified path is invalid."},
    {ERROR_BUSY, u"The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, u"%1 is not a valid Win32 application."},
    {ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long."},
    {ERROR_MORE_DATA, u"More data is available."},
    {ERROR_NO_MORE_ITEMS, u"No more data is available."},
    {ERROR_DIRECTORY, u"The directory name is invalid."},
    {ERROR_NOT_OWNER, u"Attempt to release mutex not owned by caller."},
    {ERROR_MR_MID_NOT_FOUND, u"The system cannot find message text for message number 0x%1 in "
                             u"the message file for %2."},
    {ERROR_INVALID_ADDRESS, u"Attempt to access invalid address."},
    {ERROR_INVALID_FLAGS, u"Invalid flags."},
    {ERROR_BADDB, u"The configuration registry database is corrupt."},
    {ERROR_BADKEY, u"The configuration registry key is invalid."},
    {ERROR_CANTOPEN, u"The configuration registry key could not be opened."},
    {ERROR_CANTREAD, u"The configuration registry key could not be read."},
    {ERROR_CANTWRITE, u"The configuration registry key could not be written."},
    {ERROR_REGISTRY_CORRUPT,
     u"The registry is corrupted. The structure of one of the files containing registry data is "
     u"corrupted, or the system's memory image of the file is corrupted, or the file could not "
     u"be recovered because the alternate copy or log was absent or corrupted."},
    {ERROR_REGISTRY_IO_FAILED,
     u"An I/O operation initiated by the registry failed unrecoverably. The registry could not "
     u"read in, or write out, or flush, one of the files that contain the system's image of the "
     u"registry."},
    {ERROR_KEY_DELETED,
     u"Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_NO_UNICODE_TRANSLATION,
     u"No mapping for the Unicode character exists in the target multi-byte code page."},
    {ERROR_INVALID_WINDOW_HANDLE, u"Invalid window handle."},
    {ERROR_TLW_WITH_WSCHILD, u"Cannot create a top-level child window."},
    {ERROR_CANNOT_FIND_WND_CLASS, u"Cannot find window class."},
    {ERROR_WINDOW_OF_OTHER_THREAD, u"Invalid window; it belongs to other thread."},
    {ERROR_CLASS_ALREADY_EXISTS, u"Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, u"Class does not exist."},
    {ERROR_CLASS_HAS_WINDOWS, u"Class still has open windows."},
    {ERROR_INVALID_INDEX, u"Invalid index."},
    {ERROR_INVALID_THREAD_ID, u"Invalid thread identifier."},
    {ERROR_TIMEOUT, u"This operation returned because the timeout period expired."},
    {ERROR_INVALID_USER_BUFFER,
     u"The supplied user buffer is not valid for the requested operation."},
    {ERROR_RESOURCE_NAME_NOT_FOUND,
     u"The specified resource name cannot be found in the image file."},
    {ERROR_NOT_ENOUGH_QUOTA, u"Not enough quota is available to process this command."},
    {ERROR_INVALID_PIXEL_FORMAT, u"The pixel format is invalid."},
};

// A new entry must go at its numeric place: ERROR_ACCESS_DENIED (5), ERROR_INVALID_HANDLE (6),
// then ERROR_NOT_ENOUGH_MEMORY (8). Putting 8 before 6 would fail here. Evaluating std::is_sorted
// in a constant expression needs C++20.
static_assert(std::is_sorted(std::begin(errorTexts), std::end(errorTexts),
                             [](const ErrorText& a, const ErrorText& b) {
                                 // Being a strict comparison, this accepts two neighbours with the
                                 // same code. The lookup would then return the first of them and
                                 // never reach the second.
                                 return a.code < b.code;
                             }));

} // namespace

// The text comes back exactly as stored, without a line break at the end. Placeholders such as the
// %1 of ERROR_BAD_EXE_FORMAT are not filled in, so that is left to the caller. An empty result
// means an unknown code and not success, as ERROR_SUCCESS has a text of its own.
std::u16string_view errorText(uint32_t code) {
    // Finds the first entry whose code is not below the one asked for, which need not be a match.
    // Asking for 6 lands on ERROR_INVALID_HANDLE; asking for 7, which has no entry, lands on
    // ERROR_NOT_ENOUGH_MEMORY (8). The comparison must follow the same ascending order as the
    // check above.
    auto found =
        std::lower_bound(std::begin(errorTexts), std::end(errorTexts), code,
                         [](const ErrorText& entry, uint32_t c) { return entry.code < c; });
    // The end test has to come first: a code above the last entry yields the end position, which
    // must not be dereferenced. The equality test then turns a near miss, such as 7 landing on 8,
    // into an empty view instead of another error's text.
    return found != std::end(errorTexts) && found->code == code ? found->text
                                                                : std::u16string_view();
}

} // namespace wince::kernel
