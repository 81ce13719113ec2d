// Where the item image builder hands each finished picture: to one or more writers, each making
// one file of its own kind beside the others, and to an observer of the run.
#pragma once

#include "base/extraction_observer.h"

#include <span>

class CDibImage;

class PictureWriter {
public:
    // The extension of the files it writes, without the dot; it replaces the ".bmp" of the name
    // the stage gives.
    virtual const char* Extension() const = 0;
    // Writes the 4-bit picture with its 16-colour table. True only when the file was created,
    // written whole and closed.
    virtual bool Write(const CDibImage& picture, const char* path) = 0;

protected:
    ~PictureWriter() = default;
};

// The BMP file of CDibImage::WriteBitmapFile; the only writer when a run names none.
class BitmapFileWriter final : public PictureWriter {
public:
    const char* Extension() const override { return "bmp"; }
    bool Write(const CDibImage& picture, const char* path) override;
};

struct PictureOutput {
    std::span<PictureWriter* const> writers;  // empty: BMP files only
    ExtractionObserver* observer = nullptr;
};
