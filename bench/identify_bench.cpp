// How long identification takes before a run: the sample image of each version as the program
// gets it (form left to the image, so the whole image is read and its archive tried under both
// forms) and with the form given, which reads only as far as the cartridge headers; and 4 MiB of
// random bytes, where no header and no archive tells anything and every test is tried.
#include "extract/identify_image.h"
#include "tools/sample/sample_image.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The images, written once to a temporary folder that is removed at exit.
class Images {
public:
    Images() : folder_(fs::temp_directory_path() / "quillmere-identify-bench") {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Write("jp.smc", sample::BuildSampleImage(sample::Game::Jp).bytes);
        Write("us.sfc", Headerless(sample::BuildSampleImage(sample::Game::Us).bytes));
        std::mt19937 random(7);
        std::vector<std::uint8_t> noise(4 << 20);
        for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
        Write("noise.bin", noise);
    }
    ~Images() { fs::remove_all(folder_); }
    std::string Path(const char* name) const { return (folder_ / name).string(); }

private:
    static std::vector<std::uint8_t> Headerless(std::vector<std::uint8_t> bytes) {
        bytes.erase(bytes.begin(), bytes.begin() + 512);
        return bytes;
    }
    void Write(const char* name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    fs::path folder_;
};

const Images& TheImages() {
    static const Images images;
    return images;
}

void BM_Identify(benchmark::State& state, const char* name, std::optional<ImageForm> form) {
    const std::string path = TheImages().Path(name);
    for (auto _ : state) {
        const ImageIdentity identity = IdentifyImage(path.c_str(), form);
        benchmark::DoNotOptimize(identity.version);
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Identify, jp_auto, "jp.smc", std::nullopt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Identify, jp_given, "jp.smc", ImageForm::CopierHeader)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Identify, us_headerless_auto, "us.sfc", std::nullopt)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Identify, noise_4MiB_auto, "noise.bin", std::nullopt)
    ->Unit(benchmark::kMillisecond);
