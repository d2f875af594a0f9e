#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// Where the player's window shows the picture: all of it in full screen, above the panel of buttons otherwise.
QRect PictureArea(QSize client, bool fullScreen);

// The window's picture (a screenshot of its client area) shows a colourful picture of that size: fitted into the
// picture area, or at its own size in the middle of it. Only the upper part of the picture is looked at: the middle
// may carry a message.
bool ShowsColourfulPicture(const QImage& window, bool fullScreen, QSize pictureSize);
