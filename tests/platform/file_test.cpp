#include "platform/file.h"

#include "archive/byte_stream.h"
#include "tests/support/rom_builder.h"
#include "tests/support/system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

// Seek, Read and the byte stream share one position, whatever order they come in.
TEST(PlatformFile, SeekReadAndStreamShareOnePosition) {
    test::TempDir dir;
    Bytes bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    test::WriteFile(dir / "f", bytes);

    platform::File file;
    ASSERT_TRUE(file.OpenForReading((dir / "f").c_str()));
    FileByteStream stream(file.Stream());
    std::uint8_t chunk[4];

    file.Seek(10);
    EXPECT_EQ(stream.Get(), 10);
    EXPECT_EQ(file.Read(chunk, 4), 4u);
    EXPECT_EQ(chunk[0], 11);
    file.Seek(15);  // where the stream already stands
    EXPECT_EQ(stream.Get(), 15);
    file.Seek(2);  // back
    EXPECT_EQ(stream.Get(), 2);

    // Past the end: a short read, then -1 until a seek moves the stream again, even a seek to
    // the very position where the end was met.
    file.Seek(98);
    EXPECT_EQ(file.Read(chunk, 4), 2u);
    EXPECT_EQ(stream.Get(), -1);
    file.Seek(100);
    EXPECT_EQ(stream.Get(), -1);
    file.Seek(99);
    EXPECT_EQ(stream.Get(), 99);
    file.Seek(500);
    EXPECT_EQ(file.Read(chunk, 4), 0u);
}

// A file missing its first bytes is read with the offsets of the whole: what stands at offset 0
// of the file is at the prefix's length, and the missing bytes cannot be sought.
TEST(PlatformFile, MissingPrefixShiftsEverySeekAndTellsTheEnd) {
    test::TempDir dir;
    Bytes bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    test::WriteFile(dir / "f", bytes);

    platform::File file;
    ASSERT_TRUE(file.OpenForReading((dir / "f").c_str()));
    EXPECT_EQ(file.Size(), 100);
    file.SetMissingPrefix(512);
    FileByteStream stream(file.Stream());
    std::uint8_t chunk[4];

    file.Seek(512);
    EXPECT_EQ(stream.Get(), 0);
    file.Seek(520);
    EXPECT_EQ(file.Read(chunk, 4), 4u);
    EXPECT_EQ(chunk[0], 8);
    EXPECT_FALSE(file.ReachedEnd());
    file.Seek(610);
    EXPECT_EQ(file.Read(chunk, 4), 2u);
    EXPECT_TRUE(file.ReachedEnd());
    file.Seek(515);  // a seek clears the end
    EXPECT_FALSE(file.ReachedEnd());
    EXPECT_EQ(stream.Get(), 3);
    try {
        file.Seek(511);
        FAIL() << "a seek into the missing bytes passed";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.Error(), EINVAL);
    }
}

TEST(PlatformFile, OpenFailuresKeepTheReason) {
    test::TempDir dir;
    platform::File file;
    EXPECT_FALSE(file.OpenForReading((dir / "missing").c_str()));
    EXPECT_EQ(file.OpenError(), ENOENT);
    EXPECT_FALSE(file.OpenForReading(dir.Path().c_str()));
    EXPECT_EQ(file.OpenError(), EISDIR);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.CreateForWriting((dir / "missing/f").c_str()));
    EXPECT_EQ(file.OpenError(), ENOENT);
    EXPECT_THROW(file.Seek(0), platform::FileError);
}

TEST(PlatformFile, WrittenBytesReachTheDiskAtClose) {
    test::TempDir dir;
    platform::File file;
    ASSERT_TRUE(file.CreateForWriting((dir / "f").c_str()));
    FileByteStream stream(file.Stream());
    for (int i = 0; i < 40000; ++i) ASSERT_TRUE(stream.Put(i));
    EXPECT_TRUE(file.Close());
    const Bytes written = test::ReadFile(dir / "f");
    ASSERT_EQ(written.size(), 40000u);
    EXPECT_EQ(written[39999], static_cast<std::uint8_t>(39999));
}

