// What the stand-ins for Windows CE's own calls were asked, one call a line, so that a desktop
// run shows what a device would have done. The file is the one CECOMPAT_LOG names, else
// cecompat.log in the temporary folder.
#pragma once

// Appends one line made as printf makes it. A log that cannot be written loses the line; the
// caller goes on.
void logCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
