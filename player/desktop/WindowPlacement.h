#pragma once

#include <QRect>

// Where a window's frame of the size `outer` goes when it changes size from `before`: its centre stays
// where it was, and the frame is moved inside `available` as far as it fits (its top-left corner first
// when it is larger).
QRect PlaceKeepingCentre(const QRect& before, QSize outer, const QRect& available);

// The size a picture is shown at in a window with the frame `margins` and `controlsHeight` of controls
// below the picture: a picture that would make the window larger than `available` is scaled down keeping
// its shape, and the width is at least `leastWidth`.
QSize PictureSizeInRoom(QSize picture, const QMargins& margins, int controlsHeight, const QRect& available,
                        int leastWidth);
