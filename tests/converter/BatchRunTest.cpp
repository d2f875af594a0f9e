// Many videos converted by real FFmpeg runs side by side: states, names, partial files, cancelling and
// a disk that takes no more.
#include "converter/batch/BatchQueue.h"
#include "converter/batch/BatchSummary.h"
#include "shared/VideoGathering.h"
#include "shared/SpecialFolders.h"
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/EventWait.h"
#include "tests/support/Media.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using converter::BatchQueue;
using converter::RowState;
using converter::RunOutcome;

// The programs this test process has started that still run (their names, as the kernel has them).
QStringList ChildPrograms()
{
  QStringList names;
  // The parent pid in /proc/<pid>/stat is compared as text with this process's pid.
  const QString self = QString::number(::getpid());
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat("/proc/" + pid + "/stat");
    // A process can end between the listing and this open; it is then just left out.
    if (!stat.open(QIODevice::ReadOnly)) {
      continue;
    }
    const QString line = QString::fromLocal8Bit(stat.readAll());
    // The program name sits in parentheses and may itself hold spaces or ")", so the last ")" ends
    // it. For example, "1234 (ffmpeg) S 999 …" leaves "S 999 …", which gives state "S" and parent
    // "999".
    const qsizetype close = line.lastIndexOf(')');
    const QStringList fields = line.mid(close + 2).split(' ');
    // After the name: state, parent; a zombie is gone already.
    if (fields.size() > 2 && fields.at(1) == self && fields.at(0) != "Z") {
      // The name is the text between the first "(" and the last ")".
      names << line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1);
    }
  }
  return names;
}

class BatchRunTest : public ConverterFoldersTest {
 protected:
  std::unique_ptr<BatchQueue> Queue(int limit)
  {
    // The queue writes its MP3 files into the music folder and runs at most limit conversions at a
    // time.
    auto queue = std::make_unique<BatchQueue>(music, limit);
    // This may be FFmpeg found on the PATH when Bin has none; ffprobe is always taken from Bin.
    queue->setTools(LocateFFmpeg().path, ToolPathInBin("ffprobe"));
    // Each change in the running count takes a sample of the running count and of this process's
    // live children, keeps the highest of each, and checks the limit.
    QObject::connect(queue.get(), &BatchQueue::runningChanged, [this, limit](int running) {
      mostRunning = std::max(mostRunning, running);
      const int programs = static_cast<int>(ChildPrograms().size());
      mostPrograms = std::max(mostPrograms, programs);
      EXPECT_LE(running, limit);
    });
    return queue;
  }

  void Add(BatchQueue& queue, const QStringList& paths)
  {
    // The gathering runs synchronously here, so every row exists when Add returns.
    GatherVideos(paths, [&](const QStringList& piece) { queue.add(piece); });
  }

  bool WaitUntil(BatchQueue& queue, const std::function<bool()>& condition, int limitMs = 60000)
  {
    // A row change or the end of the run quits the loop. The condition and the time limit are
    // handed to RunLoopUntil.
    QEventLoop loop;
    QObject::connect(&queue, &BatchQueue::rowChanged, &loop, &QEventLoop::quit);
    QObject::connect(&queue, &BatchQueue::finished, &loop, &QEventLoop::quit);
    return RunLoopUntil(loop, condition, limitMs);
  }

