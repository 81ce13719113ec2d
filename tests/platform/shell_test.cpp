// The hand-over of a folder to the file manager, with xdg-open replaced by a script that writes
// down what it was given. On Windows the shell opens the folder; only a folder that is not there
// is tried, as the test must not start a file manager.
#include "platform/shell.h"

#include "tests/support/rom_builder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

#ifdef _WIN32

TEST(PlatformShell, MissingFolderIsNoSuchFile) {
    test::TempDir dir;
    EXPECT_EQ(platform::OpenInFileManager((dir / "missing").c_str()), ENOENT);
}

#else

// Puts only the given folder on PATH while it lives.
class PathOnly {
public:
    explicit PathOnly(const std::string& folder) {
        if (const char* path = std::getenv("PATH")) saved_ = path;
        setenv("PATH", folder.c_str(), 1);
    }
    ~PathOnly() { setenv("PATH", saved_.c_str(), 1); }
    PathOnly(const PathOnly&) = delete;
    PathOnly& operator=(const PathOnly&) = delete;

private:
    std::string saved_;
};

// The opener runs in the background: its record appears a moment after the call returns.
std::string WaitForText(const std::string& path) {
    for (int attempt = 0; attempt < 500 && !test::FileExists(path + ".done"); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PlatformShell, HandsTheFolderOverAsOneArgument) {
    test::TempDir dir;
    const std::string bin = dir / "bin";
    std::filesystem::create_directory(bin);
    const std::string record = dir / "record";
    {
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << record << "'\n: > '" << record
               << ".done'\n";
    }
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const PathOnly path(bin);

    // Whatever the shell would read as syntax, and a name that looks like an option.
    const std::string folders[] = {"/out/with space", "/out/it's \"$(touch x)\"; `y` *", "-x"};
    const std::string expected[] = {"/out/with space", "/out/it's \"$(touch x)\"; `y` *", "./-x"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(folders[i]);
        std::filesystem::remove(record);
        std::filesystem::remove(record + ".done");
        EXPECT_EQ(platform::OpenInFileManager(folders[i].c_str()), 0);
        EXPECT_EQ(WaitForText(record), "1|" + expected[i]);
    }
    EXPECT_FALSE(test::FileExists("x"));
}

TEST(PlatformShell, NoOpenerIsNoSuchFile) {
    test::TempDir dir;
    const PathOnly path(dir.Path());
    EXPECT_EQ(platform::OpenInFileManager(dir.Path().c_str()), ENOENT);
}

#endif

}  // namespace
