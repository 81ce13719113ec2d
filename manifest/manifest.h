// manifest.json: what a run extracted, built from the run's own calls to its observer (no second
// look at the image), and written at the top of the output folder. Each picture and sound file is
// read back once, as the run closed it, for its CRC-32.
#pragma once

#include "base/extraction_observer.h"
#include "extract/identify_image.h"

#include <nlohmann/json.hpp>

#include <string>

class Manifest final : public ExtractionObserver {
public:
    // The layout of manifest.json; docs/manifest.schema.json describes it.
    static constexpr int kVersion = 1;
    static constexpr const char* kFileName = "manifest.json";

    // Paths the run tells are made relative to the output folder.
    explicit Manifest(std::string outputFolder);

    // Reads the image once for its name, size and CRC-32; false when it cannot be read. The game
    // is the version the run reads it as; the identity, what identification found.
    bool DescribeImage(const std::string& imagePath, const std::string& game,
                       const ImageIdentity& identity);

    void RawItemWritten(const RawItemFacts& item) override;
    void PictureWritten(const PictureFacts& picture) override;
    void SoundWritten(const SoundFacts& sound) override;
    void FileNotWritten(const char* path) override;

    const nlohmann::ordered_json& Document() const { return json_; }
    // Writes manifest.json into the output folder: 0, or the system's error number when it could
    // not be created or written whole (EIO when the stream gave none).
    int Write() const;
    std::string Path() const;

private:
    std::string Relative(const char* path) const;

    std::string outputFolder_;
    nlohmann::ordered_json json_;
};
