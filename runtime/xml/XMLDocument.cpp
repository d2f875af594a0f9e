/*
 * Builds a tree of XMLNode objects from XML text. The text is first checked against XMLLimits,
 * then parsed by QDomDocument. Only after both succeed are the old children dropped and the DOM
 * copied in, so a refused text leaves the previous tree as it was.
 */
#include "runtime/xml/XMLDocument.h"

#include "runtime/Errors.h"
#include "runtime/xml/XMLLimits.h"

#include <QDomDocument>

namespace flash::xml {

namespace {

bool IsBlank(const QString& text)
{
  return text.trimmed().isEmpty();
}

// Copies elements with their attributes, recursively, and turns text and CDATA into text nodes;
// other node kinds, such as comments, are dropped. With `ignoreWhite`, text made only of
// whitespace is skipped, while other text keeps its spaces.
void CopyChildren(const QDomNode& from, XMLNode& to, bool ignoreWhite)
{
  for (QDomNode node = from.firstChild(); !node.isNull(); node = node.nextSibling()) {
    if (node.isElement()) {
      auto element = std::make_shared<XMLNode>(XMLNodeType::ELEMENT_NODE, node.nodeName());
      const QDomNamedNodeMap attributes = node.attributes();
      for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        element->setAttribute(attribute.name(), attribute.value());
      }
      CopyChildren(node, *element, ignoreWhite);
      to.appendChild(element);
    } else if (node.isText() || node.isCDATASection()) {
      const QString text = node.nodeValue();
      if (!(ignoreWhite && IsBlank(text))) {
        to.appendChild(std::make_shared<XMLNode>(XMLNodeType::TEXT_NODE, text));
      }
    }
  }
}

}  // namespace

XMLDocument::XMLDocument(const QString& source) : XMLNode(XMLNodeType::ELEMENT_NODE, QString())
{
  // A null source gives an empty document without any parsing.
  if (!source.isNull()) {
    parseXML(source);
  }
}

void XMLDocument::parseXML(const QString& source)
{
  // The limits are checked before the DOM is built, so text that is too deep or too large is
  // refused before QDomDocument does any work.
  const QString excess = ExceedsLimits(source);
  if (!excess.isNull()) {
    throw ArgumentError(QStringLiteral("Error #1090: XML parser failure: %1.").arg(excess).toStdString());
  }
  QDomDocument document;
  QString message;
  int line = 0;
  int column = 0;
  if (!document.setContent(source, &message, &line, &column)) {
    throw ArgumentError(QStringLiteral("Error #1090: XML parser failure: %1 (line %2, column %3).")
                            .arg(message)
                            .arg(line)
                            .arg(column)
                            .toStdString());
  }
  removeChildren();
  CopyChildren(document, *this, ignoreWhite);
}

}  // namespace flash::xml
