// Ravelin killed at every change it makes to the device, then run again: the power button works
// at the moment of each death, and the second run ends in the installed or the removed state.
// The package's shortcut is tried both with bytes of its own and with the system's very bytes
// (both name \Windows\PowerOffWarning.exe, as the real package does).
#include "platform/device/TestDevice.h"
#include "platform/kernel/FaultInjection.h"
#include "platform/base/Unicode.h"

#include <ce_setup.h>
#include <windows.h>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

using wince::test::TestDevice;

constexpr char16_t installDir[] = u"\\Program Files\\Haltora";
constexpr char stockProgram[] = "stock power-off prompt";
constexpr char haltora[] = "Haltora";
constexpr char stockShortcut[] = "30#\"\\Windows\\PowerOffWarning.exe\"";
constexpr const char16_t* windowsNames[] = {u"PowerOffWarning.exe", u"Long_Power.lnk",
                                            u"PowerOffWarningOld.exe", u"Long_Power.old"};

// Runs `step` in a child process that dies at its `change`-th change to the device; true when
// it died there, false when the step finished first.
bool diesAt(long change, const std::function<void()>& step) {
    pid_t child = fork();
    if (child == 0) {
        wince::kernel::setCrashPoint(change);
        step();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class RavelinInterruptionTest : public ::testing::TestWithParam<const char*> {
protected:
    std::string packageShortcut() const { return GetParam(); }

    std::string windowsFile(const char16_t* name) {
        std::u16string path = std::u16string(u"\\Windows\\") + name;
        return device.fileExists(path) ? device.readFile(path) : "(missing)";
    }

    void putStockDevice() {
        for (const char16_t* name : windowsNames) {
            std::u16string path = std::u16string(u"\\Windows\\") + name;
            DeleteFileW(path.c_str());
        }
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora");
        device.writeFile(u"\\Windows\\PowerOffWarning.exe", stockProgram);
        device.writeFile(u"\\Windows\\Long_Power.lnk", stockShortcut);
        device.writeFile(u"\\Program Files\\Haltora\\Haltora.exe", haltora);
        device.writeFile(u"\\Program Files\\Haltora\\Long_Power.lnk", packageShortcut());
    }

    void putInstalledDevice() {
        putStockDevice();
        Install_Exit(nullptr, installDir, 0, 0, 0, 0, 0);
    }

    // The shortcut holds a program that is either the system's or Haltora, whole.
    bool powerButtonWorks() {
        std::string shortcut = windowsFile(u"Long_Power.lnk");
        std::string program = windowsFile(u"PowerOffWarning.exe");
        bool shortcutWhole = shortcut == stockShortcut || shortcut == packageShortcut();
        return shortcutWhole && (program == stockProgram || program == haltora);
    }

    // Nothing but the four names is in \Windows: no copy was left beside them.
    std::vector<std::string> leftovers() {
        std::vector<std::string> found;
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW(u"\\Windows\\*", &data);
        for (bool more = search != INVALID_HANDLE_VALUE; more;
             more = FindNextFileW(search, &data)) {
            std::u16string name = data.cFileName;
            bool known = name == u"DejaVuSans.ttf";
            for (const char16_t* expected : windowsNames) {
                known = known || name == expected;
            }
            if (!known) {
                found.push_back(wince::toUtf8(name));
            }
        }
        FindClose(search);
        return found;
    }

    bool settingsExist() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora", 0, KEY_READ, &key)) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }

    void expectInstalled(long change) {
        EXPECT_EQ(windowsFile(u"PowerOffWarning.exe"), haltora) << "death at " << change;
        EXPECT_EQ(windowsFile(u"Long_Power.lnk"), packageShortcut()) << "death at " << change;
        EXPECT_EQ(windowsFile(u"PowerOffWarningOld.exe"), stockProgram) << "death at " << change;
        EXPECT_EQ(windowsFile(u"Long_Power.old"), stockShortcut) << "death at " << change;
        EXPECT_TRUE(settingsExist()) << "death at " << change;
        EXPECT_EQ(leftovers(), std::vector<std::string>()) << "death at " << change;
    }

    void expectRemoved(long change, const char* program, const char* shortcut) {
        EXPECT_EQ(windowsFile(u"PowerOffWarning.exe"), program) << "death at " << change;
        EXPECT_EQ(windowsFile(u"Long_Power.lnk"), shortcut) << "death at " << change;
        EXPECT_EQ(windowsFile(u"PowerOffWarningOld.exe"), "(missing)") << "death at " << change;
        EXPECT_EQ(windowsFile(u"Long_Power.old"), "(missing)") << "death at " << change;
        EXPECT_FALSE(settingsExist()) << "death at " << change;
        EXPECT_EQ(leftovers(), std::vector<std::string>()) << "death at " << change;
    }

    // Kills `step` at each of its changes in turn, from `start`; after each death `check`
    // looks at the device. Returns the number of deaths.
    long killAtEveryChange(const std::function<void()>& start, const std::function<void()>& step,
                           const std::function<void(long)>& check) {
        long change = 1;
        for (;; ++change) {
            start();
            if (!diesAt(change, step)) {
                break;
            }
            check(change);
        }
        EXPECT_GT(change, 3) << "the injector hardly reached the step";
        std::cout << change - 1 << " deaths injected and survived\n";
        return change - 1;
    }

    TestDevice device;
};

TEST_P(RavelinInterruptionTest, AnInstallationKilledAnywhereIsFinishedByTheNextRun) {
    auto install = [] { Install_Exit(nullptr, installDir, 0, 0, 0, 0, 0); };
    killAtEveryChange([&] { putStockDevice(); }, install,
                      [&](long change) {
                          EXPECT_TRUE(powerButtonWorks()) << "death at " << change;
                          install();
                          expectInstalled(change);
                      });
}

TEST_P(RavelinInterruptionTest, ARemovalKilledAnywhereIsFinishedByTheNextRun) {
    auto remove = [] { Uninstall_Init(nullptr, installDir); };
    killAtEveryChange([&] { putInstalledDevice(); }, remove,
                      [&](long change) {
                          EXPECT_TRUE(powerButtonWorks()) << "death at " << change;
                          remove();
                          expectRemoved(change, stockProgram, stockShortcut);
                          remove();
                          expectRemoved(change, stockProgram, stockShortcut);
                      });
}

// Without saved system files the removal deletes Haltora's files, and a run after a death
// deletes nothing more.
TEST_P(RavelinInterruptionTest, ARemovalWithoutSavedFilesKilledAnywhereDeletesOnlyHaltorasFiles) {
    auto remove = [] { Uninstall_Init(nullptr, installDir); };
    auto start = [&] {
        putInstalledDevice();
        DeleteFileW(u"\\Windows\\PowerOffWarningOld.exe");
        DeleteFileW(u"\\Windows\\Long_Power.old");
    };
    killAtEveryChange(start, remove, [&](long change) {
        remove();
        expectRemoved(change, "(missing)", "(missing)");
    });
}

TEST_P(RavelinInterruptionTest, ASecondRemovalKeepsTheSystemsFiles) {
    putInstalledDevice();
    ASSERT_EQ(Uninstall_Init(nullptr, installDir), codeUNINSTALL_INIT_CONTINUE);
    ASSERT_EQ(Uninstall_Init(nullptr, installDir), codeUNINSTALL_INIT_CONTINUE);
    expectRemoved(0, stockProgram, stockShortcut);
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, RavelinInterruptionTest,
                         ::testing::Values("36#\"\\Program Files\\Haltora\\Haltora.exe\"",
                                           stockShortcut));

} // namespace
