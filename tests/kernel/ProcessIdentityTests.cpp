// The identifiers of the process and its one thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <sys/wait.h>
#include <unistd.h>

TEST(ProcessIdentity, EachProcessHasItsOwnNonZeroIdentifier) {
    DWORD parent = GetCurrentProcessId();
    EXPECT_NE(parent, 0u);
    // With one thread, the thread's identifier is the same as the process's.
    EXPECT_EQ(GetCurrentThreadId(), parent);

    // A fork copies the parent's memory, so an identifier remembered there would be wrong in the
    // child.
    pid_t child = fork();
    if (child == 0) {
        DWORD own = GetCurrentProcessId();
        bool distinct = own != parent && own == DWORD(getpid()) && GetCurrentThreadId() == own;
        // A failed expectation in the child would not reach the parent's results, so the answer
        // travels as the exit code.
        _exit(distinct ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a forked child kept its parent's identifier";
}
