#pragma once

#include "converter/ConversionCommand.h"
#include "converter/ConversionOutcome.h"

#include <QString>

namespace converter {

// A copied track is judged by what the written file holds, not only by FFmpeg's report: FFmpeg copies
// whatever a container names MP3 into the file and reports success. A made file (Created or Incomplete)
// that holds no MP3 frames is a failure that says so; every other verdict stays as it is.
RunVerdict CheckCopiedSound(const ConversionRequest& request, const RunVerdict& verdict, const QString& writtenFile);

}  // namespace converter
