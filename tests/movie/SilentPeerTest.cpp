// Peers that stop answering: every load and every stream from the network gives up after a bounded
// wait on the movie's clock (moved by hand here) and ends in its failure outcome.
#include "movie/classes/VideoPlayer.h"
#include "runtime/net/NetworkLimits.h"
#include "tests/movie/MovieHostFixture.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/support/Media.h"
#include "tests/support/StallingServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using flash::net::kNetworkIdleLimitMs;

QList<QVariantList> ArgumentsOf(const MovieHost& host, const QString& name)
{
  QList<QVariantList> found;
  for (const auto& call : host.calls) {
    if (call.name == name) {
      found << call.arguments;
    }
  }
  return found;
}

TEST(SilentPeer, ASkinServerThatNeverAnswersEndsInTheLoadError)
{
  StallingServer server;
  ASSERT_TRUE(server.listening());
  MovieHost host;
  ASSERT_TRUE(host.load("xml_path=" + server.address("skin.xml") + "&pl_path=" + server.address("preloader.gif")));
  ASSERT_TRUE(server.waitForRequests(1));

  host.advanceClock(kNetworkIdleLimitMs - 1);
  movie_test::RunQueuedEvents();
  EXPECT_EQ(server.requests(), 1);

  // The skin document fails; its preloader, asked from the same silent server next, fails alike, and
  // then the outcome of the whole skin is known.
  host.advanceClock(1);
  ASSERT_TRUE(server.waitForRequests(2));
  EXPECT_TRUE(ArgumentsOf(host, "onErorPalyer").isEmpty());
  host.advanceClock(kNetworkIdleLimitMs);
  ASSERT_TRUE(host.waitFor([&] { return !ArgumentsOf(host, "onErorPalyer").isEmpty(); }));
  EXPECT_EQ(ArgumentsOf(host, "onErorPalyer").first(), (QVariantList{1, "XML load error"}));
}

TEST(SilentPeer, AStreamServerThatNeverAnswersEndsInAPlayFailure)
{
  StallingServer server;
  ASSERT_TRUE(server.listening());
  MovieHost host;
  ASSERT_TRUE(host.load({}));
  classes::VideoPlayer& movie = host.movie();
  host.callMovie("playVideo", {"flv", server.address("clip.flv")});
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_TRUE(movie.pauseBtn->visible());

  host.advanceClock(kNetworkIdleLimitMs - 1);
  movie_test::RunQueuedEvents();
  EXPECT_FALSE(host.statusCodes().contains("NetStream.Play.Failed"));

  host.advanceClock(1);
  ASSERT_TRUE(host.waitForStatus("NetStream.Play.Failed")) << host.statusCodes().join(", ").toStdString();
  EXPECT_FALSE(movie.isVideoPlay);
  EXPECT_TRUE(movie.playBtn->visible());
  EXPECT_FALSE(movie.pauseBtn->visible());
  EXPECT_FALSE(movie.preloader->visible());
}

TEST(SilentPeer, AStreamWhoseServerFallsSilentMidPlayEndsInAPlayFailure)
{
  QTemporaryDir folder;
  const QString clip = folder.path() + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, clip, 12));
  QFile file(clip);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // A live stream's answer (no length, no seeking): the first 60 % of the clip, then nothing more.
  StallingServer server("HTTP/1.0 200 OK\r\nContent-Type: video/x-flv\r\n\r\n" + bytes.left(bytes.size() * 6 / 10));
  MovieHost host;
  ASSERT_TRUE(host.load({}));
  classes::VideoPlayer& movie = host.movie();
  host.callMovie("playVideo", {"flv", server.address("clip.flv")});
  ASSERT_TRUE(host.waitForStatus("NetStream.Play.Start")) << host.statusCodes().join(", ").toStdString();
  EXPECT_TRUE(movie.pauseBtn->visible());
  // It plays what arrived, then waits for more.
  ASSERT_TRUE(host.waitForStatus("NetStream.Buffer.Empty")) << host.statusCodes().join(", ").toStdString();
  // A limit after it was last seen moving the stream is found standing still, and given up.
  host.advanceClock(kNetworkIdleLimitMs);
  host.advanceClock(kNetworkIdleLimitMs);
  EXPECT_TRUE(host.statusCodes().contains("NetStream.Play.Failed")) << host.statusCodes().join(", ").toStdString();
  EXPECT_FALSE(movie.isVideoPlay);
  EXPECT_TRUE(movie.playBtn->visible());
  EXPECT_FALSE(movie.pauseBtn->visible());
}

}  // namespace
