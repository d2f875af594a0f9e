#pragma once

#include "converter/InputProbe.h"

#include <QString>

#include <optional>

class QIODevice;

namespace converter {

// What the converter needs to know of a video, read from the file's own header without running a
// program: an FLV file's onMetaData, an MP4 file's movie box. Nothing when the file is neither, or its
// header does not say enough (no sound codec or rate stated); ffprobe answers for those.
std::optional<InputFacts> ReadHeaderFacts(const QString& path);

std::optional<InputFacts> ReadFlvHeaderFacts(QIODevice& file);
std::optional<InputFacts> ReadMp4HeaderFacts(QIODevice& file);

}  // namespace converter
