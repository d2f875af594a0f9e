// FFmpeg's report on a video file, as the window fit reads it. The first line is the file's extension.
#include "fuzz/FuzzEntries.h"
#include "player/VideoProbe.h"

void FuzzProbeReport(const QByteArray& input)
{
  const QString text = QString::fromUtf8(input);
  const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
  const QString extension = lineEnd < 0 ? QString() : text.left(lineEnd);
  const QString report = lineEnd < 0 ? text : text.mid(lineEnd + 1);
  FindVideoFrameSize(report, extension);
  FindFrameSizeInLegacyReport(report, extension);
  if (const auto frame = FindFrameSizeInCurrentReport(report)) {
    ShownFrameSize(report, *frame);
  }
  ReadProbeFacts(report, QStringLiteral("/v/clip.mp4"));
}
