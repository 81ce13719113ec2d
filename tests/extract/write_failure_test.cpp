// Output that cannot be written is told, never passed off as finished: a full disk or a blocked
// output file is counted for its stage, the run goes on with the next file, and the command line
// exits 1 naming the folders and counts. A file error of the image ends the run and closes it.
#include "base/extraction_observer.h"
#include "extract/run_extraction.h"
#include "image/dib_image.h"
#include "image/misc.h"
#include "image/picture_writer.h"
#include "platform/file.h"
#include "png/png_writer.h"
#include "sound/sounds.h"
#include "tests/support/process.h"
#include "tests/support/rom_builder.h"
#include "tests/support/system.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::RomBuilder;
using test::TempDir;

constexpr std::size_t kLongSoundBlocks = 300;  // a WAV of 9,658 bytes
constexpr std::size_t kShortSoundBlocks = 2;   // 122 bytes

Bytes Sound(std::size_t blocks) {
    const std::size_t length = 11 + 9 * blocks;
    Bytes bytes(length, 0x37);
    bytes[0] = static_cast<std::uint8_t>(length);
    bytes[1] = static_cast<std::uint8_t>(length >> 8);
    return bytes;
}

// An image from which every stage writes files: a raw item larger than the full disk takes and
// small ones, a creature, ornate pictures of 2 x 1 pixels, one long sound and short ones.
RomBuilder EveryStage() {
    RomBuilder rom;
    rom.ItemBytes(5, 0, Bytes(10000, 0x11))
        .ItemBytes(6, 0, Bytes(100, 0x22))
        .ItemBytes(7, 0, {0x33});
    for (std::uint32_t item : SoundItemTable)
        rom.ItemBytes(item, 0, Sound(item == 583 ? kLongSoundBlocks : kShortSoundBlocks));
    for (const test::Offsets& at : {test::kJp, test::kUs}) {
        rom.Put(test::kHeader + at.creatures, {0, 0, 0, 0, 12, 4, 0, 0, 0, 0, 0, 0});
        for (std::size_t record : {11, 12})
            rom.Put(test::kHeader + at.wallTable + 6 * record + 4, {1, 1});
        for (std::size_t record : {1, 2, 4, 5, 7, 8})
            rom.Put(test::kHeader + at.floorTable + 6 * record + 4, {1, 1});
    }
    return rom;
}

std::size_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<std::size_t>(size);
}

std::size_t RegularFiles(const std::string& folder) {
    std::size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        count += entry.is_regular_file();
    return count;
}

// A disk that fills up is made with a file size limit on a child process: POSIX only.
#ifndef _WIN32

// The largest file the full disk takes: bigger ones are cut there and fail.
constexpr rlim_t kDiskLimit = 8192;

std::size_t BitmapSize(std::int32_t width, std::int32_t height) {
    return 118 + static_cast<std::size_t>(CDibImage::StrideFor(width, 4)) * height;
}

unsigned MiscPicturesOver(std::size_t limit) {
    unsigned count = 0;
    for (const MiscImageEntry& e : MiscImagesPaletteA)
        count += BitmapSize(e.width, e.height) > limit;
    for (const MiscImageEntry& e : MiscImagesPaletteB)
        count += BitmapSize(e.width, e.height) > limit;
    return count;
}

// The child's part of a full-disk run: files may grow to kDiskLimit bytes, and a write past it
// fails with EFBIG instead of ending the process.
void FillTheDiskAt(rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
}

struct ChildRun {
    std::int32_t result = -100;
    unsigned failedFiles[kOutputFolderCount] = {};
};

