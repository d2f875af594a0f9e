// A video file's own header as the converter reads it before converting: FLV's onMetaData, MP4's movie
// box. The first byte picks the reader.
#include "converter/HeaderFacts.h"
#include "fuzz/FuzzEntries.h"

#include <QBuffer>

#include <cstdlib>

void FuzzHeaderFacts(const QByteArray& input)
{
  if (input.isEmpty()) {
    return;
  }
  QByteArray file = input.mid(1);
  QBuffer device(&file);
  device.open(QIODevice::ReadOnly);
  const auto facts = (input.front() & 1) != 0 ? converter::ReadMp4HeaderFacts(device) : converter::ReadFlvHeaderFacts(device);
  if (facts && facts->soundBitRate < 0) {
    std::abort();
  }
}
