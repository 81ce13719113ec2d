#include "tests/support/sample_cache.h"

namespace test {

const sample::SampleImage& Sample(sample::Game game) {
    // Function-local statics: built by the first caller, safe when tests run on threads.
    if (game == sample::Game::Jp) {
        static const sample::SampleImage jp = sample::BuildSampleImage(sample::Game::Jp);
        return jp;
    }
    static const sample::SampleImage us = sample::BuildSampleImage(sample::Game::Us);
    return us;
}

}  // namespace test
