/*
 * Tests how the player reads a video's frame size from the report that the probing tool prints
 * when it is given only an input file, and how the main form then resizes to fit. Pure parsing
 * cases feed fixed reports, in both the older and the current layout, to
 * FindFrameSizeInLegacyReport, FindVideoFrameSize, ReadProbeFacts and ShownFrameSize. The fixture
 * cases build real media files in a scratch home and run the command from BuildProbeCommand. They
 * then pass the captured output and FileExtension's result to TMainForm::ParseVideoSize. Each
 * fixture test starts from ResetProgramState, and each form gets SetOuterSizeConstraints before
 * its size is checked.
 */
#include "player/VideoProbe.h"

#include "player/MainForm.h"
#include "player/WindowFrame.h"
#include "runtime/FlashPlayerControl.h"
#include "shared/ToolRunner.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/Media.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Older layout: stream ids use a dot ("#0.0"), video comes before audio, the video line ends in a
// tbc field, and a closing line complains that no output was given.
const QString kLegacyFlvReport = QStringLiteral(
    "Input #0, flv, from 'D:/Videos/clip.flv':\n"
    "  Duration: 00:00:06.27, start: 0.000000, bitrate: 179 kb/s\n"
    "    Stream #0.0: Video: flv, yuv420p, 320x240, 12 tbr, 1k tbn, 1k tbc\n"
    "    Stream #0.1: Audio: mp3, 22050 Hz, 1 channels, s16, 32 kb/s\n"
    "At least one output file must be specified\n");

// Older mp4 layout: audio comes first, then video, then a Metadata block after the video line; the
// cases below show the older reader gives no size if another Metadata line comes first or none
// exists.
const QString kLegacyMp4Report = QStringLiteral(
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'D:/Videos/clip.mp4':\n"
    "  Duration: 00:01:00.00, start: 0.000000, bitrate: 998 kb/s\n"
    "    Stream #0.0(und): Audio: aac, 44100 Hz, stereo, s16, 128 kb/s\n"
    "    Stream #0.1(und): Video: h264, yuv420p, 640x360 [PAR 1:1 DAR 16:9], 870 kb/s, 25 fps, 25 tbr, 25 tbn, 50 tbc\n"
    "    Metadata:\n"
    "      handler_name    : VideoHandler\n");

// Current layout: stream ids look like "#0:0[0x1]", codecs carry details in parentheses, SAR
// replaces PAR, and a Metadata block sits above Duration.
const QString kCurrentMp4Report = QStringLiteral(
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/v/clip.mp4':\n"
    "  Metadata:\n"
    "    major_brand     : isom\n"
    "  Duration: 00:00:02.00, start: 0.000000, bitrate: 120 kb/s\n"
    "  Stream #0:0[0x1](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, stereo, fltp, 128 kb/s (default)\n"
    "  Stream #0:1[0x2](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(tv, bt709, progressive), 1280x720 [SAR 1:1 DAR 16:9], 50 kb/s, 25 fps, 25 tbr, 12800 tbn (default)\n"
    "    Metadata:\n"
    "      handler_name    : VideoHandler\n");

// The older reader is strict: only lowercase ".flv" or ".mp4", and for flv a video "#0.0" line
// with a tbc field followed by an audio "#0.1" line; e.g. renaming the audio stream to "#9.9" or
// putting sound first gives no size.
TEST(ParseVideoSize, ReadsTheOlderReportFormStepByStep)
{
  // std::nullopt marks a report from which no size may be read; name is streamed into the failure
  // message to tell cases apart.
  const struct {
    const char* name;
    QString report;
    QString extension;
    std::optional<QSize> size;
  } cases[] = {
      {"flv example", kLegacyFlvReport, ".flv", QSize(320, 240)},
      {"mp4 example", kLegacyMp4Report, ".mp4", QSize(640, 360)},
      {"capital FLV", kLegacyFlvReport, ".FLV", std::nullopt},
      {"capital MP4", kLegacyMp4Report, ".MP4", std::nullopt},
      {"other extension", kLegacyFlvReport, ".avi", std::nullopt},
      {"empty report", "", ".flv", std::nullopt},
      {"Metadata ahead of the stream",
       QString(kLegacyMp4Report).replace("Input #0, mov", "  Metadata:\nInput #0, mov"), ".mp4", std::nullopt},
      {"no Metadata at all", QString(kLegacyMp4Report).replace("Metadata", "Tags"), ".mp4", std::nullopt},
      {"video-only flv", QString(kLegacyFlvReport).replace("Stream #0.1", "Stream #9.9"), ".flv", std::nullopt},
      {"sound first in an flv",
       "    Stream #0.0: Audio: mp3, 22050 Hz, 1 channels, s16, 32 kb/s\n"
       "    Stream #0.1: Video: flv, yuv420p, 320x240, 12 tbr, 1k tbn, 1k tbc\n", ".flv", std::nullopt},
      {"no tbc", QString(kLegacyFlvReport).replace(" 1k tbc", ""), ".flv", std::nullopt},
      {"800x600", QString(kLegacyFlvReport).replace("320x240", "800x600"), ".flv", QSize(800, 600)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindFrameSizeInLegacyReport(c.report, c.extension), c.size) << c.name;
  }
}