// Runs the extraction in a child process on a disk that takes files up to the limit.
ChildRun RunOnFullDisk(const std::string& image, const std::string& folder, rlim_t limit) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        FillTheDiskAt(limit);
        ChildRun run;
        ExtractionReport report;
        run.result = RunExtraction(image.c_str(), folder.c_str(), 1, &report);
        for (std::size_t i = 0; i < kOutputFolderCount; ++i)
            run.failedFiles[i] = report.stages[i].failedFiles;
        const bool sent = write(channel[1], &run, sizeof run) == static_cast<ssize_t>(sizeof run);
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    ChildRun run;
    if (child < 0 || read(channel[0], &run, sizeof run) != static_cast<ssize_t>(sizeof run))
        run = {};
    close(channel[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return run;
}

unsigned Failed(const ChildRun& run, OutputFolder folder) {
    return run.failedFiles[static_cast<std::size_t>(folder)];
}

TEST(FullDisk, EveryFileCutShortIsCountedAndTheRestWritten) {
    TempDir dir;
    EveryStage().WriteTo(dir / "image.smc");
    fs::create_directory(dir / "out");
    const ChildRun run = RunOnFullDisk(dir / "image.smc", dir / "out", kDiskLimit);

    ASSERT_EQ(run.result, kRunCompleted);
    EXPECT_EQ(Failed(run, OutputFolder::Raw), 1u);  // 005.bin
    EXPECT_EQ(Failed(run, OutputFolder::Creatures), 0u);
    EXPECT_EQ(Failed(run, OutputFolder::WallOrnates), 0u);
    EXPECT_EQ(Failed(run, OutputFolder::FloorOrnates), 0u);
    ASSERT_GT(MiscPicturesOver(kDiskLimit), 0u);
    EXPECT_EQ(Failed(run, OutputFolder::Misc), MiscPicturesOver(kDiskLimit));
    EXPECT_EQ(Failed(run, OutputFolder::Snd), 1u);  // 583.wav

    // The files after each failure are there, whole.
    EXPECT_EQ(test::ReadFile(dir / "out/Raw/006.bin"), Bytes(100, 0x22));
    EXPECT_EQ(test::ReadFile(dir / "out/Raw/007.bin"), Bytes{0x33});
    EXPECT_EQ(FileSize(dir / "out/Creatures/00.0.bmp"), BitmapSize(24, 4));
    EXPECT_EQ(FileSize(dir / "out/Floor_Ornates/08.2.1.bmp"), BitmapSize(2, 1));
    EXPECT_EQ(FileSize(dir / "out/Misc/242.bmp"), BitmapSize(14, 16));
    EXPECT_EQ(FileSize(dir / "out/Misc/658.bmp"), BitmapSize(104, 21));
    EXPECT_EQ(FileSize(dir / "out/Snd/584.wav"), 58 + 32 * kShortSoundBlocks);
}

TEST(FullDisk, CommandLineExitsOneNamingTheFoldersAndCounts) {
    TempDir dir;
    EveryStage().WriteTo(dir / "image.smc");
    const std::string out = dir / "out";
    const std::string outFile = dir / "stdout";
    const std::string errFile = dir / "stderr";

    const pid_t child = fork();
    if (child == 0) {
        const int outFd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(100);
        FillTheDiskAt(kDiskLimit);
        const std::string image = dir / "image.smc";
        execl(QUILLMERE_CLI, QUILLMERE_CLI, "--game", "jp", image.c_str(), out.c_str(), nullptr);
        _exit(101);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);

    const Bytes errBytes = test::ReadFile(errFile);
    const std::string err(errBytes.begin(), errBytes.end());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("could not be written"), std::string::npos) << err;
    EXPECT_NE(err.find("Raw 1"), std::string::npos) << err;
    EXPECT_NE(err.find("Misc " + std::to_string(MiscPicturesOver(kDiskLimit))), std::string::npos)
        << err;
    EXPECT_NE(err.find("Snd 1"), std::string::npos) << err;
    EXPECT_EQ(err.find("Creatures"), std::string::npos) << err;
}

#endif

// Files in the way of one output of every stage, left by an earlier run.
struct Blocker {
    const char* name;
    bool (*block)(const std::string& path);  // false when this system cannot place it
    bool (*kept)(const std::string& path);   // whether the blocker is still there as it was
    bool stopsRoot;                          // whether it stops a privileged user too
};

// Raw/008.bin feeds no picture, so blocking it takes nothing from the later stages.
const char* const kBlockedFiles[] = {"Raw/008.bin",           "Creatures/00.0.bmp",
                                     "Wall_Ornates/00.1.bmp", "Floor_Ornates/08.2.1.bmp",
                                     "Misc/242.bmp",          "Snd/584.wav"};

// The files a run of EveryStage() writes per folder.
struct FolderCount {
    const char* folder;
    std::size_t files;
};
const FolderCount kWritten[] = {{"Raw", 695},          {"Creatures", 1}, {"Wall_Ornates", 120},
                                {"Floor_Ornates", 54}, {"Misc", 86},     {"Snd", kSoundItemCount}};

