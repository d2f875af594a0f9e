#pragma once

#include <QString>

// The longest file name, in bytes, that Linux file systems take (NAME_MAX).
inline constexpr qsizetype kLongestFileName = 255;

// The text, shortened by whole characters (never inside one) until it takes no more than `bytes` bytes as
// a file name.
QString ShortenedToBytes(QString text, qsizetype bytes);

// `start` + `ending` as a file name within `longest` bytes: where it would be longer, `start` is cut short
// (by whole characters) to make room for all of `ending`.
QString FittedFileName(const QString& start, const QString& ending, qsizetype longest = kLongestFileName);