// The current reader takes the WxH of the first Video stream line whatever the extension's case or
// the container name, and gives nothing when no Video line carries a size.
TEST(ParseVideoSize, ReadsTheCurrentReportFormOfEveryFormat)
{
  EXPECT_EQ(FindVideoFrameSize(kCurrentMp4Report, ".mp4"), QSize(1280, 720));
  // Other formats the engine plays (opened through "All Files") fit the window too.
  EXPECT_EQ(FindVideoFrameSize(kCurrentMp4Report, ".MP4"), QSize(1280, 720));
  EXPECT_EQ(FindVideoFrameSize(QString(kCurrentMp4Report).replace("mp4", "matroska,webm"), ".mkv"), QSize(1280, 720));
  // Turning the only Video stream into a Data stream leaves nothing to read.
  EXPECT_EQ(FindVideoFrameSize(QString(kCurrentMp4Report).replace("Video:", "Data:"), ".mp4"), std::nullopt);
  EXPECT_EQ(FindVideoFrameSize("  Stream #0:0: Video: flv1, yuv420p, 320x240, 200 kb/s, 12 fps\n", ".flv"),
            QSize(320, 240));
  EXPECT_EQ(FindVideoFrameSize("  Stream #0:0: Video: flv1, yuv420p\n", ".flv"), std::nullopt);
}

// FileExtension keeps the name's own case and looks only at the last path component: a dot in a
// directory name gives "", while a name that is only ".flv" still counts as that extension.
TEST(ParseVideoSize, FileExtensionAsTheNameSpellsIt)
{
  EXPECT_EQ(FileExtension("/v/my.clip.FLV"), ".FLV");
  EXPECT_EQ(FileExtension("/v.d/clip"), "");
  EXPECT_EQ(FileExtension("/v/.flv"), ".flv");
  // Both the program and the file are quoted so that spaces stay inside one argument; with only
  // -i, the tool prints its report about the input.
  EXPECT_EQ(BuildProbeCommand("/p/ffmpeg", "/v/my clip.mp4"), R"("/p/ffmpeg" -i "/v/my clip.mp4")");
}

// ScopedTestHome gives each test a scratch directory for its media, and SetUp resets shared
// program state so every form starts from the same default.
class WindowFitTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  ScopedTestHome home;
};

// The last two names hold quotes, option-like words, a backslash, an ampersand, a percent sign,
// non-Latin letters, a newline and a tab; the frame is only found if the tool opened exactly that
// file.
TEST_F(WindowFitTest, RealReportsOfThisMachinesFFmpegFitTheWindow)
{
  const struct {
    MediaKind kind;
    QString name;
    QSize frame;
  } cases[] = {
      {MediaKind::FlvWithMp3, "clip.flv", {320, 240}},
      {MediaKind::Mp4WithAac, "clip.mp4", {640, 360}},
      {MediaKind::Mp4WithAac, "a\" -f null \"b.mp4", {640, 360}},
      {MediaKind::FlvWithMp3, "-x \"q\"\\ & 100% \u00e9\u6f22\nline\t\"\".flv", {320, 240}},
  };
  for (const auto& c : cases) {
    const QString video = home.path() + "/" + c.name;
    // A file that cannot be made ends the test at once, since the probe would then report nothing.
    ASSERT_TRUE(MakeMedia(c.kind, video, 1));
    // Building the form sets FFmpegPath, which the probe command on the next lines needs.
    TMainForm form;
    SetOuterSizeConstraints(form, 0, 0, 0, 0);
    // RunAndCapture leaves the tool's output in CapturedOutput, which ParseVideoSize reads next.
    RunAndCapture(BuildProbeCommand(FFmpegPath, video));
    form.ParseVideoSize(CapturedOutput, FileExtension(video));
    // The outer window grows by 16 by 110 around the frame, e.g. 320x240 gives 336x350, and the
    // player control takes exactly the frame's width.
    EXPECT_EQ(OuterSizeForClient(form.size()), c.frame + QSize(16, 110)) << c.name.toStdString();
    EXPECT_EQ(form.FlashPlayer->width(), c.frame.width());
  }
}

TEST_F(WindowFitTest, NoSizeLeavesTheWindowAlone)
{
  TMainForm form;
  SetOuterSizeConstraints(form, 0, 0, 0, 0);
  // Neither a capitalised older-form extension nor an empty report gives a size, so the form keeps
  // its starting 320x289.
  form.ParseVideoSize(kLegacyFlvReport, ".FLV");
  form.ParseVideoSize("", ".flv");
  EXPECT_EQ(form.size(), QSize(320, 289));
  form.ParseVideoSize(QString(kLegacyFlvReport).replace("320x240", "400x300"), ".flv");
  // A readable 400x300 frame gives 400+16 by 300+110, i.e. 416x410.
  EXPECT_EQ(OuterSizeForClient(form.size()), QSize(416, 410));
}

