// Mutexes as the platform documents them: owned by one thread at a time, taken again by their
// owner, released only by it; a named mutex is one for every process of the device, and the
// death of its owner is told to the next that takes it.
#include "platform/device/TestDevice.h"

#include <windows.h>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Parent and child processes open the mutex by this same text, which is all that connects their
// handles.
constexpr char16_t name[] = u"Haltora test mutex";

// Another process that runs `work`, tells the test when it has done it
// work, and ends when the test lets it, without releasing anything.
class OtherProcess {
public:
    // Returns only when the child has reported that the work is done, so the test can rely on its
    // effects at once. If a pipe cannot be made, child_ stays -1 and finish() has nothing to do.
    explicit OtherProcess(const std::function<void()>& work) {
        if (pipe(ready_) != 0 || pipe(finish_) != 0) {
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            work();
            char signal = 1;
            (void)!write(ready_[1], &signal, 1);
            (void)!read(finish_[0], &signal, 1);
            // Leaves without running destructors or exit handlers, so the copy of the test fixture
            // in the child cleans nothing up and a mutex it holds stays unreleased.
            _exit(0);
        }
        // Blocks until the child has written its byte.
        char signal;
        (void)!read(ready_[0], &signal, 1);
    }
    ~OtherProcess() { finish(); }
    void finish() {
        // Setting child_ to -1 below makes a second call do nothing, so a test may call this early
        // and leave the destructor to call it again.
        if (child_ > 0) {
            char signal = 1;
            (void)!write(finish_[1], &signal, 1);
            // Waits until the child is really gone; only then can the test count on its mutex
            // having lost its owner.
            waitpid(child_, nullptr, 0);
            child_ = -1;
        }
    }

private:
    int ready_[2] = {-1, -1};
    int finish_[2] = {-1, -1};
    pid_t child_ = -1;
};

class MutexTest : public ::testing::Test {
protected:
    wince::test::TestDevice device;
};

// Creating the mutex with TRUE takes it once and the wait takes it a second time. Two releases
// therefore succeed, and the third comes from a thread that no longer owns it.
TEST_F(MutexTest, TheOwnerTakesItAgainAndReleasesItAsOften) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(ReleaseMutex(mutex)) << "released once too often";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST_F(MutexTest, WaitingForWhatIsNoMutexFails) {
    HANDLE file = CreateFileW(u"\\x.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    struct Case {
        const char* what;
        HANDLE handle;
    } cases[] = {{"a file", file}, {"no handle", nullptr}, {"a closed handle", HANDLE(12345)}};
    for (const auto& c : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(WaitForSingleObject(c.handle, 0), WAIT_FAILED) << c.what;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE)) << c.what;
        EXPECT_FALSE(ReleaseMutex(c.handle)) << c.what;
    }
    CloseHandle(file);
}

TEST_F(MutexTest, ANamedMutexIsOneForEveryProcess) {
    HANDLE first = CreateMutexW(nullptr, FALSE, name);
    // Creation succeeds either way; only the last error tells a new mutex from one that was
    // already there.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    HANDLE second = CreateMutexW(nullptr, FALSE, name);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(first, 0), DWORD(WAIT_OBJECT_0));
    // The wait succeeds at once because the thread already owns the mutex through the other
    // handle. It is now taken twice and needs both releases below.
    EXPECT_EQ(WaitForSingleObject(second, 0), DWORD(WAIT_OBJECT_0)) << "the same mutex";
    ReleaseMutex(second);
    ReleaseMutex(first);
    CloseHandle(second);
    CloseHandle(first);

    OtherProcess other([] {
        CreateMutexW(nullptr, TRUE, name); // owned until the process ends
    });
    // Asking for ownership has no effect on a mutex that already exists, so the wait that follows
    // must time out while the child holds it.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS)) << "the other process has it";
    EXPECT_EQ(WaitForSingleObject(mutex, 50), DWORD(WAIT_TIMEOUT)) << "the other process owns it";
    other.finish();
    // An abandoned wait still hands over ownership, which is why the release succeeds. The next
    // wait reports a normal result: the abandonment is told once.
    EXPECT_EQ(WaitForSingleObject(mutex, 5000), DWORD(WAIT_ABANDONED))
        << "its owner ended without releasing it";
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_OBJECT_0)) << "released properly since";
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

TEST_F(MutexTest, AMutexReleasedInAnotherProcessIsTakenHere) {
    int released[2];
    ASSERT_EQ(pipe(released), 0);
    pid_t child = fork();
    if (child == 0) {
        HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
        WaitForSingleObject(mutex, INFINITE);
        char signal = 1;
        (void)!write(released[1], &signal, 1); // owned
        // Holds the mutex a while after the signal, so that the parent has time to start waiting
        // while it is still owned.
        usleep(100 * 1000);
        // The exit code carries the result of the release to the parent. Leaving right afterwards
        // tests that a released mutex does not count as abandoned when its last owner ends.
        _exit(ReleaseMutex(mutex) ? 0 : 1);
    }
    char signal;
    // Waits until the child owns the mutex, so that the parent cannot take it first.
    ASSERT_EQ(read(released[0], &signal, 1), 1);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    EXPECT_EQ(WaitForSingleObject(mutex, 5000), DWORD(WAIT_OBJECT_0)) << "released, not abandoned";
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

} // namespace
