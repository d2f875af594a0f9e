#pragma once

#include <QString>

// A position as people read it: "01:23", or "1:02:03" from an hour on; whole seconds, cut down.
QString PositionText(double seconds);
