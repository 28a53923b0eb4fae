// The file calls held against their documentation, case by case, sharing between processes
// included.
#include "FileFixture.h"
#include "tests/support/Conformance.h"

#include <sys/wait.h>
#include <unistd.h>

using conformance::Case;

namespace {

// Windows CE has no FILE_SHARE_DELETE; the desktop's value, for the case that shows it.
constexpr DWORD desktopShareDelete = 0x00000004;

// Another process of the device that holds a file open through CreateFileW until it is let go.
class HolderProcess {
public:
    // Both pipes exist before the fork, so parent and child share them. The child opens the file,
    // writes one byte to ready_ ('1' for an open handle, '0' for a refusal), then blocks on
    // release_. The parent waits for that byte, so once the constructor returns after a successful
    // fork the child has already tried its open, and a test can go straight on to its own calls.
    HolderProcess(LPCWSTR path, DWORD access, DWORD shareMode) {
        if (pipe(ready_) != 0 || pipe(release_) != 0) {
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            // The child must drop its own copy of the write end. While it stayed open, closing the
            // parent's end would not bring the end of file that the read below waits for.
            close(release_[1]);
            HANDLE file = CreateFileW(path, access, shareMode, nullptr, OPEN_EXISTING, 0, nullptr);
            char opened = file != INVALID_HANDLE_VALUE ? '1' : '0';
            char go;
            bool told = write(ready_[1], &opened, 1) == 1;
            // Nothing is ever written to release_. The read returns 0 when the parent closes its
            // end, and that counts as the release.
            bool released = read(release_[0], &go, 1) >= 0;
            // _exit skips destructors and exit handlers, so the child does not tear down the test
            // device or the test run it copied from the parent. The file handle goes with the
            // process.
            _exit(told && released ? 0 : 1);
        }
        close(release_[0]);
        char opened = '0';
        // A child that ran but could not open the file sends '0', so holding() stays false and the
        // test's ASSERT_TRUE stops it there.
        holding_ = read(ready_[0], &opened, 1) == 1 && opened == '1';
    }
    ~HolderProcess() { release(); }

    bool holding() const { return holding_; }

    // The child ends, and with it its handle.
    void release() {
        // Covers three cases: the pipes failed and no fork was made (0), the fork failed (-1), or
        // release() already ran (0).
        if (child_ <= 0) {
            return;
        }
        // The close has to come before waitpid: it is what wakes the child, and waiting first
        // would block both processes for good. After waitpid the child's handle is gone, so
        // callers may test the file at once.
        close(release_[1]);
        int status = 0;
        waitpid(child_, &status, 0);
        // Makes a second call do nothing, which happens when a test calls release() itself and the
        // destructor follows.
        child_ = 0;
        for (int end : {ready_[0], ready_[1]}) {
            close(end);
        }
    }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t child_ = 0;
    bool holding_ = false;
};

} // namespace

using FileConformance = FileTest;

TEST_F(FileConformance, NullPathsAreNotFound) {
    // The file exists, so in the two-path calls the null is the only thing wrong. It is also named
    // as the other path of DeleteAndRenameFile, and must still hold "a" at the end.
    device.writeFile(u"\\a.txt", "a");
    WIN32_FIND_DATAW found;
    Case cases[] = {
        {CALL(CopyFileW(nullptr, u"\\b.txt", FALSE)), FALSE, ERROR_PATH_NOT_FOUND},
        {CALL(CopyFileW(u"\\a.txt", nullptr, FALSE)), FALSE, ERROR_PATH_NOT_FOUND},
        {CALL(MoveFileW(nullptr, u"\\b.txt")), FALSE, ERROR_PATH_NOT_FOUND},
        {CALL(MoveFileW(u"\\a.txt", nullptr)), FALSE, ERROR_PATH_NOT_FOUND},
        {CALL(DeleteFileW(nullptr)), FALSE, ERROR_PATH_NOT_FOUND},
        {CALL(DeleteAndRenameFile(nullptr, u"\\a.txt")), FALSE, ERROR_PATH_NOT_FOUND},
        {CALL(CreateDirectoryW(nullptr, nullptr)), FALSE, ERROR_PATH_NOT_FOUND},
        {CALL(RemoveDirectoryW(nullptr)), FALSE, ERROR_PATH_NOT_FOUND},
        {CALL(GetFileAttributesW(nullptr)), INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {CALL(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)),
         conformance::asNumber(INVALID_HANDLE_VALUE), ERROR_PATH_NOT_FOUND},
        {CALL(FindFirstFileW(nullptr, &found)), conformance::asNumber(INVALID_HANDLE_VALUE),
         ERROR_PATH_NOT_FOUND},
    };
    conformance::checkAll(cases);
    EXPECT_EQ(device.readFile(u"\\a.txt"), "a");
}

