// The movie's start parameters (FlashVars text).
#include "fuzz/FuzzEntries.h"
#include "runtime/FlashVars.h"

void FuzzStartParameters(const QByteArray& input)
{
  flash::parseFlashVars(QString::fromUtf8(input));
}
