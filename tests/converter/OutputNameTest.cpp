/*
 * Unit tests for the converter's pure helpers: the output name, the FFmpeg command line, the
 * partial file's path, and the reading of FFmpeg's report and progress text. No process runs here.
 * BuildFFmpegCommand's line is split back with SplitCommandLine to show that each argument stays
 * whole, and FFmpegProgress is fed text in arbitrary pieces, as a pipe would deliver it.
 */
#include "converter/ConversionCommand.h"
#include "converter/FFmpegProgress.h"
#include "converter/FFmpegReport.h"
#include "converter/OutputName.h"
#include "converter/PartialFiles.h"

#include "shared/CommandLine.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace converter;

TEST(OutputFile, ReplacesTheLastExtensionInsideTheChosenFolder)
{
  // The name is joined to the folder with one slash, so a trailing slash doubles it. Only the last
  // extension is replaced, a bare name gets .mp3 appended, and ".flv" alone becomes ".mp3"; an
  // empty video and folder give "/.mp3".
  const struct {
    QString video;
    QString folder;
    QString mp3;
  } cases[] = {
      {"/d/Videos/clip.flv", "/c/Music", "/c/Music/clip.mp3"},
      {"/d/Videos/my clip.mp4", "/c/Music", "/c/Music/my clip.mp3"},
      {"/d/Videos/clip.mpeg", "/c/Music", "/c/Music/clip.mp3"},
      {"/d/Videos/clip", "/c/Music", "/c/Music/clip.mp3"},
      {"/d/Videos/ab", "/c/Music", "/c/Music/ab.mp3"},
      {"/d/Videos/my.clip.flv", "/c/Music", "/c/Music/my.clip.mp3"},
      {"/d/Videos/.flv", "/c/Music", "/c/Music/.mp3"},
      {"/d/Videos/clip.flv", "/c/Music/", "/c/Music//clip.mp3"},
      {"/d/Videos/clip.flv", "/", "//clip.mp3"},
      {"", "", "/.mp3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutputFileFor(c.video, c.folder), c.mp3) << c.video.toStdString();
  }
}

// -ss goes just before the output, after the codec options, and is left out when seconds is 0.
TEST(FFmpegCommand, SkipsSecondsOnlyAboveZero)
{
  const struct {
    int seconds;
    QString line;
  } cases[] = {
      {0, R"("/p/ffmpeg" -y -i "/d/clip.flv" -acodec libmp3lame -ab 192k "/c/Music/clip.mp3")"},
      {45, R"("/p/ffmpeg" -y -i "/d/clip.flv" -acodec libmp3lame -ab 192k -ss 45 "/c/Music/clip.mp3")"},
      {90, R"("/p/ffmpeg" -y -i "/d/clip.flv" -acodec libmp3lame -ab 192k -ss 90 "/c/Music/clip.mp3")"},
  };
  for (const auto& c : cases) {
    // The request holds, in order, FFmpeg's path, the video, the bit-rate code and the seconds
    // skipped.
    EXPECT_EQ(BuildFFmpegCommand({"/p/ffmpeg", "/d/clip.flv", "192k", c.seconds}, "/c/Music/clip.mp3"), c.line);
  }
}

TEST(FFmpegCommand, HostileNamesAndCodesStayWhole)
{
  // A quote inside a name, an empty code, a code with spaces, and an output starting with a dash
  // and holding a newline and a quote must each come back as one argument; the dash-led output is
  // expected with ./ in front.
  const struct {
    ConversionRequest request;
    QString output;
    QStringList arguments;  // what FFmpeg receives after its own path
  } cases[] = {
      {{"/p/ffmpeg", R"(/v/a" -f null "b.flv)", "192k", 0}, "/m/a.mp3",
       {"-y", "-i", R"(/v/a" -f null "b.flv)", "-acodec", "libmp3lame", "-ab", "192k", "/m/a.mp3"}},
      {{"/p/ffmpeg", "/v/x.flv", "", 0}, "/m/x.mp3",
       {"-y", "-i", "/v/x.flv", "-acodec", "libmp3lame", "-ab", "", "/m/x.mp3"}},
      {{"/p/ffmpeg", "/v/x.flv", "128k -f null", 3}, "-m/x\n\".mp3",
       {"-y", "-i", "/v/x.flv", "-acodec", "libmp3lame", "-ab", "128k -f null", "-ss", "3", "./-m/x\n\".mp3"}},
  };
  for (const auto& c : cases) {
    QStringList items = SplitCommandLine(BuildFFmpegCommand(c.request, c.output));
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.takeFirst(), "/p/ffmpeg");
    EXPECT_EQ(items, c.arguments);
  }
}

