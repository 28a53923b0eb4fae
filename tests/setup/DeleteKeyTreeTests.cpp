// deleteKeyTree: a key goes with everything under it; a path too long for its buffer is left
// alone rather than cut short into the name of another key.
#include "setup/DeleteKeyTree.h"

#include "platform/device/TestDevice.h"

#include <gtest/gtest.h>

namespace {

// The device is a member, so the simulated registry exists before SetUp opens root and still
// exists when TearDown closes it.
class DeleteKeyTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\T", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &root, nullptr),
                  0);
    }
    void TearDown() override { RegCloseKey(root); }

    // Missing parent keys are made as well, but the value goes only into the last key of the path.
    // A key that already exists is simply opened, so repeated calls are fine.
    void create(const std::u16string& path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  0)
            << path.size();
        DWORD value = 7;
        RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
        RegCloseKey(key);
    }

    bool exists(const std::u16string& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }

    wince::test::TestDevice device;
    HKEY root = nullptr;
};

TEST_F(DeleteKeyTreeTest, DeletesAKeyWithItsSubkeysAndValues) {
    struct Case {
        std::u16string argument;
        bool result;
    } cases[] = {
        {u"K", true},        {u"K\\", true},
        {u"k", true}, // names match without regard to case
        {u"Missing", false}, {u"Missing\\", false},
    };
    for (const auto& c : cases) {
        // The tree is rebuilt in each round because a successful round deletes K. Keep starts with
        // the same letter, so a deletion by name prefix would show.
        create(u"K\\A\\B");
        create(u"K\\C");
        create(u"Keep");
        EXPECT_EQ(deleteKeyTree(root, c.argument.c_str()), c.result)
            << std::string(c.argument.begin(), c.argument.end());
        EXPECT_EQ(exists(u"K"), !c.result);
        EXPECT_TRUE(exists(u"Keep"));
    }
    EXPECT_FALSE(deleteKeyTree(root, nullptr));
}

TEST_F(DeleteKeyTreeTest, APathThatFillsTheBufferExactlyStillWorks) {
    // 255 + 1 + 255 + 1 = 512 characters precede the last name, which fills the path up to
    // keyPathCapacity - 1 and leaves one place for the terminator. The path is split because a
    // registry key name can have at most 255 characters.
    std::u16string path = std::u16string(255, u'a') + u"\\" + std::u16string(255, u'b') + u"\\" +
                          std::u16string(keyPathCapacity - 1 - 512, u'c');
    ASSERT_EQ(path.size(), keyPathCapacity - 1);
    create(path);
    EXPECT_TRUE(deleteKeyTree(root, path.c_str()));
    EXPECT_FALSE(exists(path));
}

TEST_F(DeleteKeyTreeTest, ALongerPathDeletesNothing) {
    std::u16string path = std::u16string(200, u'a') + u"\\" + std::u16string(200, u'b') + u"\\" +
                          std::u16string(200, u'c');
    // What the path would become if it were cut to the buffer: another, existing key.
    std::u16string cut = path.substr(0, keyPathCapacity - 1);
    create(path);
    // The full path has 602 characters, so this names a different key only while keyPathCapacity
    // is at most 602. The key must exist, or its wrongful deletion would go unnoticed.
    create(cut);
    EXPECT_FALSE(deleteKeyTree(root, path.c_str()));
    EXPECT_TRUE(exists(path));
    EXPECT_TRUE(exists(cut));
}

} // namespace
