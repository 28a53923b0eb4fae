// The registry shared between processes of one device, and a damaged store.
#include "RegistryFixture.h"
#include "platform/kernel/Registry.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

// Runs `work` in a child process, which ends with its result as exit code (0: it succeeded).
pid_t runInChild(const std::function<int()>& work, int startSignal = -1) {
    pid_t child = fork();
    if (child == 0) {
        char go;
        if (startSignal >= 0 && read(startSignal, &go, 1) != 1) {
            _exit(99);
        }
        _exit(work());
    }
    return child;
}

int exitCodeOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int valuesPerWriter = 150;

// Writes its own values under one key that both writers create.
int writeMany(char16_t writer) {
    for (int i = 0; i < valuesPerWriter; ++i) {
        HKEY key;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Shared", 0, nullptr, 0, 0, nullptr,
                            &key, nullptr) != ERROR_SUCCESS) {
            return 1;
        }
        std::u16string name = std::u16string(1, writer) + wince::fromUtf8(std::to_string(i));
        DWORD value = DWORD(i);
        LONG error = RegSetValueExW(key, name.c_str(), 0, REG_DWORD,
                                    reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
        if (error != ERROR_SUCCESS) {
            return 2;
        }
    }
    return 0;
}

// Another process that opens the store with SQLite itself, runs one statement (taking the
// write lock, say) and keeps the store so until it is finished.
class OtherProcess {
public:
    OtherProcess(const std::string& file, const char* sql) {
        if (pipe(ready_) != 0 || pipe(release_) != 0) {
            return;
        }
        child_ = runInChild([&] {
            close(release_[1]);
            sqlite3* database = nullptr;
            if (sqlite3_open(file.c_str(), &database) != SQLITE_OK ||
                sqlite3_exec(database, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
                return 1;
            }
            char signal = 1;
            if (write(ready_[1], &signal, 1) != 1) {
                return 2;
            }
            ssize_t ignored = read(release_[0], &signal, 1); // also ends when the test goes
            (void)ignored;
            sqlite3_close(database);
            return 0;
        });
        close(ready_[1]);
        close(release_[0]);
        char signal = 0;
        holding_ = read(ready_[0], &signal, 1) == 1;
    }
    ~OtherProcess() { finish(); }

    bool holding() const { return holding_; }
    // Lets the other process close the store and end; its exit code (0: it did all it should).
    int finish() {
        if (child_ > 0) {
            close(release_[1]);
            close(ready_[0]);
            exitCode_ = exitCodeOf(child_);
            child_ = -1;
        }
        return exitCode_;
    }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
    bool holding_ = false;
    int exitCode_ = -1;
};

// Runs SQL on a database file with SQLite itself, as another program would.
int runSql(const fs::path& file, const char* sql) {
    sqlite3* database = nullptr;
    int result = sqlite3_open(file.c_str(), &database);
    if (result == SQLITE_OK) {
        result = sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
    }
    sqlite3_close(database);
    return result;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(RegistryTest, AValueWrittenByOneProcessIsReadByTheNext) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora"); // this process is open
    pid_t child = runInChild([] {
        HKEY key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\velmora_haltora", 0, 0, &key)) {
            return 1;
        }
        return setDword(key, u"velmoraVersion", 42) == ERROR_SUCCESS ? 0 : 2;
    });
    ASSERT_EQ(exitCodeOf(child), 0);

    LONG error;
    EXPECT_EQ(dword(key, u"velmoraVersion", &error), 42u);
    EXPECT_EQ(error, ERROR_SUCCESS);
    // And a process that opens the store afresh sees it too.
    RegCloseKey(key);
    wince::kernel::closeRegistry();
    ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora", &key), ERROR_SUCCESS);
    EXPECT_EQ(dword(key, u"velmoraVersion", &error), 42u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t first = runInChild([] { return writeMany(u'a'); }, start[0]);
    pid_t second = runInChild([] { return writeMany(u'b'); }, start[0]);
    ASSERT_EQ(write(start[1], "gg", 2), 2); // both start together
    close(start[0]);
    close(start[1]);
    EXPECT_EQ(exitCodeOf(first), 0);
    EXPECT_EQ(exitCodeOf(second), 0);

    HKEY key;
    ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Shared", &key), ERROR_SUCCESS);
    std::set<std::u16string> seen;
    for (DWORD index = 0;; ++index) {
        WCHAR name[32];
        DWORD length = 32, value = 0, size = sizeof value;
        if (RegEnumValueW(key, index, name, &length, nullptr, nullptr,
                          reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS) {
            break;
        }
        std::u16string text(name, length);
        EXPECT_EQ(std::to_string(value), wince::toUtf8(text.substr(1))) << wince::toUtf8(text);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), size_t(2 * valuesPerWriter));
    HKEY software;
    ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, u"SOFTWARE", &software), ERROR_SUCCESS);
    WCHAR name[32];
    DWORD length = 32;
    EXPECT_EQ(RegEnumKeyExW(software, 1, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS)
        << "both writers made the same key, once";
    RegCloseKey(software);
    RegCloseKey(key);
}

