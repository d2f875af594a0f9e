#include "runtime/engine/MpvStream.h"

#include "runtime/engine/EnginePool.h"
#include "runtime/media/FlvFile.h"

#include "tests/support/SuiteSetUp.h"
#include "tests/support/EventWait.h"
#include "tests/support/Media.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::MpvStream;

// Records what a stream reports and runs the event loop until a condition holds.
class StreamObserver {
 public:
  explicit StreamObserver(MpvStream& stream) : stream_(stream)
  {
    QObject::connect(&stream, &MpvStream::status, &loop_, [this](const QString& code, const QString&) {
      codes << code;
      loop_.quit();
    });
    QObject::connect(&stream, &MpvStream::metadata, &loop_, [this](const QVariantMap& info) {
      metadata = info;
      ++metadataCount;
      loop_.quit();
    });
    QObject::connect(&stream, &MpvStream::frameReady, &loop_, [this] {
      ++frames;
      loop_.quit();
    });
  }

  // True when the condition came true within 15 seconds.
  bool waitFor(const std::function<bool()>& condition)
  {
    return RunLoopUntil(loop_, condition);
  }

  bool waitForCode(const QString& code)
  {
    return waitFor([&] { return codes.contains(code); });
  }

  QStringList codes;
  QVariantMap metadata;
  int metadataCount = 0;
  int frames = 0;

 private:
  MpvStream& stream_;
  QEventLoop loop_;
};

class MpvStreamTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite()
  {
    folder = new QTemporaryDir;
    suiteSetUp.expect(MakeMedia(MediaKind::FlvWithMp3, flv(), 4), "making the FLV clip");
    suiteSetUp.expect(MakeMedia(MediaKind::Mp4WithAac, mp4(), 3), "making the MP4 clip");
  }
  void SetUp() override { ASSERT_TRUE(suiteSetUp.ok()) << suiteSetUp.problems(); }
  static inline SuiteSetUp suiteSetUp;
  static void TearDownTestSuite() { delete folder; }
  static QString flv() { return folder->path() + "/clip with spaces & more.flv"; }
  static QString mp4() { return folder->path() + "/clip.mp4"; }
  static QTemporaryDir* folder;
};
QTemporaryDir* MpvStreamTest::folder = nullptr;

TEST_F(MpvStreamTest, PlaysAnFlvFromStartToStopWithItsOwnMetadataAndPictures)
{
  MpvStream stream;
  ASSERT_TRUE(stream.isValid());
  StreamObserver observer(stream);
  stream.play(flv());
  ASSERT_TRUE(observer.waitFor([&] { return observer.frames > 0 && observer.codes.contains("NetStream.Buffer.Full"); }));
  EXPECT_EQ(observer.codes.mid(0, 2), QStringList({"NetStream.Play.Start", "NetStream.Buffer.Full"}));
  EXPECT_EQ(observer.metadataCount, 1);
  EXPECT_EQ(observer.metadata.value("width"), 320.0);
  EXPECT_EQ(observer.metadata.value("height"), 240.0);
  EXPECT_NEAR(observer.metadata.value("duration").toDouble(), 4.0, 0.1);
  // ffmpeg's own fields come through with their types, not only the three the movie reads.
  EXPECT_TRUE(observer.metadata.contains("encoder"));
  EXPECT_EQ(stream.videoSize(), QSize(320, 240));
  const QImage frame = stream.latestFrame();
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(frame.size(), QSize(320, 240));

  stream.seek(3.5);
  ASSERT_TRUE(observer.waitForCode("NetStream.Play.Stop"));
  const int stop = static_cast<int>(observer.codes.indexOf("NetStream.Play.Stop"));
  EXPECT_EQ(observer.codes.mid(stop - 1, 3),
            QStringList({"NetStream.Buffer.Flush", "NetStream.Play.Stop", "NetStream.Buffer.Empty"}));
  EXPECT_TRUE(observer.codes.contains("NetStream.Seek.Notify"));
  EXPECT_NEAR(stream.time(), 4.0, 0.3);
}