TEST_F(FileConformance, WritingFromANullBufferIsAnInvalidUserBuffer) {
    HANDLE file = open(u"\\w.txt", GENERIC_WRITE, CREATE_NEW);
    // Starts at 7 so that the 0 expected below shows that the refused write set the count. A null
    // buffer fails only when there are bytes to take from it: length 4 is refused, length 0
    // succeeds, and the file stays empty after both.
    DWORD written = 7;
    Case cases[] = {
        {CALL(WriteFile(file, nullptr, 4, &written, nullptr)), FALSE, ERROR_INVALID_USER_BUFFER},
        {CALL(written), 0},
        {CALL(WriteFile(file, nullptr, 0, &written, nullptr)), TRUE},
        {CALL(GetFileSize(file, nullptr)), 0},
    };
    conformance::checkAll(cases);
    CloseHandle(file);
}

// CopyFileW opens its source for reading while letting others read and write, and its target
// for writing: only handles that refuse those stop it.
TEST_F(FileConformance, CopyingSharesAsOpeningItsFilesWould) {
    device.writeFile(u"\\from.txt", "new");
    device.writeFile(u"\\to.txt", "old");
    // Sharing is checked both ways: the holder's share mode must allow what the copy does, and the
    // copy must tolerate what the holder does. A source held for read and write still copies,
    // since the copy lets writers be; one held with share mode 0 refuses the copy's reading.
    // Access 0 takes no part, so the query row copies despite its share mode of 0.
    struct Row {
        const char* holds;
        LPCWSTR path;
        DWORD access, shareMode;
        BOOL copies;
    } rows[] = {
        {"source read/write sharing reading", u"\\from.txt", GENERIC_READ | GENERIC_WRITE,
         FILE_SHARE_READ, TRUE},
        {"source read sharing reading", u"\\from.txt", GENERIC_READ, FILE_SHARE_READ, TRUE},
        {"source read sharing nothing", u"\\from.txt", GENERIC_READ, 0, FALSE},
        {"source for querying only", u"\\from.txt", 0, 0, TRUE},
        {"target write sharing writing", u"\\to.txt", GENERIC_WRITE, FILE_SHARE_WRITE, TRUE},
        {"target read sharing both", u"\\to.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
         TRUE},
        {"target read sharing reading", u"\\to.txt", GENERIC_READ, FILE_SHARE_READ, FALSE},
        {"target write sharing nothing", u"\\to.txt", GENERIC_WRITE, 0, FALSE},
    };
    for (const Row& row : rows) {
        // An earlier row that copied left "new" here, which would hide whether this row's copy
        // ran.
        device.writeFile(u"\\to.txt", "old");
        HANDLE held = open(row.path, row.access, OPEN_EXISTING, row.shareMode);
        ASSERT_NE(held, INVALID_HANDLE_VALUE) << row.holds;
        // The error is compared only for a refused copy; a successful one passes nullopt.
        conformance::check(
            {CALL(CopyFileW(u"\\from.txt", u"\\to.txt", FALSE)), row.copies,
             row.copies ? std::nullopt : std::optional<DWORD>(ERROR_SHARING_VIOLATION)});
        // A refused copy must leave the target's old contents, not an emptied file.
        EXPECT_EQ(device.readFile(u"\\to.txt"), row.copies ? "new" : "old") << row.holds;
        CloseHandle(held);
    }
}

