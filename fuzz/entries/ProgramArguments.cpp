// Program arguments: any list of arguments (the input after its first byte, cut at its zero bytes; the
// first byte picks the display variables) is read without fault; a refusal is one line, and a reading
// that runs hands Qt only positions inside the list, in order, none of them an operand.
#include "fuzz/FuzzEntries.h"
#include "shared/ProgramArguments.h"

#include <QStringList>

#include <cstdlib>

void FuzzProgramArguments(const QByteArray& input)
{
  if (input.isEmpty()) {
    return;
  }
  const char choice = input.at(0);
  const DisplayEnvironment environment{(choice & 1) != 0 ? QStringLiteral("offscreen") : QString(),
                                       (choice & 2) != 0 ? QStringLiteral(":0") : QString(),
                                       (choice & 4) != 0 ? QStringLiteral("wayland-0") : QString()};
  const QStringList arguments = QString::fromUtf8(input.mid(1)).split(QChar(u'\0'));
  const CommandLineReading reading = ReadCommandLine(arguments, QStringLiteral("kavoflvplayer"), environment);
  if (reading.action == CommandLineReading::Action::Refuse &&
      (reading.refusal.isEmpty() || reading.refusal.contains(QLatin1Char('\n')) || reading.refusalStatus == 0)) {
    std::abort();
  }
  if (reading.action != CommandLineReading::Action::Run) {
    return;
  }
  int previous = -1;
  for (const int position : reading.qtArguments) {
    if (position <= previous || position >= arguments.size()) {
      std::abort();
    }
    previous = position;
  }
  if (reading.operands.size() + static_cast<qsizetype>(reading.qtArguments.size()) > arguments.size()) {
    std::abort();
  }
}
