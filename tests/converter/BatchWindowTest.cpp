// The converter's window for many videos, driven through its controls: the list before START, the one
// summary at the end, a folder that cannot be written, and closing during the run.
#include "converter/batch/BatchQueue.h"
#include "converter/batch/BatchWindow.h"
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/EventWait.h"
#include "tests/support/Media.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using converter::BatchWindow;
using converter::RunOutcome;

// What the end-of-run box showed. It is copied out inside the modal callback so the test can check
// it after the box has been closed.
struct Summary {
  QString text;
  QString informative;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool offersFolder = false;
};

class BatchWindowTest : public ConverterFoldersTest {
 protected:
  // Each window gets the media folder, the given output folder and the 128k code. The "128 Kbps"
  // texts the bit-rate tests expect come from this choice.
  converter::PlayerChoices Choices(const QString& folder) const { return {media, folder, "128k", "false"}; }

  // Runs the event loop until gathering has stopped. gatheringDone only wakes the loop so the
  // predicate is checked again, so a list that finished before the connect still passes. Returns
  // what RunLoopUntil reports, which callers assert.
  bool WaitForList(BatchWindow& window)
  {
    QEventLoop loop;
    QObject::connect(&window, &BatchWindow::gatheringDone, &loop, &QEventLoop::quit);
    return RunLoopUntil(loop, [&] { return !window.gathering(); });
  }

  // Presses START (or does `press`) and answers the box that follows; the outcome the program ends with.
  std::optional<RunOutcome> RunToTheEnd(BatchWindow& window, Summary& seen, const std::function<void()>& press)
  {
    // Both the programEnded listener and the modal handler are set before press runs. The box and
    // the end of the program can come while press is still executing, as when START is refused or
    // the window is closed.
    std::optional<RunOutcome> outcome;
    QObject::connect(&window, &BatchWindow::programEnded, [&](RunOutcome ended) { outcome = ended; });
    WhenModalOpens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      seen.text = box->text();
      seen.informative = box->informativeText();
      seen.icon = box->icon();
      seen.offersFolder = box->findChild<QPushButton*>("ShowFolder") != nullptr;
      // Accepting the box lets the program end, which is what fills outcome.
      box->accept();
    });
    press();
    QEventLoop loop;
    QObject::connect(&window, &BatchWindow::programEnded, &loop, &QEventLoop::quit);
    // Waits at most 60 s. If the program never ends, outcome stays empty and the caller's
    // comparison with an expected outcome fails.
    RunLoopUntil(loop, [&] { return outcome.has_value(); }, 60000);
    return outcome;
  }
};