TEST(FFmpegCommand, PartialFileLiesBesideTheTargetAndKeepsItsFormat)
{
  // The partial file sits in the target's folder, with a leading dot, a .partial- part and a final
  // .mp3; two calls give different names.
  const QString partial = PartialOutputPathFor("/c/Music//my clip.mp3");
  EXPECT_TRUE(partial.startsWith("/c/Music//.my clip.mp3.partial-")) << partial.toStdString();
  EXPECT_TRUE(partial.endsWith(".mp3"));
  EXPECT_NE(partial, PartialOutputPathFor("/c/Music//my clip.mp3"));
}

TEST(FFmpegReport, FailureCauseIsTheLastLineThatExplainsSomething)
{
  // Progress lines, the statistics line and the closing "Conversion failed!" do not count as a
  // cause, and CR line ends are dropped, so a report with nothing else gives an empty cause.
  const struct {
    QString report;
    QString cause;
  } cases[] = {
      {"Input #0...\n/x/clip.flv: No such file or directory\n", "/x/clip.flv: No such file or directory"},
      {"Output file #0 does not contain any stream\r\n", "Output file #0 does not contain any stream"},
      {"av_interleaved_write_frame(): No space left on device\nError closing file /m/a.mp3: No space left on device\n"
       "size=      20kB time=00:00:10.97 bitrate=  14.9kbits/s speed= 228x    \n"
       "video:0kB audio:258kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n"
       "Conversion failed!\n",
       "Error closing file /m/a.mp3: No space left on device"},
      {"Conversion failed!\nsize=  10kB time=00:00:01.00 bitrate= 1kbits/s\r", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFFmpegReport(c.report).failureCause, c.cause) << c.report.toStdString();
  }
}

TEST(FFmpegReport, SoundTrackLengthAndLastPosition)
{
  const QString report =
      "Input #0, flv, from '/v/a.flv':\n  Metadata:\n    encoder         : Lavf59\n"
      "  Duration: 00:00:05.00, start: 0.000000, bitrate: 400 kb/s\n"
      "[flv @ 0x1] Packet corrupt (stream = 1, dts = 505).\n"
      "  Stream #0:0: Video: flv1, yuv420p, 320x240, 200 kb/s, 25 fps\n"
      "  Stream #0:1: Audio: mp3, 44100 Hz, mono, fltp, 64 kb/s\n"
      "Stream mapping:\n  Stream #0:1 -> #0:0 (mp3 (mp3float) -> mp3 (libmp3lame))\n"
      "Output #0, mp3, to '/m/a.mp3':\n  Stream #0:0: Audio: mp3, 44100 Hz, mono, fltp, 192 kb/s\n"
      "size=       1kB time=00:00:00.00 bitrate=N/A speed=N/A    \rsize=      14kB time=00:00:01.52 bitrate=\n";
  // inputLength is 5 from the Duration line, and lastPosition is 1.52 from the last time= field,
  // read even though that line ends right after bitrate=.
  const FFmpegReport read = ReadFFmpegReport(report);
  EXPECT_TRUE(read.inputOpened);
  EXPECT_TRUE(read.inputHasSound);
  EXPECT_FALSE(read.nothingEncoded);
  EXPECT_EQ(read.inputLength, 5.0);
  EXPECT_EQ(read.lastPosition, 1.52);

  QString silent = report;
  // Without an Audio stream line, the input counts as having no sound.
  silent.replace("Stream #0:1: Audio: mp3, 44100 Hz", "Stream #0:1: Data: none");
  EXPECT_FALSE(ReadFFmpegReport(silent).inputHasSound);
  EXPECT_TRUE(ReadFFmpegReport(report + "Output file is empty, nothing was encoded\n").nothingEncoded);
  EXPECT_FALSE(ReadFFmpegReport("/v/gone.flv: No such file or directory\n").inputOpened);
}