TEST_F(FileConformance, SharingHoldsBetweenProcesses) {
    device.writeFile(u"\\held.txt", "held");
    // Reading with share mode 0 refuses reading, writing, deleting, moving and copying from this
    // process, although the handle belongs to another one.
    HolderProcess other(u"\\held.txt", GENERIC_READ, 0);
    ASSERT_TRUE(other.holding());
    Case whileHeld[] = {
        {CALL(open(u"\\held.txt", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ)),
         conformance::asNumber(INVALID_HANDLE_VALUE), ERROR_SHARING_VIOLATION},
        {CALL(DeleteFileW(u"\\held.txt")), FALSE, ERROR_SHARING_VIOLATION},
        {CALL(MoveFileW(u"\\held.txt", u"\\moved.txt")), FALSE, ERROR_SHARING_VIOLATION},
        {CALL(CopyFileW(u"\\held.txt", u"\\copy.txt", FALSE)), FALSE, ERROR_SHARING_VIOLATION},
    };
    conformance::checkAll(whileHeld);
    // Access 0 asks for neither reading nor writing, so it opens even though both this handle and
    // the holder's share nothing.
    HANDLE query = open(u"\\held.txt", 0, OPEN_EXISTING);
    EXPECT_NE(query, INVALID_HANDLE_VALUE) << "a query handle takes no part in sharing";
    CloseHandle(query);

    // Waits for the child to end, so the next open cannot race with its handle.
    other.release();
    // The default share mode is 0, so this open would fail if a reading handle were still around.
    HANDLE file = open(u"\\held.txt", GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << "the other process's handle went with it";
    // Closed before the delete, which an open handle would refuse.
    CloseHandle(file);
    EXPECT_TRUE(DeleteFileW(u"\\held.txt"));
}

TEST_F(FileConformance, AWriterInAnotherProcessLetsReadersIn) {
    device.writeFile(u"\\log.txt", "log");
    HolderProcess writer(u"\\log.txt", GENERIC_WRITE, FILE_SHARE_READ);
    ASSERT_TRUE(writer.holding());
    HANDLE reader = INVALID_HANDLE_VALUE;
    // The order follows the one variable: the first open fails because it does not tolerate the
    // existing writer, and leaves INVALID_HANDLE_VALUE in reader. The second adds FILE_SHARE_WRITE
    // and succeeds, and its handle is the one closed below. The third tolerates everybody but
    // wants to write, which the holder's FILE_SHARE_READ does not allow.
    Case cases[] = {
        {CALL(reader = open(u"\\log.txt", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ)),
         conformance::asNumber(INVALID_HANDLE_VALUE), ERROR_SHARING_VIOLATION},
        {CALL((reader = open(u"\\log.txt", GENERIC_READ, OPEN_EXISTING,
                             FILE_SHARE_READ | FILE_SHARE_WRITE)) != INVALID_HANDLE_VALUE),
         true},
        {CALL(open(u"\\log.txt", GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE)),
         conformance::asNumber(INVALID_HANDLE_VALUE), ERROR_SHARING_VIOLATION},
    };
    conformance::checkAll(cases);
    CloseHandle(reader);
}

TEST_F(FileConformance, AFolderMayBeRenamedToAnotherCase) {
    ASSERT_TRUE(CreateDirectoryW(u"\\Folder", nullptr));
    device.writeFile(u"\\Folder\\inside.txt", "x");
    // In a change of case, source and target name the same folder, which must not count as a
    // target that already exists. Moving the folder into itself is refused, whatever case the
    // paths use, and a trailing backslash on the target is accepted.
    Case cases[] = {
        {CALL(MoveFileW(u"\\Folder", u"\\FOLDER")), TRUE},
        {CALL(std::filesystem::exists(device.root() / "FOLDER")), true},
        {CALL(MoveFileW(u"\\folder", u"\\Folder\\Inner")), FALSE, ERROR_ACCESS_DENIED},
        {CALL(MoveFileW(u"\\folder", u"\\FOLDER\\")), TRUE},
    };
    conformance::checkAll(cases);
    EXPECT_EQ(device.readFile(u"\\FOLDER\\inside.txt"), "x");
}

TEST_F(FileConformance, WindowsCEHasNoDotEntriesShareDeleteOrDeviceNamespace) {
    // The folder has one entry, so the first result must be that file and the next call must
    // already end the search. A "." or ".." would show up in one of the two.
    device.writeFile(u"\\Lone\\only.txt", "x");
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(u"\\Lone\\*", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    HANDLE shared = open(u"\\Lone\\only.txt", GENERIC_READ, OPEN_EXISTING,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | desktopShareDelete);
    // The first row looks at found before the second passes it to FindNextFileW. The delete is
    // refused because shared is still open: the extra share bit given to it grants nothing.
    Case cases[] = {
        {CALL(std::u16string(found.cFileName) == u"only.txt"), true, std::nullopt,
         "FindFirstFileW reports no \".\" or \"..\""},
        {CALL(FindNextFileW(search, &found)), FALSE, ERROR_NO_MORE_FILES,
         "FindNextFileW reports no \".\" or \"..\" either"},
        {CALL(DeleteFileW(u"\\Lone\\only.txt")), FALSE, ERROR_SHARING_VIOLATION,
         "there is no FILE_SHARE_DELETE: an open file is never deleted"},
        {CALL(CreateFileW(u"\\\\.\\COM1", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)),
         conformance::asNumber(INVALID_HANDLE_VALUE), ERROR_BAD_PATHNAME,
         "there are no \\\\.\\ device names; devices are named like COM1:"},
    };
    conformance::checkAll(cases);
    FindClose(search);
    CloseHandle(shared);
}
