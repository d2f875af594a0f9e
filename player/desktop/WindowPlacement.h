#pragma once

#include <QRect>

// Where a window's frame of the size `outer` goes when it changes size from `before`: its centre stays
// where it was, and the frame is moved inside `available` as far as it fits (its top-left corner first
// when it is larger).
QRect PlaceKeepingCentre(const QRect& before, QSize outer, const QRect& available);
