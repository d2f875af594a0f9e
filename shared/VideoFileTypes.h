#pragma once

#include <QString>

// Whether the name ends with an extension of the kinds the player plays (FLV and MP4, and the other
// containers FFmpeg reads that the player plays too), in any case.
bool IsVideoFileName(const QString& name);
