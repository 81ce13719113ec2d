#include "sound/sounds.h"

#include "archive/byte_stream.h"
#include "archive/raw_items.h"
#include "base/extraction_observer.h"
#include "platform/file.h"
#include "sound/wave.h"

#include <cstdio>

namespace {

// Converts one raw item into its WAV file. Returns false when the WAV file could not be created
// or written whole; an input that runs short is the item's fault, not the file's, and is not a
// failure here: its WAV file keeps what was written (nothing, for an item without a header).
bool ConvertSound(platform::File& raw, const char* wavePath, WaveShape* shape) {
    platform::File wave;
    if (!wave.CreateForWriting(wavePath)) return false;

    FileByteStream source(raw.Stream());
    FileByteStream sink(wave.Stream());
    const bool converted = WriteWaveFile(source, sink, shape);
    const bool refused = !converted && std::ferror(wave.Stream());
    const bool closed = wave.Close();
    return !refused && closed;
}

}  // namespace

bool ExtractSounds(platform::File* /*rom*/, PathBuffer folder, StageReport* report,
                   ExtractionObserver* observer) {
    PathBuffer soundFolder = folder;
    soundFolder.Join(OutputFolderName(OutputFolder::Snd));
    folder.Join(OutputFolderName(OutputFolder::Raw));
    if (const FolderResult made = EnsureFolder(soundFolder.Text()); !made)
        return FailStage(report, StageFailure::FolderNotCreated, made.error);

    for (std::uint32_t number : SoundItemTable) {
        char name[16];
        std::snprintf(name, sizeof name, kRawItemNamePattern, number);
        PathBuffer rawPath = folder;
        rawPath.Join(name);
        platform::File raw;
        if (!raw.OpenForReading(rawPath.Text())) continue;

        std::snprintf(name, sizeof name, kSoundNamePattern, number);
        PathBuffer wavePath = soundFolder;
        wavePath.Join(name);
        WaveShape shape;
        const bool written = ConvertSound(raw, wavePath.Text(), &shape);
        CountFile(report, written);
        // Blocks missing from a file written whole: the item was cut short.
        if (report && written && shape.framesWritten < shape.frames) report->cutShort.Add(number);
        if (!observer) continue;
        if (!written)
            observer->FileNotWritten(wavePath.Text());
        else
            observer->SoundWritten(
                SoundFacts{wavePath.Text(), number, shape.rate, shape.frames, shape.framesWritten});
    }
    return true;
}
