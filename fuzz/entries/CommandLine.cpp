// Command lines: any text splits without fault, and any list of items (the input cut at its zero
// bytes) quoted and joined splits back into exactly that list.
#include "fuzz/FuzzEntries.h"
#include "shared/CommandLine.h"
#include "shared/Quoting.h"

#include <QStringList>

#include <cstdlib>

void FuzzCommandLine(const QByteArray& input)
{
  const QString text = QString::fromUtf8(input);
  SplitCommandLine(text);

  const QStringList items = text.split(QChar(u'\0'));
  QStringList quoted;
  QStringList mixed;
  for (const QString& item : items) {
    quoted << QuoteArgument(item);
    mixed << CommandLineItem(item);
  }
  if (SplitCommandLine(quoted.join(QLatin1Char(' '))) != items ||
      SplitCommandLine(mixed.join(QLatin1Char(' '))) != items) {
    std::abort();
  }
}
