#pragma once

#include <QString>

namespace converter {

// The longest file name, in bytes, that Linux file systems take (NAME_MAX).
inline constexpr qsizetype kLongestFileName = 255;

// `start` + `ending` as a file name within kLongestFileName bytes: where it would be longer, `start` is
// cut short (by whole characters) to make room for all of `ending`.
QString FittedFileName(QString start, const QString& ending);

}  // namespace converter
