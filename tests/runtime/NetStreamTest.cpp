/*
 * Drives NetConnection and NetStream against real media: clips made once per suite in a temporary
 * folder, a host that serves bytes itself, and a local nginx RTMP server. Recorder collects status
 * codes, client metadata and frame signals, and each of them quits its event loop so that a
 * waitFor can check its condition again. The tests then look at the order of the codes, the
 * metadata, the Video's size and picture, and the engine's volume and time. Players are built with
 * a manual clock and an empty movie of the stage's size.
 */
#include "runtime/Player.h"
#include "runtime/events/ErrorEvent.h"
#include "runtime/events/NetStatusEvent.h"
#include "runtime/engine/MpvStream.h"
#include "runtime/media/Video.h"
#include "runtime/net/NetConnection.h"
#include "runtime/net/NetStream.h"

#include "tests/support/SuiteSetUp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/EventWait.h"
#include "tests/support/Media.h"
#include "tests/support/NginxServer.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using flash::events::NetStatusEvent;
using flash::net::NetConnection;
using flash::net::NetStream;

// Records status codes and metadata, and runs the event loop until a condition holds.
class Recorder : public flash::net::NetStreamClient {
 public:
  void listenTo(flash::events::EventDispatcher& dispatcher)
  {
    // Codes are appended in arrival order, so a test can check which code came first as well as
    // whether one came at all.
    dispatcher.addTypedListener<NetStatusEvent>(NetStatusEvent::NET_STATUS, [this](NetStatusEvent& event) {
      codes << event.code();
      loop_.quit();
    });
  }
  void onMetaData(const QVariantMap& info) override
  {
    metadata = info;
    loop_.quit();
  }
  void watchFrames(NetStream& stream)
  {
    // frameReady comes from the stream's engine rather than from the NetStream's events, so frames
    // are counted apart from the status codes.
    QObject::connect(&stream.engine(), &engine::MpvStream::frameReady, &loop_, [this] {
      ++frames;
      loop_.quit();
    });
  }
  bool waitFor(const std::function<bool()>& condition)
  {
    return RunLoopUntil(loop_, condition);
  }
  // Any recorded code matches, earlier or later. The condition captures code by reference, which
  // holds because waitFor returns before waitForCode does.
  bool waitForCode(const QString& code)
  {
    return waitFor([&] { return codes.contains(code); });
  }

  QStringList codes;
  QVariantMap metadata;
  int frames = 0;

 private:
  QEventLoop loop_;
};

class NetStreamTest : public ::testing::Test {
 protected:
  // Media is made once for all tests. Failures are collected in suiteSetUp instead of being
  // asserted here, and SetUp then fails each test with those problems.
  static void SetUpTestSuite()
  {
    folder = new QTemporaryDir;
    suiteSetUp.expect(MakeMedia(MediaKind::FlvWithMp3, folder->path() + "/clip.flv", 3), "making clip.flv");
    suiteSetUp.expect(MakeMedia(MediaKind::Mp4WithAac, folder->path() + "/clip.mp4", 2), "making clip.mp4");
  }
  void SetUp() override { ASSERT_TRUE(suiteSetUp.ok()) << suiteSetUp.problems(); }
  static inline SuiteSetUp suiteSetUp;
  static void TearDownTestSuite() { delete folder; }

  std::unique_ptr<flash::Player> MakePlayer(flash::Player::Host host = {})
  {
    flash::swf::MovieFile movie;
    movie.frameRect = QRectF(0, 0, 408, 380);
    return std::make_unique<flash::Player>(
        movie, QMap<QString, QString>{}, std::make_shared<flash::utils::Clock>(flash::utils::Clock::Mode::Manual),
        std::move(host));
  }

  static QTemporaryDir* folder;
};
// folder is a plain static pointer, so it needs this out-of-class definition, unlike the inline
// suiteSetUp.
QTemporaryDir* NetStreamTest::folder = nullptr;

