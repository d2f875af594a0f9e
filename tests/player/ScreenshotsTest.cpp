// Pictures taken with S: a name the file system takes whatever the video's name, and never a cut file
// reported as saved.
#include "player/desktop/Screenshots.h"
#include "runtime/engine/MpvStream.h"
#include "tests/support/EventWait.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/Media.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Screenshots, ALongVideoNameIsShortenedByWholeCharactersToWhatTheFileSystemTakes)
{
  // Every case writes into this one folder, so the second name of each case is checked against a
  // file that really exists there.
  QTemporaryDir folder;
  const struct {
    const char* name;
    QString stem;
  } cases[] = {
      {"latin", QString(300, QLatin1Char('a'))},
      {"two bytes a character", QString(200, QChar(0xe9))},
      {"three bytes a character", QString(150, QChar(0x4e2d))},
      {"four bytes a character", QString::fromUtf8("\xf0\x9f\x8e\xac").repeated(80)},
      {"just fits", QString(235, QLatin1Char('b'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 83 seconds is 1 minute 23 seconds, which the expected suffix " 00-01-23.png" spells out;
    // that suffix is 13 characters long, which is why the stem check chops 13.
    const QString path = ScreenshotPath(folder.path(), "/videos/" + c.stem + ".mp4", 83);
    const QString name = QFileInfo(path).fileName();
    // The limit is counted in bytes, not characters: 200 two-byte characters make 400 bytes, 150
    // three-byte ones 450 and 80 four-byte ones 320, so those stems must be cut, while 235 + 13 =
    // 248 stays under 255.
    EXPECT_LE(QFile::encodeName(name).size(), 255);
    EXPECT_TRUE(name.endsWith(" 00-01-23.png")) << name.toStdString();
    // The kept part must be a prefix of the stem; a cut inside a multi-byte character would change
    // the last character and fail this check.
    EXPECT_TRUE(c.stem.startsWith(name.chopped(13))) << "cut inside a character: " << name.toStdString();
    // Encoding the name and decoding it again must give the same name back.
    EXPECT_EQ(QString::fromUtf8(QFile::encodeName(name)), name);
    QFile file(path);
    // ASSERT, because the check for a second name needs this file to exist.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    file.close();
    // The next picture at the same place still finds a free name.
    const QString second = ScreenshotPath(folder.path(), "/videos/" + c.stem + ".mp4", 83);
    // The same video and time must give another path, even when the first name already uses nearly
    // all 255 bytes.
    EXPECT_NE(second, path);
    QFile next(second);
    EXPECT_TRUE(next.open(QIODevice::WriteOnly)) << next.errorString().toStdString();
  }
}

TEST(Screenshots, APictureCutShortByAFullDiskIsRemovedAndNotTakenForSaved)
{
  QTemporaryDir videos;
  const QString video = videos.path() + "/clip.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, video, 3));
  engine::MpvStream stream;
  QEventLoop loop;
  bool shown = false;
  // The loop is the connection's context, so the lambda is disconnected once the loop is gone; it
  // quits on the first frame shown.
  QObject::connect(&stream, &engine::MpvStream::frameReady, &loop, [&] {
    shown = true;
    loop.quit();
  });
  stream.play(video);
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return shown; }));
  stream.pause();

  const QString whole = videos.path() + "/whole.png";
  ASSERT_TRUE(stream.saveFrame(whole));
  EXPECT_TRUE(KeepOnlyWholePicture(whole));
  EXPECT_EQ(QImage(whole).size(), QSize(640, 360));
  // Only 8192 bytes are left free below, so a picture over 16384 bytes cannot fit and the second
  // save must come out cut.
  ASSERT_GT(QFileInfo(whole).size(), 16384) << "the picture must be larger than the room left below";

  FullFileSystem disk(64);
  ASSERT_TRUE(disk.ok()) << disk.error().toStdString();
  ASSERT_TRUE(disk.fill());
  // Room for a part of the picture only.
  ASSERT_TRUE(QFile::resize(disk.path() + "/filler", QFileInfo(disk.path() + "/filler").size() - 8192));
  const QString cut = disk.path() + "/cut.png";
  // The save's own result is not checked; the test only requires that KeepOnlyWholePicture rejects
  // and deletes whatever was written.
  stream.saveFrame(cut);
  EXPECT_FALSE(KeepOnlyWholePicture(cut));
  EXPECT_FALSE(QFile::exists(cut));
}

}  // namespace
