/*
 * Maps GameVersion to its index and --game name and back; each switch falls out to the Unknown
 * result, so Unknown or any other value gives -1, "unknown" or Unknown.
 */
#include "extract/game_version.h"

std::int32_t VersionIndex(GameVersion version) {
    switch (version) {
    case GameVersion::Jp:
        return 0;
    case GameVersion::Us:
        return 1;
    case GameVersion::Unknown:
        break;
    }
    return -1;
}

const char* GameVersionName(GameVersion version) {
    switch (version) {
    case GameVersion::Jp:
        return "jp";
    case GameVersion::Us:
        return "us";
    case GameVersion::Unknown:
        break;
    }
    return "unknown";
}

GameVersion GameVersionFromName(const std::string& name) {
    // Matching is exact, so "JP" gives Unknown.
    if (name == "jp") return GameVersion::Jp;
    if (name == "us") return GameVersion::Us;
    return GameVersion::Unknown;
}

GameVersion OtherVersion(GameVersion version) {
    switch (version) {
    case GameVersion::Jp:
        return GameVersion::Us;
    case GameVersion::Us:
        return GameVersion::Jp;
    case GameVersion::Unknown:
        break;
    }
    return GameVersion::Unknown;
}