TEST_F(BatchWindowTest, BeforeStartItSaysWhatWillBeReplacedAndTakesSingleVideosOut)
{
  // The files hold plain text, not video. The list and the replace note must come from names
  // alone, since nothing is looked at before START.
  for (const char* name : {"a.flv", "b.flv", "c.flv"}) {
    Write(media + "/" + name, "not looked at before START");
  }
  Write(music + "/a.mp3", "old");
  Write(music + "/b.mp3", "old");
  BatchWindow window(Choices(music));
  window.addPaths({media});
  ASSERT_TRUE(WaitForList(window));
  EXPECT_EQ(window.windowTitle(), "3 videos to MP3");
  // a.mp3 and b.mp3 already exist in music, so two of the three videos will replace an MP3.
  EXPECT_EQ(window.Note->text(), "2 files will replace MP3s already in " + music);
  EXPECT_EQ(window.BitRate->currentText(), "GOOD         128 Kbps");
  EXPECT_TRUE(window.Start->isEnabled());
  EXPECT_FALSE(window.Cancel->isEnabled());
  // Column 0 holds the file name and column 1 the folder it came from.
  EXPECT_EQ(window.List->model()->index(1, 0).data().toString(), "b.flv");
  EXPECT_EQ(window.List->model()->index(1, 1).data().toString(), media);

  // Selects the first row (a.flv) and sends Delete to the window. Removing it drops the count to
  // 2, and the note falls to one replacement with singular wording, since a.mp3 is no longer a
  // target.
  window.List->selectionModel()->select(window.List->model()->index(0, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(&window, &del);
  ASSERT_EQ(window.List->model()->rowCount(), 2);
  EXPECT_EQ(window.List->model()->index(0, 0).data().toString(), "b.flv");
  EXPECT_EQ(window.windowTitle(), "2 videos to MP3");
  EXPECT_EQ(window.Note->text(), "1 file will replace an MP3 already in " + music);
}

TEST_F(BatchWindowTest, TheRunEndsInOneSummaryThatNamesTheFailures)
{
  // Two videos with sound and one without, converted in one run. The run must end with a single
  // Warning box that names only the silent video.
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/one.flv", 2));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, media + "/two.mp4", 2));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4VideoOnly, media + "/silent.mp4", 2));
  BatchWindow window(Choices(music));
  window.addPaths({media});
  ASSERT_TRUE(WaitForList(window));
  window.show();
  Summary seen;
  const auto outcome = RunToTheEnd(window, seen, [&] { window.Start->click(); });
  EXPECT_EQ(outcome, RunOutcome::FFmpegFailed);
  EXPECT_EQ(seen.text, "2 MP3 files created in " + music + ", 1 failed");
  EXPECT_EQ(seen.informative, "silent.mp4: silent.mp4 has no sound track");
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_TRUE(seen.offersFolder);
  EXPECT_EQ(window.windowTitle(), "Done!");
  // Hidden files are listed too, so a leftover partial file or a silent.mp3 would make this
  // comparison fail.
  EXPECT_EQ(QDir(music).entryList(QDir::Files | QDir::Hidden), QStringList({"one.mp3", "two.mp3"}));
  // The AAC source is re-encoded at the chosen 128k, so the written MP3 reads back as 128000 bits
  // per second.
  EXPECT_EQ(ProbeMedia(music + "/two.mp3").bitRate, 128000);
}

TEST_F(BatchWindowTest, TheLosslessEntryIsOfferedOnlyWhereSomeVideoHasAnMp3Track)
{
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, media + "/aac.mp4", 2));
  BatchWindow aacOnly(Choices(music));
  aacOnly.addPaths({media + "/aac.mp4"});
  ASSERT_TRUE(WaitForList(aacOnly));
  ASSERT_TRUE(aacOnly.queue().row(0).look.has_value());
  // With only an AAC track, three bit-rate entries are offered and no ORIGINAL entry.
  EXPECT_EQ(aacOnly.BitRate->count(), 3);

  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/mp3.flv", 2));
  BatchWindow mixed(Choices(music));
  mixed.addPaths({media});
  ASSERT_TRUE(WaitForList(mixed));
  // Row 1 is mp3.flv, listed after aac.mp4. Its look must be in before the combo box is checked,
  // since the ORIGINAL entry depends on it.
  ASSERT_TRUE(mixed.queue().row(1).look.has_value());
  ASSERT_EQ(mixed.BitRate->count(), 4);
  EXPECT_EQ(mixed.BitRate->itemText(0), "ORIGINAL for MP3 tracks, others 128 Kbps");
  // As for one video: an MP3 track at or below the saved quality is kept as it is unless the user picks.
  ASSERT_LE(converter::KbpsOf(mixed.queue().row(1).look->facts.soundBitRate), 128);
  EXPECT_EQ(mixed.BitRate->currentText(), "ORIGINAL for MP3 tracks, others 128 Kbps");
  // Picking entry 3 changes the rate named in entry 0, so the ORIGINAL entry always states the
  // rate used for tracks that are not MP3.
  emit mixed.BitRate->activated(3);
  EXPECT_EQ(mixed.BitRate->itemText(0), "ORIGINAL for MP3 tracks, others 256 Kbps");
}

TEST_F(BatchWindowTest, TheLosslessEntryIsPresetOnlyForAnMp3TrackAtOrBelowTheSavedQuality)
{
  // A 128k MP3 track lies at the saved 128 Kbps quality and gets ORIGINAL preset. A 256k track
  // lies above it and keeps GOOD 128 Kbps.
  const struct {
    const char* name;
    const char* trackRate;
    const char* shown;
  } cases[] = {
      {"a 128 Kbps track", "128k", "ORIGINAL for MP3 tracks, others 128 Kbps"},
      {"a 256 Kbps track", "256k", "GOOD         128 Kbps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is named after its track rate, for example media/128k.flv, so the two cases never
    // share a file.
    const QString video = media + "/" + c.trackRate + ".flv";
    ASSERT_TRUE(MakeVideoWithSound(video, 1, 1, {"-c:v", "flv1", "-c:a", "libmp3lame", "-b:a", c.trackRate}));
    BatchWindow window(Choices(music));
    window.addPaths({video});
    ASSERT_TRUE(WaitForList(window));
    ASSERT_TRUE(window.queue().row(0).look.has_value());
    EXPECT_EQ(window.BitRate->currentText(), c.shown);
  }
}

TEST_F(BatchWindowTest, VideosAddedDuringTheRunJoinIt)
{
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/one.flv", 2));
  // later.mp4 lies in home, outside media, so it can only reach the run through the addPaths call
  // made while the run is going.
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, home.path() + "/later.mp4", 2));
  BatchWindow window(Choices(music));
  window.addPaths({media});
  ASSERT_TRUE(WaitForList(window));
  window.show();
  Summary seen;
  const auto outcome = RunToTheEnd(window, seen, [&] {
    window.Start->click();
    // START must have started the queue before the drop, or the test would only cover adding
    // before the run.
    ASSERT_TRUE(window.queue().started());
    // What a drop on the window does while it runs.
    window.addPaths({home.path() + "/later.mp4"});
  });
  EXPECT_EQ(outcome, RunOutcome::Created);
  EXPECT_EQ(seen.text, "2 MP3 files created in " + music);
  EXPECT_EQ(QDir(music).entryList(QDir::Files | QDir::Hidden), QStringList({"later.mp3", "one.mp3"}));
}

