// The one place that words a run for the user: both front ends show these sentences.
#pragma once

#include "extract/identify_image.h"
#include "extract/run_extraction.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// What a failed stage met, as a phrase (keyed by the kind, never by text).
const char* StageFailurePhrase(StageFailure failure);

// Why a run did not give a complete output tree; empty when it did. Covers an image that could not
// be opened, a refused folder, a failed first stage, stages whose folder could not be made, and
// files that could not be written (per folder, with counts).
std::string RunFailureMessage(std::int32_t result, const ExtractionReport& report,
                              const std::string& romPath, const std::string& outputFolder);

// A file error of the image (platform::FileError) that ended the run early.
std::string RunStoppedMessage(const std::exception& error);

// True when the run gave everything it could: completed, nothing refused, nothing unwritten.
bool RunSucceeded(std::int32_t result, const ExtractionReport& report);

// A value in upper-case hexadecimal digits, zero-padded to the given count, without "0x".
std::string Hex(std::uint64_t value, int digits);

// A path or name as the messages quote it: in single quotes.
std::string Quoted(const std::string& text);

// A message as a sentence of its own, for a message box: capital first letter, full stop.
std::string AsSentence(std::string message);

// How many items or files a message lists at most; it counts the rest.
inline constexpr std::size_t kListedItems = 8;

// A destination code by its region's name ("Japan", "North America"), others as 0xNN.
std::string DestinationName(unsigned destination);

// What the image's cartridge header says, as a phrase: its title (escaped), destination and
// revision, or that it is blank or missing.
std::string HeaderSays(const ImageIdentity& identity);

// What told the image's form, for --info: the evidence, the option it was asked with, or that it
// was assumed and why.
std::string FormEvidence(const ImageIdentity& identity);

// Auto identification could not tell the version: one line naming the image, what its cartridge
// header says, and that --game jp or us extracts it anyway.
std::string UnknownVersionMessage(const char* romPath, const ImageIdentity& identity);

// An asked version that a confident identification contradicts.
std::string VersionMismatchMessage(GameVersion asked, const ImageIdentity& identity);

// What a completed run should still tell: a form that nothing in the image told (with the option
// that reads it the other way), items cut short by the image's end, a cartridge header
// that names another version than its item archive fits (or one this program does not know), a
// cartridge header whose checksum does not match the ROM data. One line each; none when there is
// nothing to tell.
std::vector<std::string> RunWarnings(const ExtractionReport& report, const ImageIdentity& identity);