  QStringList FilesIn(const QString& folder) const
  {
    // Hidden files are listed too, so a leftover whose name starts with a dot would still show up.
    // The sort is by character code, so a space sorts before a dot: "clip (2).mp3" comes before
    // "clip.mp3".
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  QByteArray Content(const QString& path)
  {
    QFile file(path);
    // An unreadable or missing file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  int mostRunning = 0;
  int mostPrograms = 0;
};

TEST_F(BatchRunTest, EveryVideoGetsItsOwnMp3AndFailuresSayWhyWhileTheOthersGoOn)
{
  QDir().mkpath(media + "/a");
  QDir().mkpath(media + "/b");
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/a/clip.flv", 3));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, media + "/b/clip.flv", 3));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, media + "/talk & \"more\".mp4", 3));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4VideoOnly, media + "/silent.mp4", 2));
  ASSERT_TRUE(WriteNotAVideo(media + "/notes.txt"));
  Write(music + "/talk & \"more\".mp3", "an older mp3");

  auto queue = Queue(2);
  // The two folders each give one clip.flv. Together with the four named files, that makes six
  // rows, gone.flv included even though it does not exist.
  Add(*queue, {media + "/a", media + "/b", media + "/talk & \"more\".mp4", media + "/silent.mp4", media + "/notes.txt",
               media + "/gone.flv"});
  ASSERT_EQ(queue->size(), 6);
  // Exactly one output already exists in the music folder: the MP3 of "talk & "more"".
  EXPECT_EQ(queue->replacing(), 1);
  queue->start({});
  ASSERT_TRUE(WaitUntil(*queue, [&] { return queue->over(); }));

  // The rows follow the gathering order. a/clip.flv takes "clip.mp3", so b/clip.flv gets the
  // number 2.
  const struct {
    RowState state;
    QString output;
    const char* reason;
  } expected[] = {
      {RowState::Created, music + "/clip.mp3", ""},
      {RowState::Created, music + "/clip (2).mp3", ""},
      {RowState::Created, music + "/talk & \"more\".mp3", ""},
      {RowState::Failed, music + "/silent.mp3", "silent.mp4 has no sound track"},
      {RowState::Failed, music + "/notes.mp3", "notes.txt has no sound track"},
      {RowState::Failed, music + "/gone.mp3", "No such file or directory"},
  };
  for (int i = 0; i < queue->size(); ++i) {
    SCOPED_TRACE(queue->row(i).video.toStdString());
    EXPECT_EQ(queue->row(i).state, expected[i].state);
    EXPECT_EQ(queue->row(i).output, expected[i].output);
    EXPECT_TRUE(queue->row(i).reason.contains(expected[i].reason)) << queue->row(i).reason.toStdString();
  }
  EXPECT_EQ(FilesIn(music), QStringList({"clip (2).mp3", "clip.mp3", "talk & \"more\".mp3"}));
  EXPECT_EQ(ProbeMedia(music + "/clip.mp3").audioCodec, "mp3");
  EXPECT_NE(Content(music + "/talk & \"more\".mp3"), "an older mp3");
  EXPECT_NEAR(ProbeMedia(music + "/talk & \"more\".mp3").duration, 3.0, 0.3);
  // The two clips are different videos: the one with FLV's MP3 track at 22050 Hz, the other AAC.
  EXPECT_NE(SoundPacketsMd5(music + "/clip.mp3"), SoundPacketsMd5(music + "/clip (2).mp3"));
  // With six videos and a limit of 2, the count must reach the limit and never pass it.
  EXPECT_EQ(mostRunning, 2);
  // The children are counted at each change in the running count, so FFmpeg and ffprobe runs
  // together never exceeded two.
  EXPECT_LE(mostPrograms, 2);
  EXPECT_TRUE(ChildPrograms().isEmpty());
  EXPECT_EQ(converter::SummarizeBatch(queue->rows(), music).headline,
            "3 MP3 files created in " + music + ", 3 failed");
}

TEST_F(BatchRunTest, RowsShowLengthAndSoundTrackBeforeTheStart)
{
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/song.flv", 4));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4VideoOnly, media + "/silent.mp4", 2));
  auto queue = Queue(2);
  Add(*queue, {media + "/song.flv", media + "/silent.mp4"});
  // The probing starts when videos are added, so each row gets its look before the run has
  // started.
  ASSERT_TRUE(WaitUntil(*queue, [&] { return queue->row(0).look && queue->row(1).look; }));
  EXPECT_NEAR(queue->row(0).look->length.value_or(0), 4.0, 0.2);
  EXPECT_EQ(converter::SoundTrackText(*queue->row(0).look),
            QStringLiteral("MP3 %1 Kbps").arg(converter::KbpsOf(ProbeMedia(media + "/song.flv").bitRate)));
  EXPECT_EQ(converter::SoundTrackText(*queue->row(1).look), "none");
  EXPECT_TRUE(queue->anyMp3Track());
  // start was never called, so the row is still waiting.
  EXPECT_EQ(queue->row(0).state, RowState::Waiting);
}

