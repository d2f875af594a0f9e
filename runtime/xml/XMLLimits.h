#pragma once

#include <QString>

namespace flash::xml {

// What a document may cost before it is refused: every level of nesting costs stack in the readers and
// in whoever walks the tree, every node costs memory.
struct XMLLimits {
  int maxDepth = 256;
  qsizetype maxNodes = 100'000;     // elements, attributes and texts together
  qsizetype maxLength = 4 << 20;    // characters of the text
};

// Why `text` is beyond the limits, or a null text when it is within them (also when it is not well
// formed: the parser says so itself).
QString ExceedsLimits(const QString& text, const XMLLimits& limits = {});

}  // namespace flash::xml
