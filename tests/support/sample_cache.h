// The sample image of each version, built once per test program: building one packs every item
// and takes a good part of a second, which every test that needs it would otherwise pay again.
#pragma once

#include "tools/sample/sample_image.h"

namespace test {

// Built on first use; the same object for the life of the program.
const sample::SampleImage& Sample(sample::Game game);

}  // namespace test
