// What a run tells a listener about each file it writes or cannot write, as it goes: the command
// line builds its manifest from these calls. Paths and byte views point into the run's own
// buffers and are valid only during the call.
#pragma once

#include <cstddef>
#include <cstdint>

// The palette table a picture takes its 16 colours from.
enum class PaletteName : std::uint8_t { A, B };

struct RawItemFacts {
    std::uint32_t number;
    std::uint32_t type;         // the item's type code
    std::uint32_t fileOffset;   // where its stored bytes start in the image, header included
    std::uint32_t storedSize;   // its size in the image, packed
    const std::uint8_t* bytes;  // the raw file's bytes
    std::size_t length;
};

struct PictureFacts {
    const char* path;
    std::uint32_t item;
    std::int32_t width;
    std::int32_t height;
    PaletteName palette;
    const std::uint32_t* colours;  // its 16 colours: red in bits 0-7, green 8-15, blue 16-23
};

struct SoundFacts {
    const char* path;
    std::uint32_t item;
    std::uint32_t rate;           // samples per second
    std::uint32_t frames;         // sample frames the file's header announces
    std::uint32_t framesWritten;  // fewer when the item ran out before its last block
};

class ExtractionObserver {
public:
    virtual void RawItemWritten(const RawItemFacts&) {}
    virtual void PictureWritten(const PictureFacts&) {}
    virtual void SoundWritten(const SoundFacts&) {}
    // An output file that could not be created or written whole; the stage counts it too.
    virtual void FileNotWritten(const char* /*path*/) {}

protected:
    ~ExtractionObserver() = default;
};