TEST_F(BatchRunTest, CancelStopsEveryFFmpegRemovesPartialsAndKeepsWhatWasMade)
{
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/01 first.flv", 1));
  for (const char* name : {"02 endless.flv", "03 endless.flv", "04 endless.flv"}) {
    // Runs that never end by themselves.
    ASSERT_TRUE(MakeEndlessVideo(media + "/" + name));
  }
  // This older MP3 has the name of a video that will be cancelled. Only the older file may remain
  // afterwards.
  Write(music + "/04 endless.mp3", "an older mp3");
  auto queue = Queue(2);
  // Named one by one: inside folders only plain files count.
  Add(*queue, {media + "/01 first.flv", media + "/02 endless.flv", media + "/03 endless.flv", media + "/04 endless.flv"});
  ASSERT_EQ(queue->size(), 4);
  queue->start({});
  // The wait goes on until the short video is done and both places hold endless conversions, each
  // with its own child process.
  ASSERT_TRUE(WaitUntil(*queue, [&] {
    return queue->row(0).state == RowState::Created && queue->running() == 2 && ChildPrograms().size() == 2;
  }));
  // cancel finishes synchronously: over() holds right after it and no child is left.
  queue->cancel();
  ASSERT_TRUE(queue->over());
  EXPECT_EQ(queue->row(0).state, RowState::Created);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(queue->row(i).state, RowState::Cancelled);
  }
  EXPECT_TRUE(ChildPrograms().isEmpty());
  // Partial outputs of the cancelled runs are gone, and "04 endless.mp3" is still the older file
  // and not a partial one.
  EXPECT_EQ(FilesIn(music), QStringList({"01 first.mp3", "04 endless.mp3"}));
  EXPECT_EQ(Content(music + "/04 endless.mp3"), "an older mp3");
  const converter::BatchSummary summary = converter::SummarizeBatch(queue->rows(), music);
  EXPECT_EQ(summary.headline, "1 MP3 file created in " + music + ", 3 cancelled");
  EXPECT_EQ(summary.exitOutcome, RunOutcome::Cancelled);
}

TEST_F(BatchRunTest, VideosAddedDuringTheRunJoinTheQueue)
{
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/first.flv", 2));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, media + "/later.mp4", 2));
  auto queue = Queue(1);
  Add(*queue, {media + "/first.flv"});
  bool added = false;
  // When row 0 first turns Running, the second video is added while the conversion is going on.
  // The added flag keeps that to a single add.
  QObject::connect(queue.get(), &BatchQueue::rowChanged, [&](int row) {
    if (!added && row == 0 && queue->row(0).state == RowState::Running) {
      added = true;
      queue->add({media + "/later.mp4"});
    }
  });
  queue->start({});
  ASSERT_TRUE(WaitUntil(*queue, [&] { return queue->over(); }));
  ASSERT_EQ(queue->size(), 2);
  EXPECT_EQ(queue->row(1).state, RowState::Created);
  EXPECT_EQ(FilesIn(music), QStringList({"first.mp3", "later.mp3"}));
  // With a limit of 1, the video that joined later still waited for the only place.
  EXPECT_EQ(mostRunning, 1);
}

TEST_F(BatchRunTest, VideosAddedDuringTheRunShowTheirLengthAndSoundTrackWhileTheyWait)
{
  // A video whose conversion never ends by itself holds the one place.
  ASSERT_TRUE(MakeEndlessVideo(media + "/endless.flv"));
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/later.flv", 3));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4VideoOnly, media + "/silent.mp4", 2));
  auto queue = Queue(1);
  Add(*queue, {media + "/endless.flv"});
  queue->start({});
  // Waiting for "ffmpeg" among the children makes sure the endless conversion holds the only place
  // before more videos arrive.
  ASSERT_TRUE(WaitUntil(*queue, [&] { return ChildPrograms().contains("ffmpeg"); }));
  Add(*queue, {media + "/later.flv", media + "/silent.mp4"});
  ASSERT_TRUE(WaitUntil(*queue, [&] { return queue->row(1).look && queue->row(2).look; }));
  EXPECT_EQ(queue->row(1).state, RowState::Waiting);
  EXPECT_NEAR(queue->row(1).look->length.value_or(0), 3.0, 0.2);
  EXPECT_TRUE(converter::SoundTrackText(*queue->row(1).look).startsWith("MP3 "));
  EXPECT_EQ(converter::SoundTrackText(*queue->row(2).look), "none");
  // The silent video's lack of sound is reported while it waits, before any conversion of it is
  // tried.
  EXPECT_EQ(converter::StateText(queue->row(2)), "will be skipped: silent.mp4 has no sound track");
  queue->cancel();
  EXPECT_TRUE(queue->over());
  EXPECT_TRUE(ChildPrograms().isEmpty());
}

