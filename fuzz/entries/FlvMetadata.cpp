// An FLV file: its metadata tag (AMF0) and the time of its last tag, read as the player reads them, and
// the whole container.
#include "fuzz/FuzzEntries.h"
#include "runtime/media/FlvFile.h"

#include <QBuffer>

void FuzzFlvMetadata(const QByteArray& input)
{
  QByteArray bytes = input;
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  media::flv::ReadMetadata(device);
  media::flv::Read(input);
  media::flv::LastTagSeconds(input);
}
