#include "tests/e2e/walk/WalkPlayList.h"

#include "tests/e2e/walk/WalkCommands.h"
#include "tests/support/Media.h"

#include <QStringList>

#include <cmath>

namespace {

// A moving test picture with a tone, quick to encode and to seek in (a key frame every second).
bool MakeMovingPicture(const QString& path, QSize size, int rate, int seconds, const QStringList& quality)
{
  const QString length = QString::number(seconds);
  return RunFfmpeg(QStringList{"-f", "lavfi", "-i",
                               QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(rate)
                                   .arg(length),
                               "-f", "lavfi", "-i",
                               QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(length),
                               "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g",
                               QString::number(rate)} +
                   quality + QStringList{"-c:a", "aac", path});
}

// The long seeks that reach the end only reach it with the last one when the length is clear of a whole minute.
bool ClearOfWholeMinutes(double length)
{
  const double past = std::fmod(length, kLongSeekSeconds);
  return past > 5 && past < kLongSeekSeconds - 5;
}

}  // namespace

std::vector<WalkVideo> MakeWalkPlayList(const QString& folder, std::string& problems)
{
  using Content = WalkVideo::Content;
  std::vector<WalkVideo> list{
      {folder + QStringLiteral("/walk tiny.mp4"), Content::MovingPicture, 0, QSize(160, 90)},
      {folder + QStringLiteral("/walk wide.mp4"), Content::MovingPicture, 0, QSize(1280, 720)},
      // In the middle: the player passes over it in either direction.
      {folder + QStringLiteral("/broken.mp4"), Content::Unplayable, 0, QSize()},
      {folder + QStringLiteral("/walk song.mp4"), Content::CoverPicture, 0, QSize(300, 300)},
      {folder + QStringLiteral("/walk clip.mp4"), Content::MovingPicture, 0, QSize(640, 360)},
  };
  const bool made[] = {
      MakeMovingPicture(list[0].path, list[0].pictureSize, 25, 590, {}),
      MakeMovingPicture(list[1].path, list[1].pictureSize, 10, 290, {"-crf", "32"}),
      WriteNotAVideo(list[2].path),
      MakeMedia(MediaKind::Mp4AudioWithCover, list[3].path, 590),
      MakeMedia(MediaKind::Mp4WithAac, list[4].path, 290),
  };
  for (size_t i = 0; i < list.size(); ++i) {
    WalkVideo& video = list[i];
    if (!made[i]) {
      problems += "could not make " + video.path.toStdString() + "\n";
      continue;
    }
    if (!video.playable()) {
      continue;
    }
    video.length = ProbeMedia(video.path).duration;
    if (!ClearOfWholeMinutes(video.length)) {
      problems += video.path.toStdString() + " lasts " + std::to_string(video.length) +
                  " s, too close to a whole minute for the walk's long seeks\n";
    }
  }
  return list;
}
