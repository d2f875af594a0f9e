// What one batch amounts to: the summary's words and the program's exit status, from the rows alone.
#include "converter/batch/BatchRow.h"
#include "converter/batch/BatchSummary.h"
#include "converter/batch/SummaryMessage.h"
#include "tests/support/TestEnvironment.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using converter::BatchRow;
using converter::RowState;
using converter::RunOutcome;

// Builds a row with only the fields the summary reads. Outcome defaults to Created and reason to
// empty, and every other field keeps what a default-constructed BatchRow holds.
BatchRow Row(const QString& video, RowState state, RunOutcome outcome = RunOutcome::Created, const QString& reason = {})
{
  BatchRow row;
  row.video = video;
  row.state = state;
  row.outcome = outcome;
  row.reason = reason;
  return row;
}

// One row of the table: the rows fed in, the headline and problem lines expected back, and the
// exit outcome. unreadableFolders has a default, so cases without unreadable folders can leave it
// off.
struct Case {
  const char* name;
  std::vector<BatchRow> rows;
  QString headline;
  QStringList problems;
  RunOutcome exit;
  QStringList unreadableFolders{};
};

// gtest calls this to print a parameter in failure output. Printing only the name keeps a failing
// case readable instead of dumping every row it holds.
void PrintTo(const Case& c, std::ostream* out)
{
  *out << c.name;
}

class BatchSummaryTest : public ::testing::TestWithParam<Case> {};

TEST_P(BatchSummaryTest, SaysWhatWasMadeAndEndsWithTheWorstOutcome)
{
  const Case& c = GetParam();
  // The output folder is passed with a trailing slash, yet every expected headline shows it
  // without one. The summary is expected to drop that slash, as it drops the one on "/v/locked/"
  // in the folder case.
  const converter::BatchSummary summary = converter::SummarizeBatch(c.rows, "/home/me/Music/", c.unreadableFolders);
  EXPECT_EQ(summary.headline, c.headline);
  EXPECT_EQ(summary.problems, c.problems);
  EXPECT_EQ(summary.exitOutcome, c.exit);
}

// Shared rows, each pairing a RowState with the RunOutcome the summary ranks. Problem lines name
// only the file name (silent.mp4, not /v/silent.mp4), followed by the row's reason.
const BatchRow kMade = Row("/v/a.flv", RowState::Created);
const BatchRow kSilent = Row("/v/silent.mp4", RowState::Failed, RunOutcome::FFmpegFailed, "silent.mp4 has no sound track");
const BatchRow kNoFFmpeg = Row("/v/b.flv", RowState::Failed, RunOutcome::CannotStart, "FFmpeg cannot be started (/x)");
const BatchRow kShort = Row("/v/short.flv", RowState::Incomplete, RunOutcome::Incomplete, "only 0:30 of 1:00 converted");
const BatchRow kCancelled = Row("/v/c.flv", RowState::Cancelled, RunOutcome::Cancelled);
const BatchRow kRefused = Row("/v/d.mp3", RowState::Refused, RunOutcome::Refused, "the output is the video itself");

// Read together, the cases rank exit outcomes: CannotStart outranks FFmpegFailed and Incomplete,
// FFmpegFailed outranks Cancelled, and an empty batch ends Created. The headline says "1 MP3 file"
// but "0" and "2 MP3 files". Failed, cancelled and unreadable-folder counts appear only when
// non-zero, in that order. Refused rows count as failed in the headline but keep Refused as the
// exit. An incomplete row counts as created and still gets a problem line.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchSummaryTest,
    ::testing::Values(
        Case{"all made", {kMade, kMade}, "2 MP3 files created in /home/me/Music", {}, RunOutcome::Created},
        Case{"one made", {kMade}, "1 MP3 file created in /home/me/Music", {}, RunOutcome::Created},
        Case{"one failed", {kMade, kSilent, kMade},
             "2 MP3 files created in /home/me/Music, 1 failed", {"silent.mp4: silent.mp4 has no sound track"},
             RunOutcome::FFmpegFailed},
        Case{"incomplete counts as made, and is named", {kShort, kMade},
             "2 MP3 files created in /home/me/Music", {"short.flv: created, but only 0:30 of 1:00 converted"},
             RunOutcome::Incomplete},
        Case{"cancelled", {kMade, kCancelled, kCancelled},
             "1 MP3 file created in /home/me/Music, 2 cancelled", {}, RunOutcome::Cancelled},
        Case{"a failure weighs more than cancelling", {kCancelled, kSilent},
             "0 MP3 files created in /home/me/Music, 1 failed, 1 cancelled",
             {"silent.mp4: silent.mp4 has no sound track"}, RunOutcome::FFmpegFailed},
        Case{"refused", {kRefused, kMade}, "1 MP3 file created in /home/me/Music, 1 failed",
             {"d.mp3: the output is the video itself"}, RunOutcome::Refused},
        Case{"FFmpeg missing weighs most", {kSilent, kNoFFmpeg, kShort},
             "1 MP3 file created in /home/me/Music, 2 failed",
             {"silent.mp4: silent.mp4 has no sound track", "b.flv: FFmpeg cannot be started (/x)",
              "short.flv: created, but only 0:30 of 1:00 converted"},
             RunOutcome::CannotStart},
        Case{"nothing at all", {}, "0 MP3 files created in /home/me/Music", {}, RunOutcome::Created},
        Case{"a folder that could not be read is named, and is no success",
             {kMade},
             "1 MP3 file created in /home/me/Music, 1 folder could not be read",
             {"/v/locked: the folder could not be read, its videos were left out"},
             RunOutcome::FFmpegFailed,
             {"/v/locked/"}},
        Case{"folders that could not be read come after the videos",
             {kSilent},
             "0 MP3 files created in /home/me/Music, 1 failed, 2 folders could not be read",
             {"silent.mp4: silent.mp4 has no sound track",
              "/v/a: the folder could not be read, its videos were left out",
              "/v/b: the folder could not be read, its videos were left out"},
             RunOutcome::FFmpegFailed,
             {"/v/a", "/v/b"}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // gtest accepts only letters, digits and underscores in parameter names, so every other
      // character becomes '_'; "all made" turns into "all_made". The cast to unsigned char keeps
      // isalnum defined for bytes above 127.
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
          ch = '_';
        }
      }
      return name;
    });

