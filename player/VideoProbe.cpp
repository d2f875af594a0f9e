#include "player/VideoProbe.h"

#include "shared/Quoting.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

// Text operations with 1-based positions: find gives 0 when the marker is absent; slice clamps a
// start below 1 to 1 and gives empty text for a start past the end or a count of 0 or less.
qsizetype Find(const QString& marker, const QString& text)
{
  return text.indexOf(marker) + 1;
}

QString Slice(const QString& text, qsizetype start, qsizetype count)
{
  if (start < 1) {
    start = 1;
  }
  if (start > text.size() || count <= 0) {
    return {};
  }
  return text.mid(start - 1, count);
}

std::optional<int> ToInteger(const QString& text)
{
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// The fields of a stream line, split at commas that are not inside parentheses.
QStringList TopLevelFields(const QString& text)
{
  QStringList fields;
  QString current;
  int depth = 0;
  // Example: "yuv420p(tv, bt709), 1920x1080, 25 fps" gives "yuv420p(tv, bt709)", "1920x1080" and
  // "25 fps". A stray ')' at depth 0 is kept as text.
  for (const QChar ch : text) {
    if (ch == QLatin1Char('(')) {
      ++depth;
    } else if (ch == QLatin1Char(')') && depth > 0) {
      --depth;
    } else if (ch == QLatin1Char(',') && depth == 0) {
      fields << current.trimmed();
      current.clear();
      continue;
    }
    current += ch;
  }
  fields << current.trimmed();
  return fields;
}

// The first video stream of the current report form that is a moving picture: its "Video:" line (what
// follows "Video: ") and the lines that belong to it up to the next stream. A cover picture stored in
// the file ("(attached pic)") is no video. Streams numbered in the older form ("#0.0") count only when
// `olderNumbering` is set.
std::optional<QRegularExpressionMatch> FirstVideoStream(const QString& report, bool olderNumbering, bool cover)
{
  // Group 1 is the rest of the "Video:" line. Group 2 collects each following line until one
  // starts a new stream, and ShownFrameSize looks for the rotation there.
  static const QRegularExpression currentStream(
      QStringLiteral("^\\s*Stream #\\d+:\\d+\\S*: Video: (.*)$((?:\\n(?!\\s*Stream #).*)*)"),
      QRegularExpression::MultilineOption);
  static const QRegularExpression anyStream(
      QStringLiteral("^\\s*Stream #\\d+[:.]\\d+\\S*: Video: (.*)$((?:\\n(?!\\s*Stream #).*)*)"),
      QRegularExpression::MultilineOption);
  QRegularExpressionMatchIterator streams = (olderNumbering ? anyStream : currentStream).globalMatch(report);
  while (streams.hasNext()) {
    const QRegularExpressionMatch stream = streams.next();
    // With cover false, the first stream without the attached-picture mark is taken; with cover
    // true, the first stream with it.
    if (stream.captured(1).contains(QStringLiteral("(attached pic)")) == cover) {
      return stream;
    }
  }
  return std::nullopt;
}

std::optional<QRegularExpressionMatch> FirstMovingVideoStream(const QString& report, bool olderNumbering = false)
{
  return FirstVideoStream(report, olderNumbering, false);
}

// The "W x H" field of a stream's "Video:" line.
std::optional<QSize> SizeOfStream(const std::optional<QRegularExpressionMatch>& stream)
{
  // A field counts only when it starts with digits, 'x' and digits followed by a blank or its end,
  // and both numbers are above zero.
  static const QRegularExpression frameSize(QStringLiteral("^(\\d+)x(\\d+)(?:\\s|$)"));
  if (!stream) {
    return std::nullopt;
  }
  for (const QString& field : TopLevelFields(stream->captured(1))) {
    const QRegularExpressionMatch size = frameSize.match(field);
    if (size.hasMatch() && size.captured(1).toInt() > 0 && size.captured(2).toInt() > 0) {
      return QSize(size.captured(1).toInt(), size.captured(2).toInt());
    }
  }
  return std::nullopt;
}

}  // namespace

QString BuildProbeCommand(const QString& ffmpegPath, const QString& videoPath)
{
  return QuoteArgument(ffmpegPath) + QStringLiteral(" -i ") + QuoteArgument(videoPath);
}

QString FileExtension(const QString& path)
{
  // Keeps the dot and the case: "/v/clip.FLV" gives ".FLV", which matches neither branch of the
  // older report reader.
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 ? name.mid(dot) : QString();
}

// Example for .flv: "Stream #0.0: Video: flv, yuv420p, 320x240 [PAR 1:1 DAR 4:3], 29.97 tbr, 1k
// tbn, 1k tbc" is cut after the first comma and before "tbc", then after "yuv420p, " and before
// "tbn". The cut before "[PAR" (or the next comma) then leaves "320x240", which splits at 'x' into
// 320 and 240.
std::optional<QSize> FindFrameSizeInLegacyReport(const QString& report, const QString& extension)
{
  if (report.isEmpty()) {
    return std::nullopt;
  }
  QString s;
  if (extension == QStringLiteral(".flv")) {
    const qsizetype a = Find(QStringLiteral("Stream #0.0"), report);
    const qsizetype b = Find(QStringLiteral("Stream #0.1"), report);
    // When the second marker is missing or comes first, the count is zero or less, the text is
    // empty and no size is found.
    s = Slice(report, a, b - a);
  } else if (extension == QStringLiteral(".mp4")) {
    const qsizetype a = Find(QStringLiteral("Stream #0.1"), report);
    const qsizetype b = Find(QStringLiteral("Metadata"), report);
    s = Slice(report, a, b - a);
  } else {
    return std::nullopt;
  }

  qsizetype c = Find(QStringLiteral(","), s);
  const qsizetype t = Find(QStringLiteral("tbc"), s);
  s = Slice(s, c + 2, t - c - 2);

  c = Find(QStringLiteral(","), s);
  const qsizetype n = Find(QStringLiteral("tbn"), s);
  s = Slice(s, c + 2, n - c - 2);

  const qsizetype p = Find(QStringLiteral("[PAR"), s);
  s = p != 0 ? Slice(s, 1, p - 2) : Slice(s, 1, Find(QStringLiteral(","), s) - 1);

  const qsizetype x = Find(QStringLiteral("x"), s);
  const QString widthText = Slice(s, 1, x - 1);
  const QString heightText = Slice(s, x + 1, s.size() - x);

  const auto height = ToInteger(heightText);
  const auto width = ToInteger(widthText);
  if (!height || !width) {
    return std::nullopt;
  }
  return QSize(*width, *height);
}

