/*
 * Reads the full standard error text of one finished FFmpeg run into an FFmpegReport. It splits
 * the text into lines, notes whether input #0 was opened and has an audio stream, and reuses
 * FFmpegProgress for the length and last position. It also picks the most telling failure line,
 * flags write failures and takes the final audio size. ClockText formats seconds for display.
 */
#include "converter/FFmpegReport.h"

#include "converter/FFmpegProgress.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace converter {

namespace {

// Lines FFmpeg writes around a failure that say nothing about its cause.
bool IsClosingOrProgressLine(const QString& line)
{
  // These match FFmpeg's closing statistics line and its per-stream mapping lines, which follow a
  // failure without explaining it.
  static const QRegularExpression stats(QStringLiteral("^video:\\S+ audio:\\S+"));
  static const QRegularExpression mapping(QStringLiteral("^Stream #\\S+ -> #"));
  return line.startsWith(QStringLiteral("size=")) || line.contains(QStringLiteral(" time=")) ||
         line == QStringLiteral("Conversion failed!") || line.startsWith(QStringLiteral("Exiting normally")) ||
         stats.match(line).hasMatch() || line.startsWith(QStringLiteral("Press [q]")) ||
         line == QStringLiteral("Stream mapping:") || mapping.match(line).hasMatch() ||
         line.startsWith(QStringLiteral("Last message repeated")) || line.endsWith(QStringLiteral(" --"));
}

// FFmpeg's general words for a failure that one of its parts explained just before.
bool IsGeneralFailureLine(const QString& line)
{
  return line.startsWith(QStringLiteral("Could not write header for output file")) ||
         line.startsWith(QStringLiteral("Error initializing output stream")) ||
         line.startsWith(QStringLiteral("Error while opening encoder"));
}

// "[mp3 @ 0x55d0c0] Invalid audio stream." says "Invalid audio stream."; nothing for other lines.
std::optional<QString> PartsExplanation(const QString& line)
{
  // The bracketed part is a component name and a lowercase hex address, such as "[aac @ 0x1f]";
  // the text after it is captured.
  static const QRegularExpression part(QStringLiteral("^\\[[^\\]@]+ @ 0x[0-9a-f]+\\] (.+)$"));
  const QRegularExpressionMatch match = part.match(line);
  if (!match.hasMatch()) {
    return std::nullopt;
  }
  return match.captured(1).trimmed();
}

QString FailureCauseIn(const QStringList& lines)
{
  // Walks back from the last line, so the cause is the nearest meaningful line before FFmpeg
  // stopped.
  for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
    const QString text = line->trimmed();
    if (text.isEmpty() || IsClosingOrProgressLine(text)) {
      continue;
    }
    // A general failure line gives way to the component's explanation directly before it, where
    // that line has the bracketed form; otherwise the general line itself is returned below.
    if (IsGeneralFailureLine(text)) {
      const auto before = std::next(line);
      if (before != lines.crend()) {
        if (const auto explanation = PartsExplanation(before->trimmed())) {
          return *explanation;
        }
      }
    }
    return PartsExplanation(text).value_or(text);
  }
  // A report with no meaningful line gives empty text.
  return {};
}

}  // namespace

FFmpegReport ReadFFmpegReport(const QString& report)
{
  static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
  // Only input #0's streams match; the lazy part skips a language mark such as "(eng)" before the
  // stream type.
  static const QRegularExpression inputStream(QStringLiteral("^\\s*Stream #0:\\d+.*?: (Audio|Video|Data|Subtitle|Attachment):"));
  FFmpegReport result;
  const QStringList lines = report.split(lineBreaks, Qt::SkipEmptyParts);
  bool inInput = false;
  for (const QString& line : lines) {
    // Stream lines count as the input's only between the "Input #0" header and the first output or
    // mapping header.
    if (line.startsWith(QStringLiteral("Input #0"))) {
      inInput = true;
      result.inputOpened = true;
    } else if (line.startsWith(QStringLiteral("Output #")) || line.startsWith(QStringLiteral("Stream mapping:"))) {
      inInput = false;
    } else if (inInput) {
      const QRegularExpressionMatch match = inputStream.match(line);
      if (match.hasMatch() && match.captured(1) == QStringLiteral("Audio")) {
        result.inputHasSound = true;
      }
    }
  }

  // No seconds are skipped because only duration and position are wanted here. The added line end
  // makes a last unterminated line get read.
  FFmpegProgress progress(0);
  progress.take(report + QLatin1Char('\n'));
  result.inputLength = progress.duration();
  result.lastPosition = progress.position();
  // A run that reported no position, or only position 0, counts as having encoded nothing even
  // without FFmpeg's own message.
  result.nothingEncoded = report.contains(QStringLiteral("Output file is empty, nothing was encoded")) ||
                          !(result.lastPosition.value_or(0) > 0);
  result.failureCause = FailureCauseIn(lines);
  static const QRegularExpression writeFailure(QStringLiteral(
      "^(Error writing trailer of |Error closing file |av_interleaved_write_frame\\(\\): |Error muxing a packet)"));
  result.writingFailed = std::any_of(lines.cbegin(), lines.cend(),
                                     [](const QString& line) { return writeFailure.match(line).hasMatch(); });
  static const QRegularExpression soundSize(QStringLiteral("^video:\\S+ audio:(\\d{1,12})kB "));
  for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
    const QRegularExpressionMatch match = soundSize.match(*line);
    if (match.hasMatch()) {
      // The last statistics line wins. A kB is taken as 1024 bytes, so "audio:100kB" gives 102400,
      // and twelve digits at most keep the product within 64 bits.
      result.soundBytesWritten = match.captured(1).toLongLong() * 1024;
      break;
    }
  }
  return result;
}

QString ClockText(double seconds)
{
  // Negative, infinite or NaN seconds show as 0:00, and fractions are dropped.
  const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
  const long long hours = whole / 3600;
  const long long minutes = whole / 60 % 60;
  const QString secondsText = QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
  // 3723 seconds gives "1:02:03"; 754 gives "12:34" with the minutes unpadded.
  if (hours > 0) {
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secondsText);
  }
  return QStringLiteral("%1:%2").arg(minutes).arg(secondsText);
}

}  // namespace converter