TEST(BatchRowTest, TheListSaysEachState)
{
  BatchRow row = Row("/v/a.flv", RowState::Running);
  // 0.427 is expected as "42%", so the percentage is cut down, not rounded up to 43.
  row.fraction = 0.427;
  EXPECT_EQ(converter::StateText(row), "converting 42%");
  EXPECT_EQ(converter::StateText(Row("/v/a.flv", RowState::Waiting)), "waiting");
  // A waiting row whose look was read and holds a problem is announced as skipped before the run
  // starts, with the problem text after the colon.
  BatchRow silentBeforeStart = Row("/v/silent.mp4", RowState::Waiting);
  silentBeforeStart.look = converter::VideoLook{};
  silentBeforeStart.look->facts.read = true;
  silentBeforeStart.look->problem = "silent.mp4 has no sound track";
  EXPECT_EQ(converter::StateText(silentBeforeStart), "will be skipped: silent.mp4 has no sound track");
  EXPECT_EQ(converter::StateText(kSilent), "failed: silent.mp4 has no sound track");
  EXPECT_EQ(converter::StateText(kCancelled), "cancelled");
  // Same made row, but marked as replacing an existing MP3; only the wording in brackets changes.
  BatchRow replaced = kMade;
  replaced.replacesExisting = true;
  EXPECT_EQ(converter::StateText(replaced), "created (replaced the older MP3)");
}

// Many failures: the message names the first few and says how many more its details hold; a run that
// stopped early says why first.
TEST(SummaryMessageTest, ManyFailuresAreCutShortInTheMessageAndWholeInItsDetails)
{
  // The summary is filled by hand rather than by SummarizeBatch. With 15 problems the message is
  // expected to hold 14 lines: 1 stop reason, 12 problems, and 1 closing line for the remaining 15
  // − 12 = 3.
  converter::BatchSummary summary;
  summary.created = 3;
  summary.failed = 15;
  summary.headline = "3 MP3 files created in /m, 15 failed";
  for (int i = 0; i < 15; ++i) {
    summary.problems << QStringLiteral("v%1.flv: no sound").arg(i);
  }
  QString informative;
  QString details;
  bool offersFolder = false;
  // The callback copies what the box shows and presses ShowFolder if it exists, so the test learns
  // both whether the button is offered and what the call returns afterwards.
  WhenModalOpens([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    informative = box->informativeText();
    details = box->detailedText();
    auto* show = box->findChild<QPushButton*>("ShowFolder");
    offersFolder = show != nullptr;
    if (show != nullptr) {
      show->click();
    }
  });
  // The third argument is the reason the run stopped; it is expected as the first informative
  // line, ahead of every problem.
  EXPECT_TRUE(converter::ShowSummaryMessage(nullptr, summary, "No space left on device", true));
  const QStringList lines = informative.split('\n');
  ASSERT_EQ(lines.size(), 14);
  EXPECT_EQ(lines.first(), "The run stopped: No space left on device");
  EXPECT_EQ(lines.at(1), "v0.flv: no sound");
  EXPECT_EQ(lines.last(), "... and 3 more (see the details)");
  // The details keep all 15 problems, one per line, in their original order, unlike the shortened
  // informative text.
  EXPECT_EQ(details.split('\n'), summary.problems);
  EXPECT_TRUE(offersFolder);
}

}  // namespace