// Opening the store and its keys only reads it, so a reader need not wait while another process
// is in the middle of a change.
TEST_F(RegistryTest, ReadersNeedNotWaitWhileAnotherProcessHoldsTheWriteLock) {
    ASSERT_NO_FATAL_FAILURE(storeAndClose(u"Held", 7));
    OtherProcess writer((device.root() / "registry.db").string(), "BEGIN IMMEDIATE");
    ASSERT_TRUE(writer.holding()) << "the other process did not take the write lock";
    HKEY opened = nullptr;
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, u"Held", &opened), ERROR_SUCCESS);
    EXPECT_EQ(dword(opened, u"x"), 7u);
    RegCloseKey(opened);
    DWORD disposition = 0;
    HKEY existing = create(HKEY_LOCAL_MACHINE, u"Held", &disposition);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    RegCloseKey(existing);
    EXPECT_EQ(writer.finish(), 0);
}

// Earlier versions kept the store in write-ahead mode and did not mark its layout. Such a store
// works as it is, beside another process that has it open too, and opening it writes nothing.
TEST_F(RegistryTest, AStoreOfAnEarlierVersionWorksAsItIsAndOpeningItWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(storeAndClose(u"Old", 5));
    auto file = device.root() / "registry.db";
    ASSERT_EQ(runSql(file, "PRAGMA journal_mode=WAL; PRAGMA user_version=0"), SQLITE_OK);
    std::string before = bytesOf(file);

    OtherProcess reader(file.string(), "SELECT count(*) FROM registry_keys");
    ASSERT_TRUE(reader.holding()) << "the other process did not open the store";
    HKEY old = nullptr;
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, u"Old", &old), ERROR_SUCCESS);
    EXPECT_EQ(dword(old, u"x"), 5u);
    RegCloseKey(old);
    wince::kernel::closeRegistry();
    EXPECT_EQ(bytesOf(file), before) << "opening the store changed it";

    old = create(HKEY_LOCAL_MACHINE, u"Old");
    EXPECT_EQ(setDword(old, u"x", 6), ERROR_SUCCESS);
    EXPECT_EQ(dword(old, u"x"), 6u);
    RegCloseKey(old);
    EXPECT_EQ(reader.finish(), 0);
}

TEST_F(RegistryTest, ADamagedStoreGivesBadDatabaseAndIsLeftAsItWas) {
    ASSERT_NO_FATAL_FAILURE(storeAndClose(u"Before", 1));
    auto file = device.root() / "registry.db";
    std::string valid = bytesOf(file);
    ASSERT_GT(valid.size(), 4096u);

    std::string pageDamaged = valid;
    for (size_t i = 4096; i < pageDamaged.size(); i += 7)
        pageDamaged[i] = char(i * 31);
    auto otherFile = device.root() / "other.db";
    ASSERT_EQ(runSql(otherFile, "CREATE TABLE other (x); INSERT INTO other VALUES (1)"), SQLITE_OK);
    const std::string cases[] = {
        std::string(5000, '\x5a'), // not a database at all
        valid.substr(0, 100) + std::string(3996, '\xff') + valid.substr(4096), // a broken header
        pageDamaged,                                                           // broken pages
        bytesOf(otherFile), // a whole database, but not the registry's layout
    };
    for (const auto& bytes : cases) {
        wince::kernel::closeRegistry();
        fs::remove(device.root() / "registry.db-journal");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        HKEY opened = nullptr;
        LONG error = openKey(HKEY_LOCAL_MACHINE, u"Before", &opened);
        EXPECT_EQ(error, ERROR_BADDB);
        EXPECT_EQ(setDword(HKEY_LOCAL_MACHINE, u"y", 1), ERROR_BADDB);
        EXPECT_EQ(bytesOf(file), bytes) << "the damaged store was changed";
    }
}

TEST_F(RegistryTest, AStoreThatCannotBeOpenedGivesAnInputOutputError) {
    fs::create_directory(device.root() / "registry.db");
    HKEY key;
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, u"x", &key), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(setDword(HKEY_LOCAL_MACHINE, u"y", 1), ERROR_REGISTRY_IO_FAILED);
}

// A store that another process keeps locked, for longer than a change waits, is in use: it is
// neither called damaged nor changed.
TEST_F(RegistryTest, AStoreAnotherProcessKeepsLockedIsInUseNotDamaged) {
    ASSERT_NO_FATAL_FAILURE(storeAndClose(u"Held", 7));
    wince::kernel::closeRegistry();
    auto file = device.root() / "registry.db";
    std::string before = bytesOf(file);
    OtherProcess holder(file.string(), "BEGIN EXCLUSIVE");
    ASSERT_TRUE(holder.holding()) << "the other process did not lock the store";
    HKEY key = nullptr;
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, u"Held", &key), ERROR_BUSY);
    EXPECT_EQ(holder.finish(), 0);
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, u"Held", &key), ERROR_SUCCESS) << "free again";
    RegCloseKey(key);
}

TEST_F(RegistryTest, AStoreReachedThroughALinkIsNotOpened) {
    ASSERT_NO_FATAL_FAILURE(storeAndClose(u"Mine", 1));
    wince::kernel::closeRegistry();
    auto file = device.root() / "registry.db";
    auto elsewhere = device.root().parent_path() / "other-device-registry.db";
    fs::rename(file, elsewhere);
    fs::create_symlink(elsewhere, file);
    std::string before = bytesOf(elsewhere);
    EXPECT_NE(setDword(HKEY_LOCAL_MACHINE, u"y", 1), ERROR_SUCCESS);
    EXPECT_EQ(bytesOf(elsewhere), before) << "a write went through the link";
}
