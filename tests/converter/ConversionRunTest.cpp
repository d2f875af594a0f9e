/*
 * Drives whole conversions through the converter window and checks both what the user is shown and
 * what ends up on disk. Each test makes input media in the fixture's `media` folder and builds a
 * TMainForm from four arguments: video, output folder, quality code and open-folder flag. Convert
 * then hooks the form's signals and the result message box and clicks START. The tests read the
 * returned RunRecord as soon as Convert returns, so they count on the click not returning until
 * the result message has been answered. Tests that change process-wide state (environment
 * variables, file size limit, signal handling) put it back after the run.
 */
#include "converter/ConverterForm.h"

#include "shared/SpecialFolders.h"
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/Media.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using converter::RunOutcome;
using converter::TMainForm;

// What the user saw of one run, filled by Convert's handlers. `outcome` stays empty if
// programEnded never fires. The two flags stay false if runStarted never fires, which the
// cannot-start test relies on.
struct RunRecord {
  QStringList captions;
  QString message;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString messageCaption;
  std::optional<RunOutcome> outcome;
  // True only when CANCEL is enabled and START, the seconds list and the quality list are all
  // disabled at the moment FFmpeg starts.
  bool startStateDuringRun = false;
  // A QProgressBar whose maximum is 0 shows a busy indicator instead of a percentage; this records
  // whether the bar was in that mode when the run began.
  bool marqueeDuringRun = false;
};

// Adds Convert and small file helpers to ConverterFoldersTest, whose `media` and `music` folders
// every test here uses.
class ConversionRunTest : public ConverterFoldersTest {
 protected:
  // Presses START and answers the result message; returns what the user saw.
  RunRecord Convert(TMainForm& form, const std::function<void(TMainForm&)>& duringRun = {})
  {
    RunRecord record;
    QObject::connect(&form, &QWidget::windowTitleChanged, [&](const QString& title) { record.captions << title; });
    QObject::connect(&form, &TMainForm::programEnded, [&](RunOutcome outcome) { record.outcome = outcome; });
    // runStarted carries FFmpeg's process id and marks the point where a run is live. The control
    // snapshot is taken here, and `duringRun` is called from inside this handler so that a cancel
    // or close acts on a running FFmpeg.
    QObject::connect(&form, &TMainForm::runStarted, [&](qint64) {
      record.startStateDuringRun = form.Cancel->isEnabled() && !form.Start->isEnabled() &&
                                   !form.SecondsSkipped->isEnabled() && !form.BitRate->isEnabled();
      record.marqueeDuringRun = form.ProgressBar->maximum() == 0;
      if (duringRun) {
        duringRun(form);
      }
    });
    // A failed ASSERT_NE returns from this handler alone, so a modal that is not a message box
    // fails the test and is left unanswered.
    WhenModalOpens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      record.message = box->text();
      record.icon = box->icon();
      record.messageCaption = box->windowTitle();
      // Every result message, whether success, failure or refusal, must stay above other windows.
      EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
      // Accepting the box is what lets the run finish and START's click return.
      box->accept();
    });
    form.show();
    form.Start->click();
    return record;
  }

  // QDir::Hidden is included so dot-prefixed temporaries such as ".name.mp3.partial-..." are
  // listed too; checks expecting exactly one file therefore also catch leftover partial files.
  QStringList FilesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

  // Writes a fixed marker text, not real audio, so Content can later show whether a run left the
  // file untouched. A failed ASSERT_TRUE here returns only from this helper, not from the calling
  // test.
  void WriteOldMp3(const QString& path)
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older mp3");
  }

  // An unreadable or missing file yields an empty array, which never equals the marker text.
  QByteArray Content(const QString& path)
  {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(ConversionRunTest, FlvSoundBecomesAnMp3AtTheChosenRateLessTheSkippedSeconds)
{
  const QString video = media + "/my clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 6));
  TMainForm form({video, music, "128k", "false"});
  // Picked in the list: the track (an MP3 at 128k) is encoded again, not copied as it is.
  emit form.BitRate->activated(form.BitRate->findText("GOOD         128 Kbps"));
  // Entry i of the seconds list reads "i", so index 2 skips 2 seconds.
  emit form.SecondsSkipped->activated(2);
  const RunRecord record = Convert(form);

  EXPECT_EQ(record.outcome, RunOutcome::Created);
  // One caption is shown while processing, and "Done!" follows when the run ends.
  EXPECT_EQ(record.captions, QStringList({"Processing my clip.flv", "Done!"}));
  EXPECT_TRUE(record.startStateDuringRun);
  EXPECT_TRUE(record.marqueeDuringRun);
  EXPECT_EQ(record.message, "my clip.mp3 Created");
  EXPECT_EQ(record.icon, QMessageBox::Information);
  EXPECT_EQ(record.messageCaption, "Kavo MP3 Converter");
  EXPECT_EQ(FilesIn(music), QStringList({"my clip.mp3"}));
  const MediaFacts facts = ProbeMedia(music + "/my clip.mp3");
  EXPECT_EQ(facts.audioCodec, "mp3");
  EXPECT_EQ(facts.bitRate, 128000);
  // The 6-second clip less 2 skipped seconds leaves 4 seconds, with 0.3 seconds of tolerance.
  EXPECT_NEAR(facts.duration, 4.0, 0.3);
  // START stays disabled after a finished run.
  EXPECT_FALSE(form.Start->isEnabled());
  // The bit rate precedes the skip option, and the output path is quoted because "my clip"
  // contains a space.
  EXPECT_TRUE(form.FFmpegCommand.contains(R"(-ab 128k -ss 2 ")" + music + "/my clip.mp3\""));
  EXPECT_EQ(form.ProgressBar->maximum(), 100);  // back to the normal style, and empty
  EXPECT_EQ(form.ProgressBar->value(), 0);
}

