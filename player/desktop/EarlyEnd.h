#pragma once

#include <QString>

#include <optional>

// The words for a video whose playback stopped well before the length its file states, as a cut-short
// download does; nothing when it stopped at its end (within a second and 2 % of it) or the length is
// unknown.
std::optional<QString> EarlyEndText(const QString& fileName, double stoppedAt, double statedLength);