TEST_F(BatchWindowTest, AnOutputFolderThatCannotBeMadeIsRefusedBeforeAnyConversion)
{
  Write(media + "/a.flv", "never converted");
  // A plain file stands where the output folder's parent should be, so the folder can never be
  // created.
  Write(home.path() + "/plain file", "a file where a folder should be");
  BatchWindow window(Choices(home.path() + "/plain file/music"));
  window.addPaths({media + "/a.flv"});
  ASSERT_TRUE(WaitForList(window));
  Summary seen;
  const auto outcome = RunToTheEnd(window, seen, [&] { window.Start->click(); });
  EXPECT_EQ(outcome, RunOutcome::Refused);
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_TRUE(seen.text.startsWith("The MP3 files cannot be written: the output folder " + home.path() +
                                   "/plain file/music does not exist and cannot be created"))
      << seen.text.toStdString();
  // The refusal comes before any conversion: the queue never started.
  EXPECT_FALSE(window.queue().started());
}

TEST_F(BatchWindowTest, ClosingTheWindowDuringTheRunCancelsItAndSaysWhatWasMade)
{
  for (const char* name : {"endless 1.flv", "endless 2.flv"}) {
    // Endless inputs keep both conversions running until something stops them, so closing the
    // window is what ends the run.
    ASSERT_TRUE(MakeEndlessVideo(media + "/" + name));  // conversions that never end by themselves
  }
  BatchWindow window(Choices(music));
  window.addPaths({media + "/endless 1.flv", media + "/endless 2.flv"});
  ASSERT_TRUE(WaitForList(window));
  window.show();
  Summary seen;
  const auto outcome = RunToTheEnd(window, seen, [&] {
    window.Start->click();
    // Both conversions are expected to run at the same time right after START.
    ASSERT_EQ(window.queue().running(), 2);
    window.close();
  });
  EXPECT_EQ(outcome, RunOutcome::Cancelled);
  EXPECT_EQ(seen.text, "0 MP3 files created in " + music + ", 2 cancelled");
  EXPECT_FALSE(seen.offersFolder);
  // Cancelled conversions leave nothing in the output folder, not even hidden partial files.
  EXPECT_TRUE(QDir(music).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BatchWindowTest, TwoThousandVideosFillTheListWhileTheWindowKeepsAnswering)
{
  constexpr int kVideos = 2000;
  for (int i = 0; i < kVideos; ++i) {
    // Creates 2000 empty files spread over 20 folders of 100 each (i / 100 gives part 0 to part
    // 19).
    QFile file(media + QStringLiteral("/part %1/clip %2.flv").arg(i / 100).arg(i));
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  BatchWindow window(Choices(music));
  window.show();
  // A timer that should fire every 10 ms: the longest gap between its ticks is the longest the window
  // did not answer.
  QElapsedTimer sinceTick;
  qint64 longestGap = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    // restart returns the time since the previous tick and starts the next interval. The largest
    // value over the whole wait is the longest stretch the event loop was blocked.
    longestGap = std::max(longestGap, sinceTick.restart());
  });
  tick.start(10);
  sinceTick.start();
  window.addPaths({media});
  ASSERT_TRUE(WaitForList(window));
  // The first looks at the videos go on meanwhile, one at a time.
  QEventLoop loop;
  QObject::connect(&window.queue(), &converter::BatchQueue::rowChanged, &loop, &QEventLoop::quit);
  // Each rowChanged wakes the loop to check row 3 again. Its look arriving shows the looks proceed
  // while the list is already shown.
  RunLoopUntil(loop, [&] { return window.queue().row(3).look.has_value(); });
  tick.stop();
  EXPECT_EQ(window.List->model()->rowCount(), kVideos);
  EXPECT_EQ(window.windowTitle(), "2000 videos to MP3");
  EXPECT_EQ(window.List->model()->index(kVideos - 1, 0).data().toString(), "clip 1999.flv");
  EXPECT_TRUE(window.queue().row(3).look.has_value());
  // No pause of 500 ms or more is allowed while 2000 rows are gathered and looked at.
  EXPECT_LT(longestGap, 500);
}

}  // namespace
