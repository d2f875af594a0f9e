// Media that real life produces and that used to abort the player or draw nonsense: portrait phone
// videos with a rotation tag, and FLV files whose stored metadata lies about the picture or the length.
#include "movie/classes/VideoPlayer.h"
#include "runtime/media/FlvFile.h"
#include "runtime/engine/MpvStream.h"
#include "runtime/media/Video.h"
#include "runtime/net/NetStream.h"
#include "tests/movie/MovieHostFixture.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/support/Media.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QVariantMap LastMetadata(const MovieHost& host)
{
  for (auto call = host.calls.rbegin(); call != host.calls.rend(); ++call) {
    if (call->name == "onMetaData") {
      return call->arguments.value(0).toMap();
    }
  }
  return {};
}

bool HasMetadata(const MovieHost& host)
{
  return !LastMetadata(host).isEmpty();
}

TEST(HostileMedia, ARotatedVideoPlaysUprightAtItsDisplayedSize)
{
  QTemporaryDir folder;
  const QString plain = folder.path() + "/plain.mp4";
  const QString rotated = folder.path() + "/portrait.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, plain, 2));
  // A phone's portrait video: a landscape picture stored with a quarter turn to apply when shown.
  ASSERT_TRUE(movie_test::RunFfmpeg({"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=90", rotated}));

  MovieHost host;
  ASSERT_TRUE(host.load({}));
  classes::VideoPlayer& movie = host.movie();
  host.callMovie("playVideo", {"flv", rotated});
  ASSERT_TRUE(host.waitFor([&] { return HasMetadata(host); }));
  EXPECT_EQ(LastMetadata(host).value("width").toDouble(), 360);
  EXPECT_EQ(LastMetadata(host).value("height").toDouble(), 640);
  ASSERT_TRUE(host.waitFor([&] { return !movie.stream->engine().latestFrame().isNull(); }));
  EXPECT_EQ(movie.stream->engine().videoSize(), QSize(360, 640));
  // Fitted upright into the screen area (400 × 352 with the default controls): as tall as it can be.
  EXPECT_NEAR(movie.video->height(), 352, 1);
  EXPECT_NEAR(movie.video->width(), 352.0 * 360 / 640, 1);
  ASSERT_TRUE(host.waitForStatus("NetStream.Play.Stop"));
}

// A copy of `source` whose onMetaData carries `changes` in place of its own values.
QByteArray WithMetadata(const QByteArray& source, const QVariantMap& changes)
{
  auto file = media::flv::Read(source);
  if (!file || file->tags.isEmpty()) {
    return {};
  }
  media::amf0::Properties properties;
  for (auto change = changes.begin(); change != changes.end(); ++change) {
    properties.append({change.key(), change.value()});
  }
  file->tags[0].data = media::flv::ScriptTagData("onMetaData", properties);
  return media::flv::Write(*file);
}

TEST(HostileMedia, StoredSizesAndLengthsThatLieGiveWayToTheDecodedOnes)
{
  QTemporaryDir folder;
  const QString clip = folder.path() + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, clip, 3));
  QFile original(clip);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray bytes = original.readAll();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    QVariantMap stored;
  } cases[] = {
      {"thumbnail", {{"width", 32.0}, {"height", 24.0}, {"duration", 3.0}}},
      {"mirrored", {{"width", -320.0}, {"height", 240.0}, {"duration", 3.0}}},
      {"huge", {{"width", 320.0}, {"height", 100000.0}, {"duration", 3.0}}},
      {"zero length", {{"width", 320.0}, {"height", 240.0}, {"duration", 0.0}}},
      {"negative length", {{"width", 320.0}, {"height", 240.0}, {"duration", -5.0}}},
      {"length not a number", {{"width", 0.0}, {"height", 0.0}, {"duration", nan}}},
      {"absurd length", {{"width", 320.0}, {"height", 240.0}, {"duration", 1e300}}},
      {"length past the last tag", {{"width", 320.0}, {"height", 240.0}, {"duration", 3600.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString lying = folder.path() + "/" + c.name + ".flv";
    ASSERT_TRUE(movie_test::WriteFile(lying, WithMetadata(bytes, c.stored)));
    MovieHost host;
    ASSERT_TRUE(host.load({}));
    classes::VideoPlayer& movie = host.movie();
    host.callMovie("playVideo", {"flv", lying});
    ASSERT_TRUE(host.waitFor([&] { return HasMetadata(host); }));
    const QVariantMap metadata = LastMetadata(host);
    EXPECT_EQ(metadata.value("width").toDouble(), 320);
    EXPECT_EQ(metadata.value("height").toDouble(), 240);
    EXPECT_NEAR(host.callMovie("getDuration").toDouble(), 3, 0.2);
    // The picture fills the screen area (400 × 352 with the default controls) at 4:3, not mirrored.
    EXPECT_NEAR(movie.video->width(), 400, 1);
    EXPECT_NEAR(movie.video->height(), 300, 1);
    EXPECT_GT(movie.video->scaleX(), 0);
  }
}

TEST(HostileMedia, AStoredLengthLongerThanTheStatedBitRateAllowsGivesWayWhereTheLastTagIsUnknown)
{
  QTemporaryDir folder;
  const QString clip = folder.path() + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, clip, 3));
  QFile original(clip);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray bytes = original.readAll();
  // The rate the file really has, stated in its metadata.
  const double kbits = bytes.size() * 8.0 / 3 / 1000;
  const struct {
    const char* name;
    double stored;
    bool kept;
  } cases[] = {
      {"true length", 3.0, true},
      {"an hour", 3600.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Trailing bytes that are no tag: the last tag cannot be found from the end.
    const QString lying = folder.path() + "/" + c.name + ".flv";
    ASSERT_TRUE(movie_test::WriteFile(
        lying, WithMetadata(bytes, {{"width", 320.0}, {"height", 240.0}, {"duration", c.stored},
                                    {"videodatarate", kbits * 0.8}, {"audiodatarate", kbits * 0.2}}) +
                   QByteArray(4, '\0')));
    MovieHost host;
    ASSERT_TRUE(host.load({}));
    host.callMovie("playVideo", {"flv", lying});
    ASSERT_TRUE(host.waitFor([&] { return HasMetadata(host); }));
    const double duration = host.callMovie("getDuration").toDouble();
    if (c.kept) {
      EXPECT_EQ(duration, c.stored);
    } else {
      // The decoded length where the decoder knows one, else none at all.
      EXPECT_TRUE(std::isnan(duration) || std::abs(duration - 3) < 0.2) << duration;
    }
  }
}

}  // namespace