TEST_F(BatchRunTest, AFullDiskStopsTheRunKeepsFinishedMp3sAndRemovesPartials)
{
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/01 small.flv", 1));
  for (const char* name : {"02 long.mp4", "03 long.mp4", "04 long.mp4", "05 long.mp4"}) {
    ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, media + "/" + name, 8));
  }
  auto queue = Queue(1);
  // The folder gives "01 small.flv", then the four long videos, in name order.
  Add(*queue, {media});
  // A size limit on written files stands in for a full disk: FFmpeg fails to write alike.
  struct sigaction ignore {};
  // With SIGXFSZ ignored, a write past the limit fails with "File too large" instead of killing
  // the writer. The child processes inherit both the ignored signal and the limit.
  ignore.sa_handler = SIG_IGN;
  struct sigaction previousAction {};
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previousAction), 0);
  rlimit previousLimit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
  rlimit small = previousLimit;
  // 64 KiB is enough for the one-second MP3. An 8-second one at 256 kbps needs about 256000 bits ×
  // 8 s / 8 = 256 KB, so the first long video fails partway.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  converter::BatchChoices choices;
  choices.bitRateCode = "256k";
  queue->start(choices);
  const bool over = WaitUntil(*queue, [&] { return queue->over(); });
  // The limit and the signal handling are restored before the assertion, so a failed run does not
  // leave them on for later tests.
  setrlimit(RLIMIT_FSIZE, &previousLimit);
  sigaction(SIGXFSZ, &previousAction, nullptr);
  ASSERT_TRUE(over);

  EXPECT_EQ(queue->row(0).state, RowState::Created);
  EXPECT_EQ(queue->row(1).state, RowState::Failed);
  EXPECT_TRUE(queue->stopReason().contains("File too large")) << queue->stopReason().toStdString();
  for (int i = 2; i < queue->size(); ++i) {
    EXPECT_EQ(queue->row(i).state, RowState::Cancelled);
    // The rows not yet begun are cancelled, with the run's stop reason after this prefix.
    EXPECT_TRUE(queue->row(i).reason.startsWith("the run stopped: ")) << queue->row(i).reason.toStdString();
  }
  EXPECT_EQ(FilesIn(music), QStringList({"01 small.mp3"}));
}

TEST_F(BatchRunTest, TheLosslessChoiceCopiesMp3TracksAndEncodesTheOthersAtTheRate)
{
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/mp3 track.flv", 3));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, media + "/aac track.mp4", 3));
  auto queue = Queue(2);
  Add(*queue, {media + "/mp3 track.flv", media + "/aac track.mp4"});
  converter::BatchChoices choices;
  choices.copyMp3 = true;
  choices.bitRateCode = "256k";
  queue->start(choices);
  ASSERT_TRUE(WaitUntil(*queue, [&] { return queue->over(); }));
  EXPECT_EQ(queue->row(0).state, RowState::Created);
  EXPECT_EQ(queue->row(1).state, RowState::Created);
  // The copied MP3 track keeps the very same sound packets as the video's track.
  EXPECT_EQ(SoundPacketsMd5(music + "/mp3 track.mp3"), SoundPacketsMd5(media + "/mp3 track.flv"));
  // Only the AAC track is encoded, at the chosen 256k.
  EXPECT_EQ(ProbeMedia(music + "/aac track.mp3").bitRate, 256000);
}