// A cover picture in a sound file is listed as a Video stream marked "(attached pic)". The frame
// reader and the form must skip it, while ReadProbeFacts still records its size as the cover.
TEST_F(WindowFitTest, ACoverPictureOfASoundFileIsNoVideo)
{
  const QString song = home.path() + "/song with cover.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4AudioWithCover, song, 1));
  TMainForm form;  // finds FFmpeg
  SetOuterSizeConstraints(form, 0, 0, 0, 0);
  RunAndCapture(BuildProbeCommand(FFmpegPath, song));
  // Without that mark the checks below would prove nothing, so the test stops and prints the
  // report.
  ASSERT_TRUE(CapturedOutput.contains("(attached pic)")) << "report: " << CapturedOutput.toStdString();
  EXPECT_EQ(FindVideoFrameSize(CapturedOutput, ".mp4"), std::nullopt);
  const ProbeFacts facts = ReadProbeFacts(CapturedOutput, song);
  EXPECT_FALSE(facts.hasVideo);
  EXPECT_TRUE(facts.hasAudio);
  EXPECT_EQ(facts.cover, QSize(300, 300));
  form.ParseVideoSize(CapturedOutput, ".mp4");
  // The cover leaves the form at its default size.
  EXPECT_EQ(form.size(), QSize(320, 289));
}

// ReadProbeFacts reports which stream kinds appear. As the failure it gives the tool's own last
// error phrase without the leading path, a general phrase for an empty report, or a phrase for an
// input with no streams.
TEST(ProbeFacts, TellPictureSoundAndFFmpegsOwnReasonForAFileItCannotRead)
{
  const struct {
    const char* report;
    bool video;
    bool audio;
    const char* failure;
  } cases[] = {
      {"  Stream #0:0[0x1](und): Video: h264, yuv420p, 640x360\n  Stream #0:1[0x2](und): Audio: aac, 44100 Hz\n", true,
       true, ""},
      {"  Stream #0:0: Audio: mp3, 44100 Hz, stereo\n", false, true, ""},
      {"  Stream #0:0: Video: flv1, yuv420p, 320x240\n", true, false, ""},
      {"[mov,mp4 @ 0x1] moov atom not found\n/v/a b.mp4: Invalid data found when processing input\n", false, false,
       "Invalid data found when processing input"},
      {"", false, false, "the file could not be examined"},
      {"Input #0, wav, from '/v/a b.mp4':\n  Duration: N/A\n", false, false, "it holds no picture or sound"},
  };
  for (const auto& c : cases) {
    // The path matches the one in the error report, and the expected failure leaves that path
    // prefix out.
    const ProbeFacts facts = ReadProbeFacts(QString::fromLatin1(c.report), "/v/a b.mp4");
    EXPECT_EQ(facts.hasVideo, c.video) << c.report;
    EXPECT_EQ(facts.hasAudio, c.audio) << c.report;
    EXPECT_EQ(facts.failure, QString::fromLatin1(c.failure)) << c.report;
  }
}

// ShownFrameSize scales the width by the SAR, e.g. 640*4/3 = 853.3, giving 853x480. A ±90 degree
// display rotation swaps width and height and 180 keeps them, while a SAR of 0:1 keeps the coded
// size.
TEST(ShownFrameSize, NonSquarePixelsAndQuarterTurnsChangeTheShape)
{
  const QString line = "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p(progressive), %1 [SAR %2 DAR 16:9], 25 fps\n";
  const QString rotated = "    Side data:\n      displaymatrix: rotation of %1 degrees\n";
  const struct {
    QString report;
    QSize shown;
  } cases[] = {
      {line.arg("640x480", "4:3"), {853, 480}},
      {line.arg("1920x1080", "1:1") + rotated.arg("90.00"), {1080, 1920}},
      {line.arg("1920x1080", "1:1") + rotated.arg("-90.00"), {1080, 1920}},
      {line.arg("1920x1080", "1:1") + rotated.arg("180.00"), {1920, 1080}},
      // A turn noted for a later stream is not this picture's.
      {line.arg("1920x1080", "1:1") + "  Stream #0:1: Audio: aac\n" + rotated.arg("90.00"), {1920, 1080}},
      {line.arg("720x576", "0:1"), {720, 576}},
  };
  for (const auto& c : cases) {
    const QSize frame = *FindVideoFrameSize(c.report, ".mp4");
    EXPECT_EQ(ShownFrameSize(c.report, frame), c.shown) << c.report.toStdString();
  }
}

}  // namespace
