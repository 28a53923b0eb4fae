// Read-only views of whole files: what they show, what they refuse, and that the file stays
// open and unchanged by this process while a view lives.
#include "FileFixture.h"

#include "platform/kernel/FileView.h"

#include <string_view>

using wince::kernel::FileView;

using FileViews = FileTest;

TEST_F(FileViews, ShowTheFileAndHoldItOpenAfterItsHandleCloses) {
    device.writeFile(u"\\Windows\\face.ttf", "font bytes");
    HANDLE file = open(u"\\Windows\\face.ttf", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The view is made from the handle but does not depend on it afterwards: the handle is closed
    // before the contents are looked at.
    auto view = FileView::ofFile(file);
    CloseHandle(file);
    ASSERT_TRUE(view);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(view->data()), view->size()),
              "font bytes");

    // With the handle closed, only the view can cause this refusal. It acts like an open reader
    // that shares reading: deleting and opening for writing fail, while another reader gets in.
    EXPECT_FALSE(DeleteFileW(u"\\Windows\\face.ttf"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(open(u"\\Windows\\face.ttf", GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ),
              INVALID_HANDLE_VALUE);
    HANDLE reader = open(u"\\Windows\\face.ttf", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE) << "others may still read it";
    CloseHandle(reader);

    // Destroying the view ends its hold on the file, so the delete refused above now succeeds.
    view.reset();
    EXPECT_TRUE(DeleteFileW(u"\\Windows\\face.ttf")) << "the file is free once the view is gone";
}

TEST_F(FileViews, NeedAReadableFileWithSomethingInIt) {
    device.writeFile(u"\\empty.bin", "");
    device.writeFile(u"\\full.bin", "x");
    HANDLE empty = open(u"\\empty.bin", GENERIC_READ, OPEN_EXISTING);
    HANDLE writeOnly = open(u"\\full.bin", GENERIC_WRITE, OPEN_EXISTING);
    // An empty file has no bytes to show and gives ERROR_HANDLE_EOF. A handle without read access
    // is reported as an invalid handle, the same as no handle at all.
    struct Case {
        const char* what;
        HANDLE handle;
        DWORD error;
    } cases[] = {
        {"an empty file", empty, ERROR_HANDLE_EOF},
        {"a file opened only for writing", writeOnly, ERROR_INVALID_HANDLE},
        {"no handle", INVALID_HANDLE_VALUE, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        // Cleared for each row so that the code read below comes from ofFile.
        SetLastError(0);
        EXPECT_FALSE(FileView::ofFile(c.handle)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    CloseHandle(empty);
    CloseHandle(writeOnly);
}
