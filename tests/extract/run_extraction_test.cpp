/*
 * Tests RunExtraction, which reads an image file and writes its extracted files under an output
 * folder, and OutputFolderFits, which decides whether a folder path is short enough. Each test
 * builds an image with RomBuilder inside a TempDir. Parameterized cases check several behaviours:
 * which palette offsets the version index selects, what happens when the image cannot be opened,
 * and which folder lengths are accepted. Single tests cover a missing output folder, an image left
 * unchanged, refused folders, a full report, and a file error raised from the image.
 */
#include "extract/run_extraction.h"

#include "archive/palette.h"
#include "archive/version_profile.h"
#include "base/path_buffer.h"
#include "platform/file.h"
#include "tests/support/rom_builder.h"
#include "tests/support/system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using test::RomBuilder;
using test::TempDir;

bool IsEmptyFolder(const std::string& path) { return std::filesystem::is_empty(path); }

// One row per version index: the index passed to the run, and the offsets whose palettes the run
// is expected to read.
struct ProfileCase {
    const char* name;
    int versionIndex;
    test::Offsets offsets;
};

class ProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileTest, VersionIndexChoosesWhereThePalettesAreRead) {
    // Different colours at each version's palette offsets show which ones were read.
    RomBuilder rom;
    // The four colours all differ, so each expected first entry can only come from one table. For
    // example, 0x001F reads back as 0x0000FF and 0x7C00 as 0xFF0000.
    rom.Colours(test::kJp.paletteA, {0x001F}).Colours(test::kJp.paletteB, {0x03E0});
    rom.Colours(test::kUs.paletteA, {0x7C00}).Colours(test::kUs.paletteB, {0x7FFF});
    TempDir dir;
    rom.WriteTo(dir / "image.smc");
    ASSERT_EQ(
        RunExtraction((dir / "image.smc").c_str(), dir.Path().c_str(), GetParam().versionIndex),
        kRunCompleted);
    // The expected table comes from the row's offsets, not from its index, so that index 5 expects
    // the US colours.
    const bool jp = GetParam().offsets.paletteA == test::kJp.paletteA;
    EXPECT_EQ(Palettes().paletteA[0], jp ? 0x0000FFu : 0xFF0000u);
    EXPECT_EQ(Palettes().paletteB[0], jp ? 0x00FF00u : 0xFFFFFFu);
}

// The third row shows that every index other than 0 falls through to the US offsets. The lambda
// names each instance after its row.
INSTANTIATE_TEST_SUITE_P(RunExtraction, ProfileTest,
                         ::testing::Values(ProfileCase{"Index0IsJp", 0, test::kJp},
                                           ProfileCase{"Index1IsUs", 1, test::kUs},
                                           ProfileCase{"AnyOtherIndexIsUs", 5, test::kUs}),
                         [](const auto& row) { return std::string(row.param.name); });

struct OpenCase {
    const char* name;
    bool makeDirectory;
    int error;
};

class ImageNotOpenedTest : public ::testing::TestWithParam<OpenCase> {};

// In the Directory row, the image path is made a folder, which gives EISDIR instead of ENOENT. The
// output folder is made empty beforehand, so checking it is still empty shows that no stage wrote
// anything.
TEST_P(ImageNotOpenedTest, ReturnsMinusOneAndTouchesNothing) {
    TempDir dir;
    const std::string image = dir / "image.smc";
    if (GetParam().makeDirectory) std::filesystem::create_directory(image);
    std::filesystem::create_directory(dir / "out");
    ExtractionReport report;
    EXPECT_EQ(RunExtraction(image.c_str(), (dir / "out").c_str(), 0, &report), kRunImageNotOpened);
    EXPECT_EQ(report.openError, GetParam().error);
    EXPECT_TRUE(IsEmptyFolder(dir / "out"));
}

INSTANTIATE_TEST_SUITE_P(RunExtraction, ImageNotOpenedTest,
                         ::testing::Values(OpenCase{"Missing", false, ENOENT},
                                           OpenCase{"Directory", true, EISDIR}),
                         [](const auto& row) { return std::string(row.param.name); });

// The output folder does not exist, so the Raw stage reports FolderNotCreated with ENOENT. The run
// also does not create the folder itself.
TEST(RunExtraction, MissingOutputFolderFailsTheFirstStage) {
    TempDir dir;
    RomBuilder().WriteTo(dir / "image.smc");
    ExtractionReport report;
    EXPECT_EQ(RunExtraction((dir / "image.smc").c_str(), (dir / "none").c_str(), 0, &report),
              kRunRawItemsFailed);
    EXPECT_EQ(report.Stage(OutputFolder::Raw).failure, StageFailure::FolderNotCreated);
    EXPECT_EQ(report.Stage(OutputFolder::Raw).error, ENOENT);
    EXPECT_FALSE(test::FileExists(dir / "none"));
}

