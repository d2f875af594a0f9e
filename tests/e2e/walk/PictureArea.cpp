/*
 * Finds where the player's window draws its picture and checks, from a screenshot of its client
 * area, that a colourful picture shows there. ShowsColourfulPicture tries the picture fitted into
 * PictureArea with its aspect kept and, if it fits, at its own size too.
 */
#include "tests/e2e/walk/PictureArea.h"

#include "tests/support/DesktopSession.h"

namespace {

// The movie's control bar and the row of buttons below the picture.
constexpr int kPanelHeight = 74;

QRect Centred(QSize size, const QRect& area)
{
  return QRect(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2,
               size.width(), size.height());
}

}  // namespace

QRect PictureArea(QSize client, bool fullScreen)
{
  return QRect(0, 0, client.width(), fullScreen ? client.height() : client.height() - kPanelHeight);
}

bool ShowsColourfulPicture(const QImage& window, bool fullScreen, QSize pictureSize)
{
  if (window.isNull() || pictureSize.isEmpty()) {
    return false;
  }
  const QRect area = PictureArea(window.size(), fullScreen);
  QList<QRect> places{Centred(pictureSize.scaled(area.size(), Qt::KeepAspectRatio), area)};
  if (area.width() >= pictureSize.width() && area.height() >= pictureSize.height()) {
    places << Centred(pictureSize, area);
  }
  for (const QRect& picture : places) {
    // The band spans 30–70% of the width and 15–35% of the height. A 640x360 picture at (0,0)
    // gives a 256x72 band at (192,54).
    const QRect upperPart(picture.left() + picture.width() * 3 / 10, picture.top() + picture.height() * 15 / 100,
                          picture.width() * 4 / 10, picture.height() * 2 / 10);
    if (DesktopSession::ColourfulShare(window, upperPart) > 0.5) {
      return true;
    }
  }
  return false;
}