// The stored metadata is read from the file's first bytes: a small object at once, a large one (here
// pushed past the first 64 KiB by long texts) from further on.
TEST_F(MpvStreamTest, AnFlvsStoredMetadataIsFoundHoweverLargeItIs)
{
  QFile original(flv());
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  auto file = media::flv::Read(original.readAll());
  ASSERT_TRUE(file && !file->tags.isEmpty() && file->tags[0].type == media::flv::ScriptData);
  const struct {
    const char* name;
    int paddingTexts;
  } cases[] = {{"small", 0}, {"past 64 KiB", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    media::amf0::Properties stored = {{"width", 320.0}, {"height", 240.0}, {"duration", 4.0}, {"custom", 1.25}};
    for (int i = 0; i < c.paddingTexts; ++i) {
      stored.append({QStringLiteral("note%1").arg(i), QString(30000, QLatin1Char('x'))});
    }
    file->tags[0].data = media::flv::ScriptTagData("onMetaData", stored);
    const QString path = folder->path() + "/" + c.name + ".flv";
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    ASSERT_EQ(copy.write(media::flv::Write(*file)), media::flv::Write(*file).size());
    copy.close();

    MpvStream stream;
    StreamObserver observer(stream);
    stream.play(path);
    ASSERT_TRUE(observer.waitFor([&] { return observer.metadataCount > 0; }));
    EXPECT_EQ(observer.metadata.value("custom"), 1.25);
    EXPECT_EQ(observer.metadata.value("width"), 320.0);
    EXPECT_EQ(observer.metadata.contains("note2"), c.paddingTexts > 2);
  }
}

TEST_F(MpvStreamTest, PausedSeekLandsExactlyAndStaysPaused)
{
  MpvStream stream;
  StreamObserver observer(stream);
  stream.play(mp4());
  ASSERT_TRUE(observer.waitForCode("NetStream.Buffer.Full"));
  stream.pause();
  stream.seek(1.52);
  ASSERT_TRUE(observer.waitForCode("NetStream.Seek.Notify"));
  EXPECT_TRUE(stream.isPaused());
  EXPECT_NEAR(stream.time(), 1.52, 0.05);
  stream.resume();
  EXPECT_FALSE(stream.isPaused());
}

// Seeks asked for faster than they land (a key held down, N presses of Up): the time reads the last place
// asked for until that one has landed, so each seek goes on from the one before, and no earlier seek is
// reported as the end of the last.
TEST_F(MpvStreamTest, SeeksAskedOneAfterAnotherLandWhereTheLastOneAsked)
{
  MpvStream stream;
  StreamObserver observer(stream);
  QList<double> timesAtNotify;
  QObject::connect(&stream, &MpvStream::status, &stream, [&](const QString& code, const QString&) {
    if (code == QStringLiteral("NetStream.Seek.Notify")) {
      timesAtNotify << stream.time();
    }
  });
  stream.play(mp4());
  ASSERT_TRUE(observer.waitForCode("NetStream.Buffer.Full"));
  stream.pause();
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const double first = round % 2 == 0 ? 0.4 : 2.6;
    const double last = 1.0 + 0.1 * round;
    const int frames = observer.frames;
    stream.seek(first);
    // The first seek has begun (its picture is out) and may not be reported done yet when the second comes.
    ASSERT_TRUE(observer.waitFor([&] { return observer.frames > frames; }));
    const qsizetype notified = timesAtNotify.size();
    stream.seek(last);
    EXPECT_DOUBLE_EQ(stream.time(), last);
    ASSERT_TRUE(observer.waitFor([&] { return timesAtNotify.size() > notified; }));
    EXPECT_NEAR(timesAtNotify.at(notified), last, 0.05);
  }
}

TEST_F(MpvStreamTest, StreamsOfAPoolTakeTurnsOnOneCoreAndHearOnlyOfTheirOwnFile)
{
  engine::EnginePool pool;
  {
    // Gone before mpv has even tried its file: the failure mpv reports later belongs to no stream.
    MpvStream failing(pool);
    failing.setVolume(0.2);
    failing.play(folder->path() + "/missing.flv");
  }
  {
    MpvStream first(pool);
    StreamObserver observer(first);
    first.play(mp4());
    ASSERT_TRUE(observer.waitFor([&] { return observer.frames > 0; }));
    EXPECT_FALSE(observer.codes.contains("NetStream.Play.StreamNotFound")) << qPrintable(observer.codes.join(", "));
    first.pause();
  }
  ASSERT_EQ(pool.keptCores(), 1);

  MpvStream next(pool);
  EXPECT_EQ(pool.keptCores(), 0);
  EXPECT_EQ(next.volume(), 1.0);
  EXPECT_FALSE(next.isPaused());
  StreamObserver observer(next);
  next.play(flv());
  ASSERT_TRUE(observer.waitFor([&] { return observer.frames > 0 && observer.codes.contains("NetStream.Buffer.Full"); }));
  EXPECT_EQ(observer.codes.mid(0, 2), QStringList({"NetStream.Play.Start", "NetStream.Buffer.Full"}));
  EXPECT_EQ(observer.metadataCount, 1);
  EXPECT_EQ(observer.metadata.value("width"), 320.0);
  EXPECT_NEAR(observer.metadata.value("duration").toDouble(), 4.0, 0.1);
  EXPECT_EQ(next.latestFrame().size(), QSize(320, 240));
  EXPECT_FALSE(next.isPaused());
  EXPECT_LT(next.time(), 1.0);

  {
    MpvStream second(pool);
    MpvStream third(pool);
  }
  EXPECT_EQ(pool.keptCores(), 1) << "a pool keeps one spare core";
}

