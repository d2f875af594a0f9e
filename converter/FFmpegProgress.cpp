/*
 * Follows FFmpeg's standard error text while it converts. take() joins incoming pieces into whole
 * lines, and readLine() takes the input length from the first Duration line that parses and the
 * latest position from each time= field. fraction() divides that position by the length left after
 * the skipped seconds.
 */
#include "converter/FFmpegProgress.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace converter {

namespace {

// Hours beyond this are no real media length; larger numbers would also lose their meaning as doubles.
constexpr int kMaxHourDigits = 6;

bool IsLineEnd(QChar ch)
{
  return ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
}

}  // namespace

std::optional<double> ParseClock(QStringView text)
{
  // Hours take one to six digits, minutes and seconds exactly two, with up to nine fraction
  // digits; "01:02:03.45" gives 3600 + 120 + 3.45 = 3723.45.
  static const QRegularExpression clock(
      QStringLiteral("^(\\d{1,%1}):(\\d{2}):(\\d{2}(?:\\.\\d{1,9})?)$").arg(kMaxHourDigits));
  const QRegularExpressionMatch match = clock.match(text);
  if (!match.hasMatch()) {
    return std::nullopt;
  }
  const double seconds = match.capturedView(1).toDouble() * 3600 + match.capturedView(2).toDouble() * 60 +
                         match.capturedView(3).toDouble();
  if (!std::isfinite(seconds)) {
    return std::nullopt;
  }
  return seconds;
}

void FFmpegProgress::take(const QString& piece)
{
  qsizetype lineStart = 0;
  for (qsizetype i = 0; i < piece.size(); ++i) {
    if (!IsLineEnd(piece.at(i))) {
      continue;
    }
    // A line lying wholly inside this piece is read straight from it; a line begun in an earlier
    // piece is first joined to its stored start.
    if (pending_.isEmpty()) {
      readLine(QStringView(piece).mid(lineStart, i - lineStart));
    } else {
      pending_ += QStringView(piece).mid(lineStart, i - lineStart);
      readLine(pending_);
      pending_.clear();
    }
    lineStart = i + 1;
  }
  // Text after the last line end waits for the next piece. A CR LF pair reads an empty line
  // between its two characters, which matches neither field.
  pending_ += QStringView(piece).mid(lineStart);
}

void FFmpegProgress::readLine(QStringView line)
{
  static const QRegularExpression durationField(QStringLiteral("^\\s*Duration: ([0-9:.]+),"));
  static const QRegularExpression timeField(QStringLiteral("\\btime=\\s*([0-9:.]+)"));
  // Once a Duration line has given a length, later ones are ignored; one that fails to parse
  // leaves the next one a chance.
  if (!duration_) {
    const QRegularExpressionMatch match = durationField.match(line);
    if (match.hasMatch()) {
      duration_ = ParseClock(match.capturedView(1));
    }
  }
  const QRegularExpressionMatch match = timeField.match(line);
  if (match.hasMatch()) {
    // A time= value that does not parse keeps the last good position.
    if (const auto position = ParseClock(match.capturedView(1))) {
      position_ = position;
    }
  }
}

std::optional<double> FFmpegProgress::fraction() const
{
  if (!duration_ || !position_) {
    return std::nullopt;
  }
  // A 600-second input with 60 seconds skipped leaves 540, so position 270 gives 0.5. A skip at or
  // past the length gives no share instead of a negative or infinite one.
  const double length = *duration_ - secondsSkipped_;
  if (!(length > 0)) {
    return std::nullopt;
  }
  const double share = *position_ / length;
  if (!std::isfinite(share)) {
    return std::nullopt;
  }
  return std::clamp(share, 0.0, 1.0);
}

}  // namespace converter
