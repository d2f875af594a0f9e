// The SWF container reader: any bytes, compressed or not.
#include "fuzz/FuzzEntries.h"
#include "runtime/swf/SwfReader.h"

void FuzzSwfReader(const QByteArray& input)
{
  flash::swf::readMovie(input);
}