TEST_F(MpvStreamTest, AFileOpenedInAdvanceIsPlayedByTheStreamThatAsksForItAndByNoOther)
{
  engine::EnginePool pool;
  const QString mp4Path = QFileInfo(mp4()).absoluteFilePath();
  {
    // Another file is asked for: nothing of the file opened in advance reaches the stream.
    pool.preload(mp4Path);
    MpvStream other(pool);
    StreamObserver observer(other);
    other.play(flv());
    ASSERT_TRUE(observer.waitFor([&] { return observer.frames > 0 && observer.codes.contains("NetStream.Buffer.Full"); }));
    EXPECT_EQ(observer.codes.mid(0, 2), QStringList({"NetStream.Play.Start", "NetStream.Buffer.Full"}));
    EXPECT_EQ(observer.metadataCount, 1);
    EXPECT_EQ(observer.metadata.value("width"), 320.0);
    EXPECT_EQ(other.latestFrame().size(), QSize(320, 240));
  }
  {
    // Nothing asked for: the core goes back to the pool and serves the next stream as any other.
    pool.preload(mp4Path);
    MpvStream unused(pool);
  }
  ASSERT_EQ(pool.keptCores(), 1);

  pool.preload(mp4Path);
  MpvStream stream(pool);
  StreamObserver observer(stream);
  // As in the movie, the event loop may run between making the stream and playing.
  QCoreApplication::processEvents();
  // The file may be named in another form than the absolute path it was opened under.
  stream.play(QUrl::fromLocalFile(mp4()).toString());
  ASSERT_TRUE(observer.waitFor([&] { return observer.frames > 0 && observer.codes.contains("NetStream.Buffer.Full"); }));
  EXPECT_EQ(observer.codes.mid(0, 2), QStringList({"NetStream.Play.Start", "NetStream.Buffer.Full"}));
  EXPECT_EQ(observer.metadataCount, 1);
  EXPECT_EQ(observer.metadata.value("width"), 640.0);
  EXPECT_NEAR(observer.metadata.value("duration").toDouble(), 3.0, 0.1);
  // Opened paused, it plays once a stream has taken it.
  EXPECT_FALSE(stream.isPaused());
  ASSERT_TRUE(observer.waitFor([&] { return stream.time() > 0.3; }));
}