// A file beside the output folder, named after the output (out/Raw/008.bin gives Raw-008.bin).
std::string OutsideTarget(const std::string& output) {
    const fs::path path(output);
    return (path.parent_path().parent_path().parent_path() /
            (path.parent_path().filename().string() + "-" + path.filename().string()))
        .string();
}

// The two forms of a run's pictures: BMP files alone, or PNG files with a manifest that lists the
// blocked files under failed.
struct OutputForm {
    const char* name;
    const char* extension;
    std::vector<std::string> options;
};
const OutputForm kOutputForms[] = {{"Bmp", "bmp", {}},
                                   {"PngWithManifest", "png", {"--format", "png", "--manifest"}}};

// kBlockedFiles with the pictures in the given form.
std::vector<std::string> BlockedFiles(const OutputForm& form) {
    std::vector<std::string> files;
    for (std::string file : kBlockedFiles) {
        if (file.ends_with(".bmp")) file.replace(file.size() - 3, 3, form.extension);
        files.push_back(file);
    }
    return files;
}

class BlockedOutputTest : public ::testing::TestWithParam<std::tuple<OutputForm, Blocker>> {};

TEST_P(BlockedOutputTest, IsCountedKeptAndTheOtherFilesWritten) {
    const auto& [form, blocker] = GetParam();
    if (!blocker.stopsRoot && !test::ReadOnlyStopsWriting())
        GTEST_SKIP() << "file permissions do not stop this user";
    TempDir dir;
    EveryStage().WriteTo(dir / "image.smc");
    const std::vector<std::string> blocked = BlockedFiles(form);
    for (const std::string& file : blocked) {
        const std::string path = dir / ("out/" + file);
        fs::create_directories(fs::path(path).parent_path());
        if (!blocker.block(path)) GTEST_SKIP() << "this system cannot place it";
    }

    std::vector<std::string> args = form.options;
    args.insert(args.begin(), {"--game", "us"});
    args.insert(args.end(), {dir / "image.smc", dir / "out"});
    const test::ProcessResult r = test::RunProgram(QUILLMERE_CLI, args);

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("Raw 1, Creatures 1, Wall_Ornates 1, Floor_Ornates 1, Misc 1, Snd 1"),
              std::string::npos)
        << r.err;
    const bool blockedByFolder = fs::is_directory(dir / ("out/" + blocked[0]));
    for (const FolderCount& written : kWritten) {
        const std::string folder = dir / (std::string("out/") + written.folder);
        EXPECT_EQ(RegularFiles(folder), written.files - (blockedByFolder ? 1 : 0)) << folder;
    }
    for (const std::string& file : blocked)
        EXPECT_TRUE(blocker.kept(dir / ("out/" + file))) << file;
    EXPECT_EQ(test::ReadFile(dir / "out/Raw/007.bin"), Bytes{0x33});
    EXPECT_EQ(FileSize(dir / "out/Snd/583.wav"), 58 + 32 * kLongSoundBlocks);
    EXPECT_TRUE(test::FileExists(dir / (std::string("out/Misc/658.") + form.extension)));
    EXPECT_EQ(test::FileExists(dir / "out/Misc/658.bmp"), form.extension == std::string("bmp"));

    if (form.options.empty()) return;
    std::ifstream in(dir / "out/manifest.json");
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(manifest.is_discarded());
    std::vector<std::string> failed;
    for (const auto& path : manifest["failed"]) failed.push_back(path.get<std::string>());
    EXPECT_EQ(failed, blocked);
    EXPECT_EQ(manifest["items"].size(), 694u);
    EXPECT_EQ(manifest["sounds"].size(), kSoundItemCount - 1);
}

