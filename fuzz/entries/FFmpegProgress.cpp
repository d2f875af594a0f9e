// FFmpeg's report during a conversion, as the converter follows it and reads it at the end. The
// report is handed over in pieces cut where the first byte says, as it arrives from the pipe.
#include "converter/FFmpegProgress.h"
#include "converter/FFmpegReport.h"
#include "fuzz/FuzzEntries.h"

#include <cmath>
#include <cstdlib>

void FuzzFFmpegProgress(const QByteArray& input)
{
  if (input.isEmpty()) {
    return;
  }
  const int pieceLength = 1 + static_cast<unsigned char>(input.front());
  const QString report = QString::fromUtf8(input.mid(1));
  converter::FFmpegProgress progress(static_cast<unsigned char>(input.front()) % 91);
  for (qsizetype at = 0; at < report.size(); at += pieceLength) {
    progress.take(report.mid(at, pieceLength));
    if (const auto share = progress.fraction(); share && !(*share >= 0 && *share <= 1)) {
      std::abort();
    }
  }
  const converter::FFmpegReport read = converter::ReadFFmpegReport(report);
  converter::ClockText(read.lastPosition.value_or(NAN));
  converter::ClockText(read.inputLength.value_or(-1));
}