TEST_F(NetStreamTest, LocalConnectionSucceedsDuringTheCall)
{
  auto connection = std::make_shared<NetConnection>();
  Recorder recorder;
  recorder.listenTo(*connection);
  // A null argument makes a local connection whose success event is sent during connect itself, so
  // codes is already filled before any loop runs.
  connection->connect(QVariant::fromValue(nullptr));
  EXPECT_EQ(recorder.codes, QStringList({"NetConnection.Connect.Success"}));
  EXPECT_TRUE(connection->connected());
  EXPECT_TRUE(connection->isLocal());
}

TEST_F(NetStreamTest, AServersCallIsAnsweredByTheClientFirstThenByWhatTheMovieInstalledForAll)
{
  auto player = MakePlayer();
  // Installs a handler on the player for all of its connections; two arguments give 2 × 10.0 =
  // 20.0.
  player->netConnectionMethods()["onBWCheck"] = [](const QVariantList& arguments) {
    return QVariant(arguments.size() * 10.0);
  };
  NetConnection connection(*player);
  QStringList unanswered;
  connection.addTypedListener<flash::events::AsyncErrorEvent>(
      flash::events::AsyncErrorEvent::ASYNC_ERROR,
      [&](flash::events::AsyncErrorEvent& event) { unanswered << event.text(); });
  EXPECT_EQ(connection.callClient("onBWCheck", {1, "two"}), QVariant(20.0));
  // Once the client has its own onBWCheck, it answers first: the result is 7.0 instead of 0 ×
  // 10.0.
  connection.setClient({{"onBWCheck", [](const QVariantList&) { return QVariant(7.0); }}});
  EXPECT_EQ(connection.callClient("onBWCheck", {}), QVariant(7.0));
  EXPECT_TRUE(unanswered.isEmpty());

  // A method that neither the client nor the player knows returns an invalid QVariant and raises
  // an AsyncErrorEvent naming that method.
  EXPECT_FALSE(connection.callClient("onFCSubscribe", {}).isValid());
  ASSERT_EQ(unanswered.size(), 1);
  EXPECT_TRUE(unanswered[0].contains("onFCSubscribe")) << unanswered[0].toStdString();

  // A connection of no movie has only its own client.
  NetConnection alone;
  alone.addTypedListener<flash::events::AsyncErrorEvent>(
      flash::events::AsyncErrorEvent::ASYNC_ERROR,
      [&](flash::events::AsyncErrorEvent& event) { unanswered << event.text(); });
  // Without a player, the movie-wide onBWCheck cannot be reached, so this call is unanswered too
  // and adds the second error.
  EXPECT_FALSE(alone.callClient("onBWCheck", {}).isValid());
  EXPECT_EQ(unanswered.size(), 2);
}

TEST_F(NetStreamTest, PlaysAFileIntoAVideoWithItsMetadata)
{
  auto player = MakePlayer();
  auto connection = std::make_shared<NetConnection>();
  connection->connect(QVariant());
  auto stream = std::make_shared<NetStream>(*player, connection);
  auto recorder = std::make_shared<Recorder>();
  recorder->listenTo(*stream);
  recorder->watchFrames(*stream);
  // setClient takes a shared pointer, which is why this recorder lives on the heap.
  stream->setClient(recorder);
  auto video = std::make_shared<flash::media::Video>(400, 300);
  video->attachNetStream(stream);
  stream->play(folder->path() + "/clip.flv");
  ASSERT_TRUE(recorder->waitFor([&] { return recorder->frames > 0 && !recorder->metadata.isEmpty(); }));
  EXPECT_EQ(recorder->codes.first(), "NetStream.Play.Start");
  EXPECT_EQ(recorder->metadata.value("width"), 320.0);
  EXPECT_EQ(video->videoWidth(), 320);
  // The picture fills the video's own size.
  const QImage picture = runtime_test::Render(*video, 400, 300);
  // The clip is 320 wide but the Video is 400×300. Non-white pixels in opposite corners show the
  // picture stretched to the Video's full size.
  EXPECT_EQ(picture.pixelColor(0, 0) == QColor(Qt::white), false);
  EXPECT_EQ(picture.pixelColor(399, 299) == QColor(Qt::white), false);

  flash::media::SoundTransform half;
  half.volume = 0.5;
  stream->setSoundTransform(half);
  EXPECT_DOUBLE_EQ(stream->engine().volume(), 0.5);
}

