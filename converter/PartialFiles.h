#pragma once

#include <QString>

namespace converter {

// A hidden name beside the output file that FFmpeg writes to until the conversion has finished, so
// that an existing file is replaced only by a complete one. It names this process and keeps the
// ".mp3" ending FFmpeg picks its format by; its name stays within the longest a folder takes (255 bytes),
// also where the MP3's name is about as long.
QString PartialOutputPathFor(const QString& outputFile);

// Removes the partial files in a folder whose converter process is gone (killed before it could
// clean up). Files of running converters and every other file are left alone.
void RemoveStalePartialFiles(const QString& folder);

}  // namespace converter
