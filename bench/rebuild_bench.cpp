// pack beside extraction, on the sample image of the US version: the extraction of the image into
// a PNG tree (what a modder starts from), the pack of that tree unedited, and the pack of the tree
// with every picture edited (a line of every colour drawn across its middle row, so every picture
// item is encoded anew, grows, and moves the items after it). Goal: the edited pack within 3 times
// the extraction.
#include "rebuild/extraction_record.h"
#include "rebuild/pack_image.h"

#include "extract/run_extraction.h"
#include "image/dib_image.h"
#include "png/png_writer.h"
#include "tools/sample/sample_image.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kUs = 1;

// The sample image and its two trees, made once in a temporary folder and removed at exit.
class Trees {
public:
    Trees() : folder_(fs::temp_directory_path() / "quillmere-pack-bench") {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const auto bytes = sample::BuildSampleImage(sample::Game::Us).bytes;
        std::ofstream(Rom(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        fs::create_directories(Unedited());
        Extract(Unedited());
        fs::copy(Unedited(), Edited(), fs::copy_options::recursive);
        const rebuild::ExtractionRecord record =
            rebuild::RecordExtraction(Rom(), (folder_ / "record").string(), kUs);
        PngFileWriter png;
        for (const rebuild::PictureRecord& picture : record.pictures) {
            RgbQuad table[16];
            for (std::size_t k = 0; k < 16; ++k)
                table[k] = {static_cast<std::uint8_t>(picture.colours[k] >> 16),
                            static_cast<std::uint8_t>(picture.colours[k] >> 8),
                            static_cast<std::uint8_t>(picture.colours[k]), 0};
            CDibImage bitmap;
            bitmap.Create(picture.width, picture.height, 4, table, 16);
            for (int y = 0; y < picture.height; ++y) {
                std::uint8_t* row = bitmap.StorageRow(picture.height - 1 - y);
                for (int x = 0; x < picture.width; ++x) {
                    const auto index = static_cast<std::uint8_t>(
                        y == picture.height / 2
                            ? x % 16
                            : picture.indices[static_cast<std::size_t>(y * picture.width + x)]);
                    row[x / 2] = static_cast<std::uint8_t>(
                        x % 2 == 0 ? index << 4 : (row[x / 2] & 0xF0) | index);
                }
            }
            const std::string name = rebuild::WithExtension(picture.name, "png");
            png.Write(bitmap, rebuild::PathBelow(Edited(), name).c_str());
        }
    }
    ~Trees() { fs::remove_all(folder_); }

    std::string Rom() const { return (folder_ / "sample.smc").string(); }
    std::string Unedited() const { return (folder_ / "unedited").string(); }
    std::string Edited() const { return (folder_ / "edited").string(); }
    std::string Scratch() const { return (folder_ / "scratch").string(); }

    // The extract command's run with --format png into a folder.
    void Extract(const std::string& into) const {
        PngFileWriter png;
        PictureWriter* const writers[] = {&png};
        const ExtractionOptions options{writers, nullptr, std::nullopt};
        RunExtraction(Rom().c_str(), into.c_str(), kUs, nullptr, &options);
    }

private:
    fs::path folder_;
};

const Trees& SampleTrees() {
    static const Trees trees;
    return trees;
}

void BM_ExtractPng(benchmark::State& state) {
    const Trees& trees = SampleTrees();
    for (auto _ : state) {
        fs::remove_all(trees.Scratch());
        fs::create_directories(trees.Scratch());
        trees.Extract(trees.Scratch());
    }
    fs::remove_all(trees.Scratch());
}
BENCHMARK(BM_ExtractPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackUnedited(benchmark::State& state) {
    const Trees& trees = SampleTrees();
    for (auto _ : state)
        benchmark::DoNotOptimize(rebuild::PackImage({trees.Rom(), trees.Unedited(), kUs, {}}));
}
BENCHMARK(BM_PackUnedited)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackEveryPictureEdited(benchmark::State& state) {
    const Trees& trees = SampleTrees();
    rebuild::PackOutcome outcome;
    for (auto _ : state) outcome = rebuild::PackImage({trees.Rom(), trees.Edited(), kUs, {}});
    state.counters["changed"] = static_cast<double>(outcome.changed.size());
    state.counters["moved"] = static_cast<double>(outcome.movedItems);
}
BENCHMARK(BM_PackEveryPictureEdited)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
