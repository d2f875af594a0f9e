// An FLV file's start: its metadata tag (AMF0) read as the player reads it, and the whole container.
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
}
