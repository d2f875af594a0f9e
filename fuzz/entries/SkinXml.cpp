// The skin configuration document, read in all three forms the movie uses.
#include "fuzz/FuzzEntries.h"
#include "movie/classes/CXMLToArray.h"

void FuzzSkinXml(const QByteArray& input)
{
  const QString text = QString::fromUtf8(input);
  classes::CXMLToArray reader;
  reader.getArrayFromXml(text);
  reader.getArrayFromXml1(text);
  reader.getArrayFromXml2(text);
}