INSTANTIATE_TEST_SUITE_P(
    WriteFailure, BlockedOutputTest,
    ::testing::Combine(
        ::testing::ValuesIn(kOutputForms),
        ::testing::Values(Blocker{
                              "FolderOfTheSameName",
                              [](const std::string& path) { return fs::create_directory(path); },
                              [](const std::string& path) { return fs::is_empty(path); }, true},
                          // A link placed where an output goes, naming a file outside the output
                          // folder: the run must not write through it.
                          Blocker{"LinkToAFileOutside",
                                  [](const std::string& path) {
                                      const std::string outside = OutsideTarget(path);
                                      test::WriteFile(outside, {'o', 'l', 'd'});
                                      return test::MakeSymlink(outside, path);
                                  },
                                  [](const std::string& path) {
                                      return fs::is_symlink(path) &&
                                             test::ReadFile(OutsideTarget(path)) ==
                                                 Bytes{'o', 'l', 'd'};
                                  },
                                  true},
                          Blocker{"ReadOnlyFile",
                                  [](const std::string& path) {
                                      test::WriteFile(path, {'o', 'l', 'd'});
                                      test::MakeReadOnly(path);
                                      return true;
                                  },
                                  [](const std::string& path) {
                                      return test::ReadFile(path) == Bytes{'o', 'l', 'd'};
                                  },
                                  false})),
    [](const auto& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

// An image kept where the run writes one of its outputs, under that name or as a hard link: the
// output is refused and counted, and the image keeps its bytes.
struct ImageInTheWay {
    const char* name;
    const char* output;  // the output file that is the image
    bool hardLink;       // the image lies beside the output folder, linked in as the output
    const char* counted;
};

class ImageInTheWayTest : public ::testing::TestWithParam<ImageInTheWay> {};

TEST_P(ImageInTheWayTest, IsNotOverwritten) {
    const ImageInTheWay& c = GetParam();
    TempDir dir;
    const Bytes image = EveryStage().Bytes();
    const std::string output = dir / (std::string("out/") + c.output);
    fs::create_directories(fs::path(output).parent_path());
    std::string imagePath = output;
    if (c.hardLink) {
        imagePath = dir / "image.smc";
        test::WriteFile(imagePath, image);
        fs::create_hard_link(imagePath, output);
    } else {
        test::WriteFile(imagePath, image);
    }

    const test::ProcessResult r =
        test::RunProgram(QUILLMERE_CLI, {"--game", "jp", imagePath, dir / "out"});

    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("could not be written: ") + c.counted), std::string::npos)
        << r.err;
    EXPECT_EQ(test::ReadFile(imagePath), image);
    EXPECT_EQ(RegularFiles(dir / "out/Raw"), 695u);
    EXPECT_EQ(FileSize(dir / "out/Snd/584.wav"), 58 + 32 * kShortSoundBlocks);
}

INSTANTIATE_TEST_SUITE_P(
    WriteFailure, ImageInTheWayTest,
    ::testing::Values(ImageInTheWay{"RawItemFile", "Raw/000.bin", false, "Raw 1"},
                      ImageInTheWay{"SoundFile", "Snd/583.wav", false, "Snd 1"},
                      ImageInTheWay{"HardLinkedBitmap", "Misc/242.bmp", true, "Misc 1"}),
    [](const auto& row) { return std::string(row.param.name); });

// Named pipes, /proc and the file size limit are POSIX only.
#ifndef _WIN32

// Opens a pipe for writing whenever a reader waits on it, until stopped: each open of the image
// by the command line or the run goes through, and its first seek fails.
class PipeFeeder {
public:
    explicit PipeFeeder(std::string path) : path_(std::move(path)), thread_([this] { Feed(); }) {}
    ~PipeFeeder() {
        stop_ = true;
        thread_.join();
    }

private:
    void Feed() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::size_t OpenFileDescriptors() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

TEST(ImageFileError, EndsTheRunWithTheImageClosed) {
    TempDir dir;
    const std::string fifo = dir / "image.smc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::size_t before = OpenFileDescriptors();
    {
        PipeFeeder feeder(fifo);
        EXPECT_THROW(RunExtraction(fifo.c_str(), dir.Path().c_str(), 0), platform::FileError);
    }
    EXPECT_EQ(OpenFileDescriptors(), before);
}

TEST(ImageFileError, CommandLineSaysWhichFileAndWhy) {
    TempDir dir;
    const std::string fifo = dir / "image.smc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    test::ProcessResult r;
    {
        PipeFeeder feeder(fifo);
        r = test::RunProgram(QUILLMERE_CLI, {"--game", "jp", fifo, dir / "out"});
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(fifo), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Illegal seek"), std::string::npos) << r.err;
}

// The same failures with PNG files in place of the BMP files: counted per folder, told to the
// observer (and so listed in the manifest) by path, and the run goes on.
class FailedFiles final : public ExtractionObserver {
public:
    void FileNotWritten(const char* path) override { paths += std::string(path) + "\n"; }
    std::string paths;
};

// Which files of a tree written without limit the full disk refuses: those larger than it takes.
std::set<std::string> FilesOver(const std::string& tree, std::uintmax_t limit) {
    std::set<std::string> over;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree))
        if (entry.is_regular_file() && entry.file_size() > limit)
            over.insert(entry.path().string());
    return over;
}