TEST(RunExtraction, ImageIsNotChanged) {
    TempDir dir;
    RomBuilder rom;
    rom.ItemBytes(0, 3, {0, 0, 0, 2, 0x02, 1, 2});
    rom.WriteTo(dir / "image.smc");
    // The read-only image makes any write to it fail. The byte comparison then shows that the run,
    // with version index 1, left the image exactly as built.
    test::MakeReadOnly(dir / "image.smc");
    ASSERT_EQ(RunExtraction((dir / "image.smc").c_str(), dir.Path().c_str(), 1), kRunCompleted);
    EXPECT_EQ(test::ReadFile(dir / "image.smc"), rom.Bytes());
}

struct FolderCase {
    const char* name;
    std::string folder;
    bool fits;
};

// The longest path below the folder is "/Floor_Ornates/00.0.0.bmp", 25 bytes.
class OutputFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(OutputFolderTest, FitsOnlyWhenNoPathIsCut) {
    EXPECT_EQ(OutputFolderFits(GetParam().folder.c_str()), GetParam().fits);
}

// "/" plus 234 bytes is 235 bytes, and adding the 25-byte suffix gives 260, which fits; one more
// byte gives 261 and is refused. With a trailing separator, the suffix's leading separator is not
// added again, so 236 + 24 = 260 still fits.
INSTANTIATE_TEST_SUITE_P(
    RunExtraction, OutputFolderTest,
    ::testing::Values(FolderCase{"Empty", "", false}, FolderCase{"Short", "/tmp/out", true},
                      FolderCase{"LongestThatFits", "/" + std::string(234, 'a'), true},
                      FolderCase{"OneTooLong", "/" + std::string(235, 'a'), false},
                      FolderCase{"TrailingSeparatorNeedsNoOther",
                                 "/" + std::string(234, 'a') + PathBuffer::kSeparator, true},
                      FolderCase{"LongerThanABuffer", std::string(300, 'a'), false}),
    [](const auto& row) { return std::string(row.param.name); });

// A folder longer than the limit, an empty one and a null one are all refused before anything is
// opened. The checks show that no /Raw was made at the root and that dir still holds only the
// image.
TEST(RunExtraction, RefusedFolderOpensAndCreatesNothing) {
    TempDir dir;
    RomBuilder().WriteTo(dir / "image.smc");
    const std::string longFolder = dir / std::string(250, 'x');
    EXPECT_EQ(RunExtraction((dir / "image.smc").c_str(), longFolder.c_str(), 0),
              kRunOutputFolderRefused);
    EXPECT_EQ(RunExtraction((dir / "image.smc").c_str(), "", 0), kRunOutputFolderRefused);
    EXPECT_EQ(RunExtraction((dir / "image.smc").c_str(), nullptr, 0), kRunOutputFolderRefused);
    EXPECT_FALSE(test::FileExists("/Raw"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Every stage ran and none failed a file. The report's total of failed files is also zero.
TEST(RunExtraction, CompletedRunReportsEveryStage) {
    TempDir dir;
    RomBuilder().WriteTo(dir / "image.smc");
    ExtractionReport report;
    ASSERT_EQ(RunExtraction((dir / "image.smc").c_str(), dir.Path().c_str(), 0, &report),
              kRunCompleted);
    for (const StageReport& stage : report.stages) {
        EXPECT_TRUE(stage.ran);
        EXPECT_EQ(stage.failedFiles, 0u);
    }
    EXPECT_TRUE(report.Stage(OutputFolder::Raw).succeeded);
    EXPECT_EQ(report.FailedFiles(), 0u);
}

#ifndef _WIN32
TEST(RunExtraction, FileErrorOfTheImageLeavesTheRun) {
    // A pipe cannot seek: the first seek raises the file error, which passes out of the run. The
    // open does not wait for a writer, so none is needed.
    TempDir dir;
    const std::string fifo = dir / "image.smc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Reaching ADD_FAILURE means the run returned without throwing. The FileError must carry the
    // fifo's path and ESPIPE, and its message must name the path.
    try {
        RunExtraction(fifo.c_str(), dir.Path().c_str(), 0);
        ADD_FAILURE() << "no file error";
    } catch (const platform::FileError& error) {
        EXPECT_STREQ(error.Path(), fifo.c_str());
        EXPECT_EQ(error.Error(), ESPIPE);
        EXPECT_NE(std::string(error.what()).find(fifo), std::string::npos);
    }
}
#endif

}  // namespace
