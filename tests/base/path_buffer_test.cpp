#include "base/path_buffer.h"

#include "extract/run_extraction.h"
#include "platform/text.h"
#include "tests/support/rom_builder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct JoinCase {
    const char* label;
    const char* start;
    const char* name;
    const char* joined;
};

class JoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, InsertsOneSeparator) {
    PathBuffer path(GetParam().start);
    EXPECT_STREQ(path.Join(GetParam().name).Text(), GetParam().joined);
}

// The system's separator: the backslash on Windows, where the slash is not looked at.
#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(
    PathBuffer, JoinTest,
    ::testing::Values(JoinCase{"Folder", "C:\\Out", "Raw", "C:\\Out\\Raw"},
                      JoinCase{"Root", "C:\\", "Raw", "C:\\Raw"},
                      JoinCase{"Empty", "", "Raw", "\\Raw"},
                      JoinCase{"Nested", "C:\\Out\\sub", "Raw", "C:\\Out\\sub\\Raw"},
                      JoinCase{"EndsWithSeparator", "C:\\Out\\", "Raw", "C:\\Out\\Raw"},
                      JoinCase{"SlashIsNotLookedAt", "C:/Out/", "Raw", "C:/Out/\\Raw"}),
    [](const auto& row) { return std::string(row.param.label); });
#else
INSTANTIATE_TEST_SUITE_P(
    PathBuffer, JoinTest,
    ::testing::Values(JoinCase{"Folder", "/Out", "Raw", "/Out/Raw"},
                      JoinCase{"Root", "/", "Raw", "/Raw"}, JoinCase{"Empty", "", "Raw", "/Raw"},
                      JoinCase{"Nested", "/Out/sub", "Raw", "/Out/sub/Raw"},
                      JoinCase{"EndsWithSeparator", "/Out/", "Raw", "/Out/Raw"},
                      JoinCase{"BackslashIsAName", "a\\b", "Raw", "a\\b/Raw"}),
    [](const auto& row) { return std::string(row.param.label); });
#endif

const std::string kSeparator(1, PathBuffer::kSeparator);

TEST(PathBuffer, ConstructionKeepsAtMost260Bytes) {
    EXPECT_STREQ(PathBuffer(nullptr).Text(), "");
    EXPECT_STREQ(PathBuffer().Text(), "");
    const std::string longText(300, 'x');
    PathBuffer cut(longText.c_str());
    EXPECT_EQ(cut.Length(), 260u);
    EXPECT_EQ(std::string(cut.Text()), longText.substr(0, 260));
}

TEST(PathBuffer, AppendAndJoinStopAtTheEnd) {
    const std::string text258(258, 'a');
    PathBuffer joined(text258.c_str());
    joined.Join("Raw");
    EXPECT_EQ(std::string(joined.Text()), text258 + kSeparator + "R");

    const std::string text260(260, 'b');
    PathBuffer full(text260.c_str());
    full.Append("more");
    EXPECT_EQ(std::string(full.Text()), text260);
    full.Join("Raw");
    EXPECT_EQ(std::string(full.Text()), text260);

    // The separator is cut like any other byte: 259 bytes take it and no more.
    const std::string text259(259, 'c');
    PathBuffer edge(text259.c_str());
    edge.Join("Raw");
    EXPECT_EQ(std::string(edge.Text()), text259 + kSeparator);
}

TEST(PathBuffer, CopiesAreIndependent) {
    PathBuffer folder("/out");
    PathBuffer raw = folder;
    raw.Join("Raw");
    EXPECT_STREQ(folder.Text(), "/out");
    EXPECT_EQ(std::string(raw.Text()), "/out" + kSeparator + "Raw");
}

// In a double-byte code page (932 here: 0x95 0x5C is one character whose second byte has the
// backslash's value) Join and the cut go by characters. The Windows build runs these once more in
// such a code page (windows.double_byte); elsewhere they skip.
class PathBufferDoubleByte : public ::testing::Test {
protected:
    void SetUp() override {
        if (platform::IsLeadByte('\x95')) return;
        if (std::getenv("QUILLMERE_EXPECT_DOUBLE_BYTE")) FAIL() << "not in a double-byte code page";
        GTEST_SKIP() << "not in a double-byte code page";
    }
};

TEST_F(PathBufferDoubleByte, JoinTellsASecondByteFromASeparator) {
    PathBuffer path("C:\\Out\\\x95\x5C");
    EXPECT_STREQ(path.Join("Raw").Text(), "C:\\Out\\\x95\x5C\\Raw");
    PathBuffer ends("C:\\\x95\x5C\\");
    EXPECT_STREQ(ends.Join("Raw").Text(), "C:\\\x95\x5C\\Raw");
}

TEST_F(PathBufferDoubleByte, CutLeavesOutACharacterThatDoesNotFit) {
    const std::string split = std::string(259, 'a') + "\x95\x5C";
    EXPECT_EQ(std::string(PathBuffer(split.c_str()).Text()), std::string(259, 'a'));
    const std::string fits = std::string(258, 'a') + "\x95\x5C" + "b";
    EXPECT_EQ(std::string(PathBuffer(fits.c_str()).Text()), fits.substr(0, 260));
}

// A folder whose last character ends in the backslash's value still gets a separator before the
// run's paths, so it fits only with room for one.
TEST_F(PathBufferDoubleByte, FolderEndingInASecondByteNeedsRoomForASeparator) {
    const std::size_t room = PathBuffer::kMaxLength - 1 - std::strlen(kLongestRunPath);
    const std::string fits = std::string(room - 2, 'a') + "\x95\x5C";
    const std::string over = std::string(room - 1, 'a') + "\x95\x5C";
    EXPECT_TRUE(OutputFolderFits(fits.c_str()));
    EXPECT_FALSE(OutputFolderFits(over.c_str()));
}

TEST(EnsureFolder, CreatesOnlyTheLastComponent) {
    test::TempDir dir;
    // Existing directory: true, nothing created.
    EXPECT_TRUE(EnsureFolder(dir.Path().c_str()));
    EXPECT_EQ(EnsureFolder(dir.Path().c_str()).error, 0);
    // Missing folder with an existing parent: created.
    EXPECT_TRUE(EnsureFolder((dir / "new").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "new"));
    // Missing parent: false with the reason, nothing created.
    const FolderResult orphan = EnsureFolder((dir / "missing/child").c_str());
    EXPECT_FALSE(orphan);
    EXPECT_EQ(orphan.error, ENOENT);
    EXPECT_FALSE(test::FileExists(dir / "missing"));
    // A plain file of that name: false with the reason, and left alone.
    test::WriteFile(dir / "file", {1, 2, 3});
    const FolderResult blocked = EnsureFolder((dir / "file").c_str());
    EXPECT_FALSE(blocked);
    EXPECT_EQ(blocked.error, ENOTDIR);
    EXPECT_EQ(test::ReadFile(dir / "file"), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