std::set<std::string> Lines(const std::string& text, const std::string& prefixFrom,
                            const std::string& prefixTo) {
    std::set<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = text.substr(at, end - at);
        if (line.compare(0, prefixFrom.size(), prefixFrom) == 0)
            line = prefixTo + line.substr(prefixFrom.size());
        lines.insert(line);
    }
    return lines;
}

// The fixture's pictures are mostly blank and compress to some 130 to 150 bytes: a disk that takes
// files up to this size refuses some of the misc PNG files and keeps the others.
constexpr rlim_t kPngDiskLimit = 135;

TEST(FullDisk, PngFilesCutShortAreCountedAndToldByPath) {
    TempDir dir;
    EveryStage().WriteTo(dir / "image.smc");
    fs::create_directory(dir / "free");
    fs::create_directory(dir / "full");
    PngFileWriter png;
    PictureWriter* const writers[] = {&png};
    FailedFiles none;
    const ExtractionOptions freeOptions{writers, &none, {}};
    ASSERT_EQ(RunExtraction((dir / "image.smc").c_str(), (dir / "free").c_str(), 1, nullptr,
                            &freeOptions),
              kRunCompleted);
    ASSERT_EQ(none.paths, "");
    const std::set<std::string> expected = FilesOver(dir / "free", kPngDiskLimit);
    const std::size_t miscOver = FilesOver(dir / "free/Misc", kPngDiskLimit).size();
    ASSERT_GT(miscOver, 0u);
    ASSERT_LT(miscOver, RegularFiles(dir / "free/Misc"));

    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        FillTheDiskAt(kPngDiskLimit);
        FailedFiles failed;
        const ExtractionOptions options{writers, &failed, {}};
        ExtractionReport report;
        const std::int32_t result = RunExtraction((dir / "image.smc").c_str(),
                                                  (dir / "full").c_str(), 1, &report, &options);
        std::string message = std::to_string(result) + "\n";
        for (const StageReport& stage : report.stages)
            message += std::to_string(stage.failedFiles) + "\n";
        message += failed.paths;
        const bool sent = write(channel[1], message.data(), message.size()) ==
                          static_cast<ssize_t>(message.size());
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = message.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(message.substr(at, end - at));
    ASSERT_GT(lines.size(), kOutputFolderCount);
    EXPECT_EQ(lines[0], std::to_string(kRunCompleted));
    for (std::size_t i = 0; i < kOutputFolderCount; ++i) {
        const std::string folder = dir / (std::string("free/") + kOutputFolderNames[i]);
        EXPECT_EQ(lines[1 + i], std::to_string(FilesOver(folder, kPngDiskLimit).size()))
            << kOutputFolderNames[i];
    }
    std::string toldPaths;
    for (std::size_t i = 1 + kOutputFolderCount; i < lines.size(); ++i)
        toldPaths += lines[i] + "\n";
    EXPECT_EQ(Lines(toldPaths, dir / "full", dir / "free"), expected);

    // Every PNG file that fits is there, the same as without the limit.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir / "free")) {
        if (!entry.is_regular_file() || expected.count(entry.path().string())) continue;
        const std::string relative = fs::relative(entry.path(), dir / "free").string();
        // A misc picture is named by its raw item, and one whose raw file was cut differs.
        if (relative.starts_with("Misc/") &&
            expected.count(dir / ("free/Raw/" + relative.substr(5, 3) + ".bin")))
            continue;
        EXPECT_EQ(test::ReadFile(dir / ("full/" + relative)), test::ReadFile(entry.path().string()))
            << relative;
    }
}

#endif

}  // namespace