// A read that fails for another reason than the end of the file raises, naming the path and the
// reason; it must not pass for a short file. Page 0 of the process's own memory is never mapped,
// so reading it through /proc/self/mem fails with EIO.
TEST(PlatformFile, ReadErrorThatIsNotTheEndRaises) {
#ifdef _WIN32
    GTEST_SKIP() << "no /proc/self/mem";
#endif
    platform::File file;
    if (!file.OpenForReading("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    file.Seek(0);
    std::uint8_t byte = 0;
    try {
        file.Read(&byte, 1);
        ADD_FAILURE() << "the read of an unmapped page gave no error";
    } catch (const platform::FileError& error) {
        EXPECT_STREQ(error.Path(), "/proc/self/mem");
        EXPECT_NE(error.Error(), 0);
    }
}

// A link in the output's place could send the bytes anywhere: it is refused and its target kept.
// A folder that is a link is the user's choice and is followed.
TEST(PlatformFile, WritingRefusesALinkInTheFilesPlaceButFollowsFolderLinks) {
    test::TempDir dir;
    test::WriteFile(dir / "target", {1, 2});
    std::filesystem::create_directory(dir / "real");
    if (!test::MakeSymlink(dir / "target", dir / "link") ||
        !test::MakeSymlink(dir / "nowhere", dir / "dangling") ||
        !test::MakeSymlink(dir / "real", dir / "folder-link", true))
        GTEST_SKIP() << "this system makes no symbolic links here";

    platform::File file;
    EXPECT_FALSE(file.CreateForWriting((dir / "link").c_str()));
    EXPECT_EQ(file.OpenError(), ELOOP);
    EXPECT_EQ(test::ReadFile(dir / "target"), (Bytes{1, 2}));
    EXPECT_FALSE(file.CreateForWriting((dir / "dangling").c_str()));
    EXPECT_EQ(file.OpenError(), ELOOP);
    EXPECT_FALSE(test::FileExists(dir / "nowhere"));

    ASSERT_TRUE(file.CreateForWriting((dir / "folder-link/f").c_str()));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(test::FileExists(dir / "real/f"));
}

// No output is made over a file this process reads, under its own name or a hard link's: the
// image keeps its bytes. Once it is closed the same names take output again.
TEST(PlatformFile, WritingRefusesAFileBeingRead) {
    test::TempDir dir;
    test::WriteFile(dir / "image", {1, 2, 3});
    std::filesystem::create_hard_link(dir / "image", dir / "linked");
    test::WriteFile(dir / "other", {4});

    platform::File image;
    ASSERT_TRUE(image.OpenForReading((dir / "image").c_str()));
    platform::File output;
    for (const char* name : {"image", "linked"}) {
        EXPECT_FALSE(output.CreateForWriting((dir / name).c_str())) << name;
        EXPECT_EQ(output.OpenError(), EBUSY) << name;
    }
    ASSERT_TRUE(output.CreateForWriting((dir / "other").c_str()));
    EXPECT_TRUE(output.Close());
    EXPECT_EQ(test::ReadFile(dir / "image"), (Bytes{1, 2, 3}));
    EXPECT_EQ(test::ReadFile(dir / "other"), Bytes{});

    image.Close();
    ASSERT_TRUE(output.CreateForWriting((dir / "linked").c_str()));
    EXPECT_TRUE(output.Close());
    EXPECT_EQ(test::ReadFile(dir / "image"), Bytes{});
}

#ifdef _WIN32
// While the image is open, other programs may read it but not write it.
TEST(PlatformFile, ImageIsSharedForReadingOnly) {
    test::TempDir dir;
    test::WriteFile(dir / "image", {1, 2, 3});
    platform::File image;
    ASSERT_TRUE(image.OpenForReading((dir / "image").c_str()));

    const std::string path = dir / "image";
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
}
#endif

}  // namespace
