#pragma once

#include <QSize>
#include <QString>

// One file of the walk's play list, as the test made it.
struct WalkVideo {
  enum class Content { MovingPicture, CoverPicture, Unplayable };

  QString path;
  Content content;
  double length;      // seconds, as ffprobe reads it; 0 for a file that cannot be played
  QSize pictureSize;  // the video's own size; the cover's for a sound file

  bool playable() const { return content != Content::Unplayable; }
  // The player's caption for it: the file's name without its extension.
  QString caption() const
  {
    const QString name = path.section(QLatin1Char('/'), -1);
    return name.left(name.lastIndexOf(QLatin1Char('.')));
  }
};