// The program begins opening its file on a thread of its own before the application exists; the pool
// takes that load over for the same file and drops it for any other.
TEST_F(MpvStreamTest, AFileOpenedBeforeTheApplicationIsTakenOverForThatFileOnly)
{
  const QString mp4Path = QFileInfo(mp4()).absoluteFilePath();
  const QString flvPath = QFileInfo(flv()).absoluteFilePath();
  const struct {
    const char* name;
    QString preloaded;
    bool takenOver;
  } cases[] = {{"the same file", mp4Path, true}, {"another file", flvPath, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::EnginePool::EarlyLoad early = engine::EnginePool::LoadAhead(mp4Path).get();
    ASSERT_TRUE(early.player) << "numbers are written as in C here, so the load begins ahead";
    const mpv_handle* ahead = early.player.handle();
    engine::EnginePool pool;
    pool.preload(c.preloaded, std::move(early));
    const std::unique_ptr<engine::MpvCore> core = pool.take();
    ASSERT_TRUE(core);
    EXPECT_EQ(core->handle() == ahead, c.takenOver);
    EXPECT_EQ(core->preload().path, c.preloaded);
  }

  engine::EnginePool pool;
  pool.preload(mp4Path, engine::EnginePool::LoadAhead(mp4Path).get());
  MpvStream stream(pool);
  StreamObserver observer(stream);
  stream.play(mp4());
  ASSERT_TRUE(observer.waitFor([&] { return observer.frames > 0 && observer.codes.contains("NetStream.Buffer.Full"); }));
  EXPECT_EQ(observer.codes.mid(0, 2), QStringList({"NetStream.Play.Start", "NetStream.Buffer.Full"}));
  EXPECT_EQ(observer.metadataCount, 1);
  EXPECT_EQ(observer.metadata.value("width"), 640.0);
  EXPECT_FALSE(stream.isPaused());
  ASSERT_TRUE(observer.waitFor([&] { return stream.time() > 0.3; }));
}

TEST_F(MpvStreamTest, RendersAtTheSizeItIsGiven)
{
  MpvStream stream;
  StreamObserver observer(stream);
  stream.setTargetSize(QSize(200, 100));
  stream.play(mp4());
  ASSERT_TRUE(observer.waitFor([&] { return observer.frames > 0; }));
  EXPECT_EQ(stream.latestFrame().size(), QSize(200, 100));
  EXPECT_EQ(observer.metadata.value("width"), 640.0);
}

TEST_F(MpvStreamTest, VolumeIsAppliedToTheStream)
{
  MpvStream stream;
  stream.setVolume(0.5);
  EXPECT_DOUBLE_EQ(stream.volume(), 0.5);
  stream.setVolume(1.5);
  EXPECT_DOUBLE_EQ(stream.volume(), 1.0);
  stream.setVolume(0);
  EXPECT_DOUBLE_EQ(stream.volume(), 0.0);
}

TEST_F(MpvStreamTest, WhatCannotBePlayedEndsInStreamNotFound)
{
  QFile random(folder->path() + "/random.flv");
  ASSERT_TRUE(random.open(QIODevice::WriteOnly));
  for (int i = 0; i < 20000; ++i) {
    random.write(QByteArray::number(i * 2654435761u % 251));
  }
  random.close();
  QFile whole(flv());
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  QFile truncated(folder->path() + "/truncated.flv");
  ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
  truncated.write(whole.read(300));
  truncated.close();

  for (const QString& location : {folder->path() + "/missing.flv", random.fileName(), truncated.fileName(),
                                  QString("ftp://127.0.0.1/clip.flv"), QString()}) {
    MpvStream stream;
    StreamObserver observer(stream);
    stream.play(location);
    EXPECT_TRUE(observer.waitForCode("NetStream.Play.StreamNotFound")) << location.toStdString();
    EXPECT_FALSE(observer.codes.contains("NetStream.Buffer.Full"));
    EXPECT_EQ(stream.time(), 0);
  }
}

TEST_F(MpvStreamTest, ClosingStopsReportsAndTheStreamCanPlayAgain)
{
  MpvStream stream;
  StreamObserver observer(stream);
  stream.play(mp4());
  ASSERT_TRUE(observer.waitForCode("NetStream.Buffer.Full"));
  stream.close();
  stream.close();
  EXPECT_EQ(stream.time(), 0);
  observer.codes.clear();
  stream.play(flv());
  ASSERT_TRUE(observer.waitForCode("NetStream.Buffer.Full"));
  EXPECT_EQ(observer.codes.first(), "NetStream.Play.Start");
}

}  // namespace

namespace {

TEST_F(MpvStreamTest, AFifoPlaysWithoutBlockingTheGuiThreadOrLosingBytes)
{
  QTemporaryDir pipes;
  const QString fifo = pipes.path() + "/clip.flv";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  MpvStream stream;
  ASSERT_TRUE(stream.isValid());
  StreamObserver observer(stream);
  stream.play(fifo);
  // The writer hands over the whole clip and leaves: reopening the FIFO would wait for a writer for ever.
  QProcess writer;
  writer.start("dd", {"if=" + flv(), "of=" + fifo, "status=none"});
  ASSERT_TRUE(observer.waitFor([&] { return observer.metadataCount > 0; }));
  EXPECT_NEAR(observer.metadata.value("duration").toDouble(), 4, 0.5);
  EXPECT_EQ(observer.metadata.value("width"), 320.0);
  ASSERT_TRUE(writer.state() == QProcess::NotRunning || writer.waitForFinished(15000));
  EXPECT_EQ(writer.exitCode(), 0);
  // Every byte reached the player: it plays to the end of the clip.
  ASSERT_TRUE(observer.waitForCode("NetStream.Play.Stop")) << observer.codes.join(", ").toStdString();
  EXPECT_NEAR(stream.time(), 4, 0.5);
}

}  // namespace
