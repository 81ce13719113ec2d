// Sound files for the tests, written by libsndfile: a reader of our own is checked against files
// that a well-kept writer made.
#pragma once

#include <string>
#include <vector>

namespace test {

// Interleaved frames in -1..1 (floats may go beyond) as a file of the libsndfile format given
// (SF_FORMAT_WAV | SF_FORMAT_PCM_16 and the like). A failure is a test failure.
void WriteSoundFile(const std::string& path, int format, int rate, int channels,
                    const std::vector<double>& frames);

}  // namespace test