// Takes the first field of the first moving video stream, current numbering only, that starts with
// digits, 'x' and digits.
std::optional<QSize> FindFrameSizeInCurrentReport(const QString& report)
{
  static const QRegularExpression frameSize(QStringLiteral("^(\\d+)x(\\d+)(?:\\s|$)"));
  const std::optional<QRegularExpressionMatch> stream = FirstMovingVideoStream(report);
  if (!stream) {
    return std::nullopt;
  }
  for (const QString& field : TopLevelFields(stream->captured(1))) {
    const QRegularExpressionMatch size = frameSize.match(field);
    if (size.hasMatch()) {
      return QSize(size.captured(1).toInt(), size.captured(2).toInt());
    }
  }
  return std::nullopt;
}

std::optional<QSize> FindVideoFrameSize(const QString& report, const QString& extension)
{
  if (const auto legacy = FindFrameSizeInLegacyReport(report, extension)) {
    return legacy;
  }
  return FindFrameSizeInCurrentReport(report);
}

ProbeFacts ReadProbeFacts(const QString& report, const QString& videoPath)
{
  static const QRegularExpression audioLine(QStringLiteral("^\\s*Stream #\\d+[:.]\\d+\\S*: Audio: "),
                                            QRegularExpression::MultilineOption);
  ProbeFacts facts;
  // Video counts in either numbering, and audio in any stream line. The cover size comes only from
  // current-form streams with the attached-picture mark.
  facts.hasVideo = FirstMovingVideoStream(report, true).has_value();
  facts.hasAudio = audioLine.match(report).hasMatch();
  facts.cover = SizeOfStream(FirstVideoStream(report, false, true));
  static const QRegularExpression durationLine(QStringLiteral("^\\s*Duration: (\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?)"),
                                               QRegularExpression::MultilineOption);
  // Example: "Duration: 01:02:03.50" gives 3600 + 120 + 3.5 = 3723.5 seconds.
  if (const QRegularExpressionMatch duration = durationLine.match(report); duration.hasMatch()) {
    facts.statedLength = duration.captured(1).toDouble() * 3600 + duration.captured(2).toDouble() * 60 +
                         duration.captured(3).toDouble();
  }
  if (facts.hasVideo || facts.hasAudio) {
    return facts;
  }
  // FFmpeg names the file and then what went wrong with it.
  const QString prefix = videoPath + QStringLiteral(": ");
  const QStringList lines = report.split(QLatin1Char('\n'));
  // Searched from the end, so the last such line wins. "/v/x.flv: Invalid data found when
  // processing input" gives the text after the prefix.
  for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
    if (line->startsWith(prefix)) {
      facts.failure = line->mid(prefix.size()).trimmed();
      break;
    }
  }
  // Without such a line, an empty report reads as a file that could not be examined, and any other
  // report as one without picture or sound.
  if (facts.failure.isEmpty()) {
    facts.failure = report.trimmed().isEmpty() ? QStringLiteral("the file could not be examined")
                                               : QStringLiteral("it holds no picture or sound");
  }
  return facts;
}

// The sample aspect ratio scales the width: 720x576 with "[SAR 16:15 " is shown as 768x576. A
// rotation of 90, -90 or 270 degrees swaps the sides; 180 does not. An empty frame, or a report
// without a moving video stream, returns the frame unchanged.
QSize ShownFrameSize(const QString& report, QSize frame)
{
  static const QRegularExpression aspect(QStringLiteral("\\[SAR (\\d+):(\\d+) "));
  static const QRegularExpression rotation(QStringLiteral("displaymatrix: rotation of (-?\\d+(?:\\.\\d+)?) degrees"));
  const std::optional<QRegularExpressionMatch> found = FirstMovingVideoStream(report);
  if (!found || frame.isEmpty()) {
    return frame;
  }
  const QRegularExpressionMatch& stream = *found;
  QSize shown = frame;
  const QRegularExpressionMatch sar = aspect.match(stream.captured(1));
  const int num = sar.captured(1).toInt();
  const int den = sar.captured(2).toInt();
  if (sar.hasMatch() && num > 0 && den > 0) {
    shown.setWidth(qMax(1, static_cast<int>(std::lround(static_cast<double>(frame.width()) * num / den))));
  }
  const QRegularExpressionMatch turn = rotation.match(stream.captured(2));
  if (turn.hasMatch() && std::lround(std::abs(turn.captured(1).toDouble())) % 180 == 90) {
    shown.transpose();
  }
  return shown;
}
