#include "converter/ConversionCommand.h"

#include "shared/Quoting.h"

#include <QStringList>

namespace converter {

QString BuildFFmpegCommand(const ConversionRequest& request, const QString& outputFile)
{
  QStringList items{QuoteArgument(request.ffmpegPath), QStringLiteral("-y"),
                    QStringLiteral("-i"),              QuoteArgument(request.inputFile),
                    QStringLiteral("-acodec"),         QStringLiteral("libmp3lame"),
                    QStringLiteral("-ab"),             CommandLineItem(request.bitRateCode)};
  if (request.secondsToSkip > 0) {
    items << QStringLiteral("-ss") << QString::number(request.secondsToSkip);
  }
  const bool looksLikeOption = outputFile.startsWith(QLatin1Char('-'));
  items << QuoteArgument(looksLikeOption ? QStringLiteral("./") + outputFile : outputFile);
  return items.join(QLatin1Char(' '));
}

}  // namespace converter
