/*
 * Writes a sound file through libsndfile from interleaved frames; an open failure ends the call
 * through a gtest fatal assertion, and a short write is recorded as a test failure.
 */
#include "tests/support/sound_files.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace test {

void WriteSoundFile(const std::string& path, int format, int rate, int channels,
                    const std::vector<double>& frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // Frames are the sample count divided by channels, so leftover samples that do not fill a
    // frame are not written.
    const sf_count_t count = static_cast<sf_count_t>(frames.size()) / channels;
    EXPECT_EQ(sf_writef_double(file, frames.data(), count), count);
    sf_close(file);
}

}  // namespace test
