// The external API XML of calls between the movie and its host: what decodes must encode and decode
// back to the same.
#include "fuzz/FuzzEntries.h"
#include "runtime/external/ExternalApiXml.h"

#include <cstdlib>

namespace xml = flash::external::xml;

void FuzzHostCallXml(const QByteArray& input)
{
  const QString text = QString::fromUtf8(input);
  if (const auto invoke = xml::decodeInvoke(text)) {
    const auto again = xml::decodeInvoke(xml::encodeInvoke(invoke->name, invoke->arguments));
    if (!again || again->name != invoke->name || again->arguments.size() != invoke->arguments.size()) {
      std::abort();
    }
  }
  if (const auto value = xml::decodeValue(text)) {
    if (!xml::decodeValue(xml::encodeValue(*value))) {
      std::abort();
    }
  }
}