TEST_F(NetStreamTest, RelativePathIsServedByTheHostFirst)
{
  QFile clip(folder->path() + "/clip.flv");
  ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
  const QByteArray bytes = clip.readAll();
  QStringList asked;
  int closed = 0;
  flash::Player::Host host;
  // Only the exact path "FlashVideo.flv" is served; any other path gets nullptr. resourceClosing
  // counts how often a device is given back.
  host.openResource = [&](const QString& path) -> QIODevice* {
    asked << path;
    if (path != "FlashVideo.flv") {
      return nullptr;
    }
    auto* buffer = new QBuffer;
    buffer->setData(bytes);
    return buffer;
  };
  host.resourceClosing = [&](QIODevice*) { ++closed; };
  auto player = MakePlayer(host);
  auto connection = std::make_shared<NetConnection>();
  connection->connect(QVariant());
  auto stream = std::make_shared<NetStream>(*player, connection);
  auto recorder = std::make_shared<Recorder>();
  recorder->listenTo(*stream);
  stream->setClient(recorder);
  stream->play("FlashVideo.flv");
  ASSERT_TRUE(recorder->waitForCode("NetStream.Buffer.Full"));
  EXPECT_EQ(recorder->metadata.value("height"), 240.0);
  EXPECT_EQ(asked, QStringList({"FlashVideo.flv"}));
  // The host is asked once for the name and is told once that its device is finished.
  EXPECT_EQ(closed, 1);

  // This name differs only in case, so the host returns nullptr and the stream reports
  // StreamNotFound.
  stream->play("flashvideo.flv");
  EXPECT_TRUE(recorder->waitForCode("NetStream.Play.StreamNotFound"));
}

TEST_F(NetStreamTest, ServerStreamsPlayOverRtmp)
{
  NginxServer server(folder->path(), folder->path());
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  auto player = MakePlayer();
  auto connection = std::make_shared<NetConnection>();
  Recorder connectionRecorder;
  connectionRecorder.listenTo(*connection);
  connection->connect(server.rtmpBase() + "/vod");
  // An RTMP connect answers later, so nothing is recorded straight after the call.
  EXPECT_TRUE(connectionRecorder.codes.isEmpty());
  ASSERT_TRUE(connectionRecorder.waitForCode("NetConnection.Connect.Success"));

  // Both names are tried on separate streams of one connection, against a server that serves the
  // suite's folder.
  for (const QString name : {"mp4:clip", "clip"}) {
    auto stream = std::make_shared<NetStream>(*player, connection);
    auto recorder = std::make_shared<Recorder>();
    recorder->listenTo(*stream);
    stream->setClient(recorder);
    stream->play(name);
    EXPECT_TRUE(recorder->waitForCode("NetStream.Buffer.Full")) << name.toStdString();
    EXPECT_GT(recorder->metadata.value("duration").toDouble(), 1.5) << name.toStdString();
  }
  auto missing = std::make_shared<NetStream>(*player, connection);
  Recorder missingRecorder;
  missingRecorder.listenTo(*missing);
  missing->play("not-there");
  EXPECT_TRUE(missingRecorder.waitForCode("NetStream.Play.StreamNotFound"));
}

TEST_F(NetStreamTest, TheMovieEndingStopsItsStreams)
{
  auto player = MakePlayer();
  auto connection = std::make_shared<NetConnection>();
  connection->connect(QVariant());
  auto stream = std::make_shared<NetStream>(*player, connection);
  Recorder recorder;
  recorder.listenTo(*stream);
  stream->play(folder->path() + "/clip.mp4");
  ASSERT_TRUE(recorder.waitForCode("NetStream.Buffer.Full"));
  player->shutdown();
  // Shutting the player down stops the stream, and its time reads 0 afterwards.
  EXPECT_EQ(stream->time(), 0);
}

}  // namespace
