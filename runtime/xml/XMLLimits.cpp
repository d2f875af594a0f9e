/*
 * Streams through the text once, counting element depth and nodes, and returns at the first limit
 * passed; the cheap length check comes first. A parse error makes atEnd() true, which ends the
 * loop with a null result and leaves the error for the real parser.
 */
#include "runtime/xml/XMLLimits.h"

#include <QXmlStreamReader>

namespace flash::xml {

QString ExceedsLimits(const QString& text, const XMLLimits& limits)
{
  if (text.size() > limits.maxLength) {
    return QStringLiteral("the document is longer than %1 characters").arg(limits.maxLength);
  }
  QXmlStreamReader reader(text);
  int depth = 0;
  qsizetype nodes = 0;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        if (++depth > limits.maxDepth) {
          return QStringLiteral("elements are nested deeper than %1 levels").arg(limits.maxDepth);
        }
        // An element counts once, plus once per attribute: <a x='1' y='2'> adds 3.
        nodes += 1 + reader.attributes().size();
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        break;
      case QXmlStreamReader::Characters:
        ++nodes;
        break;
      default:
        break;
    }
    if (nodes > limits.maxNodes) {
      return QStringLiteral("the document holds more than %1 nodes").arg(limits.maxNodes);
    }
  }
  return {};
}

}  // namespace flash::xml