TEST(FFmpegReport, ClockText)
{
  // Seconds are cut, not rounded (1.52 gives 0:01, 3723.9 gives 1:02:03), hours appear only past
  // an hour, and negative times clamp to 0:00.
  EXPECT_EQ(ClockText(0), "0:00");
  EXPECT_EQ(ClockText(1.52), "0:01");
  EXPECT_EQ(ClockText(65), "1:05");
  EXPECT_EQ(ClockText(3723.9), "1:02:03");
  EXPECT_EQ(ClockText(-4), "0:00");
}

TEST(FFmpegReport, ProgressIsPositionOverTheLengthLeftAfterSkipping)
{
  // With 10 seconds skipped, the length left is the stated length minus 10.
  FFmpegProgress progress(10);
  EXPECT_FALSE(progress.fraction());
  // The Duration line arrives in two pieces and is read only once its newline comes; until a time=
  // arrives there is no fraction.
  progress.take("  Duration: 00:00:");
  progress.take("50.00, start: 0.000000, bitrate: 64 kb/s\n");
  EXPECT_FALSE(progress.fraction());
  progress.take("size=  100kB time=00:00:10.00 bitrate=128.0kbits/s speed=20x\r");
  ASSERT_TRUE(progress.fraction());
  // 10 s done out of 50 - 10 = 40 s left gives 0.25.
  EXPECT_DOUBLE_EQ(*progress.fraction(), 0.25);
  progress.take("size=  900kB time=00:01:10.00 bitrate=128.0kbits/s\r");
  // 70 s done out of 40 s left is clamped to 1.
  EXPECT_DOUBLE_EQ(*progress.fraction(), 1.0);
  EXPECT_EQ(ParseClock(u"01:02:03.50"), 3723.5);
  EXPECT_FALSE(ParseClock(u"N/A"));
}

TEST(FFmpegReport, AbsurdTimesGiveNoProgressRatherThanNonsense)
{
  // A 400-digit hour count and a zero length must each leave the fraction empty.
  const QString huge = QString(400, '9');
  for (const QString& report : {"  Duration: " + huge + ":00:00.00, start\nsize= time=" + huge + ":00:00.00 x\n",
                                QString("  Duration: 00:00:00.00, start\nsize= time=00:00:09.00 x\n")}) {
    FFmpegProgress progress(0);
    progress.take(report);
    EXPECT_FALSE(progress.fraction()) << report.left(80).toStdString();
  }
}

TEST(FFmpegReport, ProgressReadsLinesCutAnywhere)
{
  // A 100 s length and three progress lines at 50 s, cut into every seventh piece size from 1
  // upward, must always give 0.5, so partial lines must carry over between take calls.
  const QString report = "  Duration: 00:01:40.00, start: 0\n" + QString("size=1kB time=00:00:50.00 x\r").repeated(3);
  for (int cut = 1; cut < report.size(); cut += 7) {
    FFmpegProgress progress(0);
    for (qsizetype at = 0; at < report.size(); at += cut) {
      progress.take(report.mid(at, cut));
    }
    ASSERT_EQ(progress.fraction(), 0.5) << cut;
  }
}

}  // namespace
