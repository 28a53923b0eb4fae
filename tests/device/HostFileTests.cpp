// Reading the host's files: whole files byte for byte, and clear refusals.
#include "platform/base/HostFile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using wince::HostFileReader;
using wince::readHostFile;

namespace {

class HostFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so different tests running at the same time do not
        // delete each other's files.
        folder_ =
            fs::temp_directory_path() /
            ("host-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path file = folder_ / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    fs::path folder_;
};

} // namespace

TEST_F(HostFileTest, ReadsWholeFilesByteForByte) {
    std::string large;
    for (int i = 0; i < 40000; ++i) {
        // As 7 is odd, the byte runs through all 256 values before it repeats.
        large.push_back(char(i * 7)); // past one read's buffer, NULs included
    }
    for (const std::string& bytes : {std::string(), std::string("{}\n"), large}) {
        auto read = readHostFile(write("file", bytes));
        // An empty file must give an empty string, which is different from giving nothing.
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, bytes);
    }
}

TEST_F(HostFileTest, AMissingFileOrAFolderGivesNothing) {
    EXPECT_FALSE(readHostFile(folder_ / "missing"));
    // On Linux a folder can be opened for reading and fails only at the read, so this takes
    // another path than the missing file.
    EXPECT_FALSE(readHostFile(folder_));
}

TEST_F(HostFileTest, ReadingExactlyFailsAtTheEndAndTheRestFollowsWhatWasRead) {
    HostFileReader reader(write("file", "headerbody"));
    char header[6];
    ASSERT_TRUE(reader.readExactly(header, sizeof header));
    EXPECT_EQ(std::string(header, sizeof header), "header");
    // Goes on from byte 6, where readExactly stopped. After it nothing is left, so even one more
    // byte is a failure.
    EXPECT_EQ(reader.readRest(), "body");
    char more;
    EXPECT_FALSE(reader.readExactly(&more, 1));
    EXPECT_FALSE(HostFileReader(folder_ / "missing").isOpen());
}
