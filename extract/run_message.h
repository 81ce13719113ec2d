// The one place that words a run for the user: both front ends show these sentences.
#pragma once

#include "extract/run_extraction.h"

#include <cstdint>
#include <exception>
#include <string>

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

// A message as a sentence of its own, for a message box: capital first letter, full stop.
std::string AsSentence(std::string message);
