// Peers that stop answering: every load and every stream from the network gives up after a bounded
// wait on the movie's clock (moved by hand here) and ends in its failure outcome.
#include "movie/classes/VideoPlayer.h"
#include "runtime/net/NetworkLimits.h"
#include "tests/movie/MovieHostFixture.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/support/Media.h"
#include "tests/support/NginxServer.h"
#include "tests/support/StallingServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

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

// What a progressive play of an address that never sends anything must end in, whatever its kind.
void ExpectAPlayFailureAfterTheLimit(MovieHost& host, const std::function<bool()>& peerReached)
{
  classes::VideoPlayer& movie = host.movie();
  ASSERT_TRUE(peerReached());
  EXPECT_TRUE(movie.pauseBtn->visible());
  const QStringList before = host.statusCodes();
  EXPECT_EQ(before, QStringList{"NetConnection.Connect.Success"});

  host.advanceClock(kNetworkIdleLimitMs - 1);
  movie_test::RunQueuedEvents();
  EXPECT_EQ(host.statusCodes(), before);

  host.advanceClock(1);
  ASSERT_TRUE(host.waitForStatus("NetStream.Play.Failed")) << host.statusCodes().join(", ").toStdString();
  EXPECT_FALSE(movie.isVideoPlay);
  EXPECT_TRUE(movie.playBtn->visible());
  EXPECT_FALSE(movie.pauseBtn->visible());
}

TEST(SilentPeer, AnRtmpAddressPlayedAsAFileFromAServerThatNeverAnswersEndsInAPlayFailure)
{
  StallingServer server;
  ASSERT_TRUE(server.listening());
  MovieHost host;
  ASSERT_TRUE(host.load({}));
  host.callMovie("playVideo", {"flv", server.address("vod/clip.flv", "rtmp")});
  ExpectAPlayFailureAfterTheLimit(host, [&] { return server.waitForRequests(1); });
}

TEST(SilentPeer, AnRtmpServerThatNeverAnswersFailsTheConnectionOfTheRtmpType)
{
  StallingServer server;
  ASSERT_TRUE(server.listening());
  MovieHost host;
  ASSERT_TRUE(host.load({}));
  host.callMovie("playVideo", {"rtmp", server.address("vod/clip.flv", "rtmp")});
  ASSERT_TRUE(server.waitForRequests(1));
  ASSERT_TRUE(host.waitForStatus("NetConnection.Connect.Failed")) << host.statusCodes().join(", ").toStdString();
  EXPECT_EQ(host.movie().stream, nullptr);
}

TEST(SilentPeer, AnRtmpAddressOfAClosedPortPlayedAsAFileIsNotFoundAtOnce)
{
  MovieHost host;
  ASSERT_TRUE(host.load({}));
  host.callMovie("playVideo", {"flv", QString("rtmp://127.0.0.1:%1/vod/clip.flv").arg(NginxServer::UnusedPort())});
  ASSERT_TRUE(host.waitForStatus("NetStream.Play.StreamNotFound")) << host.statusCodes().join(", ").toStdString();
  // The limit that follows finds the stream ended: nothing more is reported.
  host.advanceClock(kNetworkIdleLimitMs);
  movie_test::RunQueuedEvents();
  EXPECT_FALSE(host.statusCodes().contains("NetStream.Play.Failed"));
  EXPECT_FALSE(host.movie().isVideoPlay);
}

TEST(SilentPeer, AFifoWithoutAWriterEndsInAPlayFailure)
{
  QTemporaryDir folder;
  const QString fifo = folder.path() + "/never written.flv";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  MovieHost host;
  ASSERT_TRUE(host.load({}));
  host.callMovie("playVideo", {"flv", fifo});
  // The player has the FIFO open (or waits in opening it) once nothing else is left to do.
  ExpectAPlayFailureAfterTheLimit(host, [&] {
    movie_test::RunQueuedEvents();
    return true;
  });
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
