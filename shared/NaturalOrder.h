#pragma once

#include <QString>

// Names in the order file managers show them: runs of digits compare as numbers ("clip 9" before
// "clip 10"), the rest without regard to case.
bool NaturallyBefore(const QString& a, const QString& b);
