#pragma once

#include <QString>

#include <optional>

namespace converter {

// Makes sure the output folder exists, creating it and its parents when they are missing. Returns
// the problem in plain words when the folder is not set, cannot be created or is not a folder.
std::optional<QString> PrepareOutputFolder(const QString& folder);

// True when both paths lead to one file (the same file, or a symbolic or hard link to it).
bool IsSameFile(const QString& first, const QString& second);

// The file a finished MP3 is put in place of: the output file itself, or the file its symbolic
// link points to, so that the link is kept.
QString WriteTargetFor(const QString& outputFile);

}  // namespace converter
