/*
 * Leaves a non-empty item with no character at or below the space and no double quote as it is;
 * anything else is quoted, with its inner quotes doubled.
 */
#include "shared/Quoting.h"

#include <algorithm>

QString QuoteArgument(const QString& text)
{
  QString quoted = text;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CommandLineItem(const QString& text)
{
  const bool plain = !text.isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar ch) {
    return ch.unicode() <= 32 || ch == QLatin1Char('"');
  });
  return plain ? text : QuoteArgument(text);
}