#if defined(__SANITIZE_ADDRESS__)
// From AddressSanitizer's run-time library (GCC installs no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// Kilobytes of this process's heap in use. AddressSanitizer keeps freed blocks in quarantine, so the
// resident size grows there with every block freed: its allocator's own count is the measure then.
long HeapInUseKilobytes()
{
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  // uordblks is the number of bytes that malloc has handed out and that are not yet freed.
  return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

TEST_F(BatchRunTest, EachConversionLeavesNothingBehindSoMemoryStaysFlat)
{
  constexpr int kVideos = 48;
  QStringList videos;
  for (int i = 0; i < kVideos; ++i) {
    // Each file is written as something that is not a video, so every conversion fails fast while
    // still running its full course of setup and cleanup.
    videos << media + QStringLiteral("/broken %1.flv").arg(i);
    ASSERT_TRUE(WriteNotAVideo(videos.last()));
  }
  auto queue = Queue(2);
  Add(*queue, videos);
  long early = 0;
  QObject::connect(queue.get(), &BatchQueue::rowChanged, [&] {
    // The first sample is taken once 12 of the 48 are done, after which the heap should hold its
    // level.
    if (early == 0 && queue->done() == kVideos / 4) {
      early = HeapInUseKilobytes();
    }
  });
  queue->start({});
  ASSERT_TRUE(WaitUntil(*queue, [&] { return queue->over(); }, 90000));
  // The finished jobs go away from the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(queue->findChildren<converter::ConversionJob*>().isEmpty());
  EXPECT_TRUE(queue->findChildren<QObject*>().isEmpty());
  const long late = HeapInUseKilobytes();
  ASSERT_GT(early, 0);
  // Three quarters of the runs more cost no more than a little: nothing grows with each run.
  EXPECT_LT(late - early, 3 * 1024) << early << " kB of heap after a quarter, " << late << " kB at the end";
  EXPECT_EQ(converter::SummarizeBatch(queue->rows(), music).failed, kVideos);
}

TEST_F(BatchRunTest, AnOutputThatIsTheVideoItselfIsRefused)
{
  // The MP3 lies in the music folder itself, so its output name is its own path.
  ASSERT_TRUE(MakeMedia(MediaKind::Mp3AudioOnly, music + "/song.mp3", 2));
  const QByteArray original = Content(music + "/song.mp3");
  auto queue = Queue(2);
  Add(*queue, {music + "/song.mp3"});
  queue->start({});
  ASSERT_TRUE(WaitUntil(*queue, [&] { return queue->over(); }));
  // Converting a file onto itself is refused, and the file keeps its bytes.
  EXPECT_EQ(queue->row(0).state, RowState::Refused);
  EXPECT_EQ(Content(music + "/song.mp3"), original);
  EXPECT_EQ(FilesIn(music), QStringList({"song.mp3"}));
}

// A stem near the longest name a folder takes, a named pipe given by name, and a second "clip" whose
// first free number is not the next one: each converted, or skipped with its reason, and the run ends.
TEST_F(BatchRunTest, HostileNamesAndPathsAreConvertedOrSkippedWithAReason)
{
  // 235 bytes before ".flv": the MP3's name fits, a partial name made of it and more would not.
  const QString longStem = QString("ü").repeated(60) + QString("x").repeated(115);
  // The name is 60 two-byte "ü" plus 115 "x", 235 bytes in all, so the MP3 name is 239 bytes.
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/" + longStem + ".flv", 1));
  // A named pipe given by name is kept by the gathering and must be skipped later, never opened
  // for reading.
  ASSERT_EQ(mkfifo(QFile::encodeName(media + "/pipe.flv").constData(), 0600), 0);
  QDir().mkpath(media + "/a");
  QDir().mkpath(media + "/b");
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/a/clip.flv", 1));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, media + "/b/clip.flv", 1));
  // The MP3 of another video already holds "clip (2).mp3", so b/clip.flv must take "clip (3).mp3"
  // and leave that file untouched.
  Write(music + "/clip (2).mp3", "another video's mp3");

  auto queue = Queue(2);
  Add(*queue, {media + "/" + longStem + ".flv", media + "/pipe.flv", media + "/a/clip.flv", media + "/b/clip.flv"});
  ASSERT_EQ(queue->size(), 4);
  // The pipe row shows its skip reason from probing alone, before the run starts.
  ASSERT_TRUE(WaitUntil(*queue, [&] { return queue->row(1).look.has_value(); }));
  EXPECT_EQ(converter::StateText(queue->row(1)), "will be skipped: not a regular file");
  queue->start({});
  ASSERT_TRUE(WaitUntil(*queue, [&] { return queue->over(); }));

  EXPECT_EQ(queue->row(0).state, RowState::Created) << queue->row(0).reason.toStdString();
  EXPECT_EQ(queue->row(0).output, music + "/" + longStem + ".mp3");
  EXPECT_EQ(queue->row(1).state, RowState::Failed);
  EXPECT_EQ(queue->row(1).reason, "not a regular file");
  EXPECT_EQ(queue->row(2).output, music + "/clip.mp3");
  EXPECT_EQ(queue->row(3).output, music + "/clip (3).mp3");
  EXPECT_EQ(queue->row(3).state, RowState::Created);
  EXPECT_EQ(FilesIn(music), QStringList({"clip (2).mp3", "clip (3).mp3", "clip.mp3", longStem + ".mp3"}));
  EXPECT_EQ(Content(music + "/clip (2).mp3"), "another video's mp3");
  EXPECT_TRUE(ChildPrograms().isEmpty());
}

}  // namespace
