// The game versions this program reads, by name and by the index RunExtraction and --game take.
#pragma once

#include <cstdint>
#include <string>

enum class GameVersion { Unknown, Jp, Us };

inline constexpr GameVersion kGameVersions[] = {GameVersion::Jp, GameVersion::Us};

// The version index RunExtraction and --game take: jp 0, us 1. Unknown has none (-1).
std::int32_t VersionIndex(GameVersion version);
// "jp", "us" or "unknown".
const char* GameVersionName(GameVersion version);
// The version of a --game word ("jp", "us"); Unknown for any other.
GameVersion GameVersionFromName(const std::string& name);
// Jp for Us and Us for Jp; Unknown stays.
GameVersion OtherVersion(GameVersion version);