TEST_F(ConversionRunTest, Mp4SoundAtTheBestQualityReplacesAnOlderFile)
{
  const QString video = media + "/clip.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, video, 3));
  WriteOldMp3(music + "/clip.mp3");
  TMainForm form({video, music, "192k", "false"});
  // The window was opened with "192k", but picking index 2 (BEST) changes the code to 256k, which
  // the probed 256000 bit rate confirms.
  emit form.BitRate->activated(2);
  const RunRecord record = Convert(form);
  EXPECT_EQ(record.outcome, RunOutcome::Created);
  const MediaFacts facts = ProbeMedia(music + "/clip.mp3");
  EXPECT_EQ(facts.audioCodec, "mp3");
  EXPECT_EQ(facts.bitRate, 256000);
  EXPECT_NEAR(facts.duration, 3.0, 0.3);
  // The marker file was replaced by a real MP3, and no second file or temporary is left beside it.
  EXPECT_EQ(FilesIn(music), QStringList({"clip.mp3"}));
}

TEST_F(ConversionRunTest, FailuresAreReportedWithFFmpegsReasonAndLeaveTheOldFile)
{
  const QString withSound = media + "/clip.flv";
  const QString silent = media + "/silent.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, withSound, 2));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4VideoOnly, silent, 2));
  // A video whose sound is gone by the time START is pressed (a window opened on a video without sound
  // says so from the start instead).
  const QString losesSound = media + "/loses sound.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, losesSound, 2));
  const struct {
    const char* name;
    QString video;
    QString folder;
    QString quality;
    QString reason;
    // When set, this file is copied over the video after the form is built, so the sound is gone
    // only by the time START is pressed.
    QString silentBeforeStart{};
  } cases[] = {
      {"missing input", media + "/gone.flv", music, "192k", "No such file or directory"},
      {"input without sound", losesSound, music, "192k", "loses sound.mp4 has no sound track", silent},
      {"empty quality", withSound, music, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // completeBaseName drops only the last suffix: "loses sound.mp4" becomes "loses sound.mp3".
    const QString name = QFileInfo(c.video).completeBaseName() + ".mp3";
    const QString target = c.folder + "/" + name;
    // All three cases write to `music`, which SetUp created, so the old file is written and
    // checked in each case.
    const bool folderExists = QFileInfo(c.folder).isDir();
    if (folderExists) {
      WriteOldMp3(target);
    }
    TMainForm form({c.video, c.folder, c.quality, "true"});
    if (!c.silentBeforeStart.isEmpty()) {
      // The form has already been built from the file with sound, so the swap tests what happens
      // at START rather than as the window opens.
      ASSERT_TRUE(QFile::remove(c.video));
      ASSERT_TRUE(QFile::copy(c.silentBeforeStart, c.video));
    }
    const RunRecord record = Convert(form);
    EXPECT_EQ(record.outcome, RunOutcome::FFmpegFailed);
    EXPECT_EQ(record.icon, QMessageBox::Critical);
    EXPECT_TRUE(record.message.startsWith(name + " was not created: ")) << record.message.toStdString();
    EXPECT_FALSE(record.message.contains("Created"));
    EXPECT_TRUE(record.message.contains(c.reason)) << record.message.toStdString();
    if (folderExists) {
      // The marker text proves that a failed run did not overwrite the existing MP3.
      EXPECT_EQ(Content(target), "an older mp3");
      EXPECT_EQ(FilesIn(c.folder), QStringList({name}));
      // Output names differ per case, so removing this one keeps the next case's single-file check
      // exact.
      QFile::remove(target);
    }
  }
}

TEST_F(ConversionRunTest, FFmpegThatCannotStartIsReported)
{
  // Both variables are saved so they can be put back for later tests.
  const QByteArray oldRoot = qgetenv(kProgramRootVariable);
  const QByteArray oldPath = qgetenv("PATH");
  qputenv(kProgramRootVariable, home.path().toLocal8Bit());  // no Kavo FLV Player/Bin/ffmpeg here
  qputenv("PATH", home.path().toLocal8Bit());                // and none on the PATH either
  TMainForm form({media + "/clip.flv", music, "192k", "true"});
  // The environment is restored before START, yet the run still cannot start, so the FFmpeg
  // location is settled when the form is built (compare FFmpegPath in the window tests).
  qputenv(kProgramRootVariable, oldRoot);
  qputenv("PATH", oldPath);
  const RunRecord record = Convert(form);
  EXPECT_EQ(record.outcome, RunOutcome::CannotStart);
  EXPECT_EQ(record.message, "Error: Cannot start selected application!");
  EXPECT_EQ(record.icon, QMessageBox::Critical);
  // runStarted never fires, so the bar never entered busy mode.
  EXPECT_FALSE(record.marqueeDuringRun);
  EXPECT_TRUE(FilesIn(music).isEmpty());
}

// The parameter chooses how the run is stopped: false presses CANCEL, true closes the window.
class CancelDuringRunTest : public ConversionRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelDuringRunTest, StopsFFmpegAtOnceAndKeepsTheOldFile)
{
  const QString video = media + "/endless.flv";
  ASSERT_TRUE(MakeEndlessVideo(video));  // a run that would never end by itself
  WriteOldMp3(music + "/endless.mp3");
  TMainForm form({video, music, "192k", "true"});
  qint64 ffmpegPid = 0;
  const bool byCloseBox = GetParam();
  // Connected before Convert's own handler, so the pid is recorded before the cancel callback
  // runs.
  QObject::connect(&form, &TMainForm::runStarted, [&](qint64 pid) { ffmpegPid = pid; });
  const RunRecord record = Convert(form, [byCloseBox](TMainForm& running) {
    if (byCloseBox) {
      running.close();
    } else {
      running.Cancel->click();
    }
  });
  EXPECT_EQ(record.outcome, RunOutcome::Cancelled);
  // A cancelled run shows no result message text.
  EXPECT_EQ(record.message, "");
  ASSERT_GT(ffmpegPid, 0);
  // On Linux, a missing /proc/<pid> means FFmpeg was killed and reaped by the time Convert
  // returned.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(ffmpegPid)));
  EXPECT_EQ(Content(music + "/endless.mp3"), "an older mp3");
  EXPECT_EQ(FilesIn(music), QStringList({"endless.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(CancelOrClose, CancelDuringRunTest, ::testing::Values(false, true));

TEST_F(ConversionRunTest, AnOutputThatIsTheInputItselfIsRefusedAndTheInputKept)
{
  const QString song = music + "/song.mp3";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/song.flv", 2));
  TMainForm convert({media + "/song.flv", music, "192k", "false"});
  // A real MP3 is made first so that each refusal below can be checked against its bytes.
  ASSERT_EQ(Convert(convert).outcome, RunOutcome::Created);
  const QByteArray original = Content(song);
  ASSERT_FALSE(original.isEmpty());
  const QString linkFolder = home.path() + "/links";
  QDir().mkpath(linkFolder);
  // One link of each kind points at the same file from another folder: a symbolic link in `links`
  // and a hard link in `media`.
  ASSERT_EQ(symlink(QFile::encodeName(song).constData(), QFile::encodeName(linkFolder + "/song.mp3").constData()), 0);
  ASSERT_EQ(link(QFile::encodeName(song).constData(), QFile::encodeName(media + "/song.mp3").constData()), 0);

  const struct {
    const char* name;
    QString input;
    QString folder;
  } cases[] = {
      {"same path", song, music},
      {"output is a symbolic link to the input", song, linkFolder},
      {"output is a hard link of the input", song, media},
      {"input reached through a doubled slash", music + "//song.mp3", music},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMainForm form({c.input, c.folder, "128k", "true"});
    bool ffmpegStarted = false;
    QObject::connect(&form, &TMainForm::runStarted, [&](qint64) { ffmpegStarted = true; });
    const RunRecord record = Convert(form);
    EXPECT_EQ(record.outcome, RunOutcome::Refused);
    // The refusal happens before FFmpeg is ever launched.
    EXPECT_FALSE(ffmpegStarted);
    EXPECT_EQ(record.icon, QMessageBox::Critical);
    EXPECT_TRUE(record.message.contains(c.input)) << record.message.toStdString();
    // The message names both the input and the output path the form worked out.
    EXPECT_TRUE(record.message.contains(form.OutputFile)) << record.message.toStdString();
    EXPECT_FALSE(record.message.contains("Created"));
    EXPECT_EQ(Content(song), original);
  }
  // No refusal left a temporary or an extra file in `music`.
  EXPECT_EQ(FilesIn(music), QStringList({"song.mp3"}));
}

TEST_F(ConversionRunTest, OutputFolderIsCreatedWhenMissingAndRefusedWhenItCannotBe)
{
  const QString video = media + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 2));
  // A regular file, used both as a would-be parent folder and as a file sitting where a folder is
  // expected.
  const QString blocker = home.path() + "/a file";
  WriteOldMp3(blocker);
  // The process id makes the name unique, so the check at the end cannot be fooled by a file some
  // other process left at the root.
  const QString uniqueName = QStringLiteral("kavo-no-folder-%1").arg(getpid());
  const QString unnamedVideo = media + "/" + uniqueName + ".flv";
  ASSERT_TRUE(QFile::copy(video, unnamedVideo));
  const struct {
    const char* name;
    QString video;
    QString folder;
    RunOutcome outcome;
    QString said;
  } cases[] = {
      {"missing folder and parents", video, home.path() + "/new/Music & \"more\"", RunOutcome::Created, "Created"},
      {"folder below a file", video, blocker + "/Music", RunOutcome::Refused, blocker + "/Music"},
      {"a file in the folder's place", video, blocker, RunOutcome::Refused, "is not a folder"},
      {"no folder at all", unnamedVideo, "", RunOutcome::Refused, "no output folder is set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMainForm form({c.video, c.folder, "192k", "false"});
    const RunRecord record = Convert(form);
    EXPECT_EQ(record.outcome, c.outcome);
    EXPECT_TRUE(record.message.contains(c.said)) << record.message.toStdString();
    // No message may expose the temporary ".partial-" name instead of the user's file.
    EXPECT_FALSE(record.message.contains(".partial-")) << record.message.toStdString();
  }
  EXPECT_EQ(FilesIn(home.path() + "/new/Music & \"more\""), QStringList({"clip.mp3"}));
  EXPECT_EQ(Content(blocker), "an older mp3");
  EXPECT_FALSE(QFileInfo::exists("/" + uniqueName + ".mp3"));
}

TEST_F(ConversionRunTest, ARunThatLeavesNoSoundIsAFailureAndLeavesNoFile)
{
  const QString video = media + "/short.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 2));
  // A 2-second clip less 2 or 5 skipped seconds leaves no sound at all; both must fail and leave
  // no file.
  for (const int skipped : {2, 5}) {
    SCOPED_TRACE(skipped);
    TMainForm form({video, music, "192k", "false"});
    emit form.SecondsSkipped->activated(skipped);
    const RunRecord record = Convert(form);
    EXPECT_EQ(record.outcome, RunOutcome::FFmpegFailed);
    EXPECT_EQ(record.message,
              QStringLiteral("short.mp3 was not created: no sound is left after skipping the first %1 seconds of short.flv")
                  .arg(skipped));
    EXPECT_TRUE(FilesIn(music).isEmpty());
  }
}

TEST_F(ConversionRunTest, ATruncatedInputSaysHowMuchWasConverted)
{
  const QString whole = media + "/whole.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, whole, 5));
  const QByteArray bytes = Content(whole);
  const QString cut = media + "/cut.flv";
  {
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Keeping only the first quarter of the 5-second file leaves a readable header but a cut-short
    // stream.
    file.write(bytes.left(bytes.size() / 4));
  }
  TMainForm form({cut, music, "192k", "false"});
  const RunRecord record = Convert(form);
  EXPECT_EQ(record.outcome, RunOutcome::Incomplete);
  EXPECT_EQ(record.icon, QMessageBox::Warning);
  // The prefix allows any single-digit seconds ("0:01" to "0:09") converted, while the total comes
  // from the header as 0:05.
  EXPECT_TRUE(record.message.startsWith("cut.mp3 Created, but only 0:0")) << record.message.toStdString();
  EXPECT_TRUE(record.message.endsWith(" of 0:05 converted")) << record.message.toStdString();
  // A truncated run still keeps its output, reported with a Warning icon rather than as a failure.
  EXPECT_EQ(FilesIn(music), QStringList({"cut.mp3"}));
}

TEST_F(ConversionRunTest, FFmpegKilledDuringTheRunIsNotTakenForItsLastWords)
{
  const QString video = media + "/endless.flv";
  ASSERT_TRUE(MakeEndlessVideo(video));  // a run that never ends by itself
  TMainForm form({video, music, "192k", "false"});
  // Killed the moment it starts, so whatever FFmpeg last printed must not be shown as the cause.
  QObject::connect(&form, &TMainForm::runStarted, [](qint64 pid) { ::kill(static_cast<pid_t>(pid), SIGKILL); });
  const RunRecord killed = Convert(form);
  EXPECT_EQ(killed.outcome, RunOutcome::FFmpegFailed);
  EXPECT_EQ(killed.message, "endless.mp3 was not created: FFmpeg stopped unexpectedly");
  EXPECT_TRUE(FilesIn(music).isEmpty());
}

TEST_F(ConversionRunTest, FFmpegsRealCauseIsShownNamingTheUsersFile)
{
  const QString video = media + "/long.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 20));
  // A file size limit makes FFmpeg's writes fail as on a full disk ("File too large").
  struct sigaction ignore {};
  struct sigaction previousAction {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previousAction), 0);
  rlimit previousLimit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
  rlimit small = previousLimit;
  // 16 KiB is far below the output size: 20 seconds at 256 kbit/s is about 20 × 256000 / 8 =
  // 640000 bytes.
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TMainForm form({video, music, "256k", "false"});
  const RunRecord record = Convert(form);
  // Limit and signal handling are restored right after the run, before any check, so later tests
  // run unrestricted.
  setrlimit(RLIMIT_FSIZE, &previousLimit);
  sigaction(SIGXFSZ, &previousAction, nullptr);

  EXPECT_EQ(record.outcome, RunOutcome::FFmpegFailed);
  EXPECT_TRUE(record.message.startsWith("long.mp3 was not created: ")) << record.message.toStdString();
  EXPECT_TRUE(record.message.contains("File too large")) << record.message.toStdString();
  // The error must name the user's file, never the temporary it was writing.
  EXPECT_FALSE(record.message.contains(".partial-")) << record.message.toStdString();
  EXPECT_TRUE(FilesIn(music).isEmpty());
}

TEST_F(ConversionRunTest, AnOutputNameThatIsALinkIsWrittenThroughTheLink)
{
  const QString video = media + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 2));
  const QString elsewhere = home.path() + "/elsewhere";
  QDir().mkpath(elsewhere);
  WriteOldMp3(elsewhere + "/kept.mp3");
  // The output name exists as a symbolic link to a file in another folder.
  ASSERT_EQ(symlink(QFile::encodeName(elsewhere + "/kept.mp3").constData(),
                    QFile::encodeName(music + "/clip.mp3").constData()),
            0);
  TMainForm form({video, music, "192k", "false"});
  EXPECT_EQ(Convert(form).outcome, RunOutcome::Created);
  // The link itself is kept, and the MP3 was written into the file it points at.
  EXPECT_TRUE(QFileInfo(music + "/clip.mp3").isSymLink());
  EXPECT_EQ(ProbeMedia(elsewhere + "/kept.mp3").audioCodec, "mp3");
  // Writing through the link left no temporary beside the target.
  EXPECT_EQ(FilesIn(elsewhere), QStringList({"kept.mp3"}));
}

TEST_F(ConversionRunTest, PartialFilesOfConvertersThatAreGoneAreRemoved)
{
  const QString video = media + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 2));
  // No process can have this number (it is above the kernel's largest process number).
  const QString stale = QStringLiteral(".old.mp3.partial-%1-00a1b2.mp3").arg(999999999);
  // Uses this test's own process id, which belongs to a live process, so this partial file must be
  // kept.
  const QString live = QStringLiteral(".other.mp3.partial-%1-0c0ffe.mp3").arg(getpid());
  // The notes file differs from the two partial files in its suffix and, like the ordinary song,
  // must be left alone.
  const QStringList untouched{live, ".notes.partial-1-abcdef.txt", "song.mp3"};
  WriteOldMp3(music + "/" + stale);
  for (const QString& name : untouched) {
    WriteOldMp3(music + "/" + name);
  }
  TMainForm form({video, music, "192k", "false"});
  EXPECT_EQ(Convert(form).outcome, RunOutcome::Created);
  QStringList expected = untouched;
  expected << "clip.mp3";
  // Both lists are sorted so the comparison does not depend on directory listing order.
  expected.sort();
  QStringList found = FilesIn(music);
  found.sort();
  EXPECT_EQ(found, expected);
}

}  // namespace
