// How a finished FFmpeg run is judged: a pure function of the request, how FFmpeg ended and its report.
#include "converter/ConversionOutcome.h"
#include "converter/ProgressText.h"
#include "converter/InputProbe.h"
#include "converter/Mp3Tags.h"
#include "shared/CommandLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace converter;

// A run that started and ended with the given exit code. It did not crash unless a case sets that.
RunResult Ended(int exitCode)
{
  RunResult result;
  result.started = true;
  result.exitCode = exitCode;
  return result;
}

// The size is given in KiB and stored in bytes (×1024). Passing nullopt leaves soundBytesWritten
// unset, as when FFmpeg printed no closing size line.
FFmpegReport Report(std::optional<double> statedLength, std::optional<double> reached, std::optional<qint64> soundKiB)
{
  FFmpegReport report;
  report.inputOpened = true;
  report.inputHasSound = true;
  report.inputLength = statedLength;
  report.lastPosition = reached;
  if (soundKiB) {
    report.soundBytesWritten = *soundKiB * 1024;
  }
  return report;
}

TEST(JudgeRun, DecidesByWhatFFmpegReadAndWrote)
{
  // The fields are the FFmpeg path, the video, the bit-rate code and the seconds to skip. The copy
  // request also carries the source track's rate.
  ConversionRequest encode{"/p/ffmpeg", "/v/clip.flv", "128k", 0};
  ConversionRequest copy = encode;
  copy.copySound = true;
  copy.soundBitRate = 64000;
  const auto skipping = [](ConversionRequest request, int seconds) {
    request.secondsToSkip = seconds;
    return request;
  };
  RunResult notStarted;
  RunResult crashed = Ended(-1);
  crashed.crashed = true;
  FFmpegReport silent = Report(8, std::nullopt, std::nullopt);
  silent.inputHasSound = false;
  FFmpegReport damaged = Report(8, 1.2, 4);
  // FFmpeg's words name the hidden partial file. The verdict is expected to say /m/clip.mp3
  // instead, the name the user will see.
  damaged.failureCause = "/m/.clip.mp3.partial-1-abcdef.mp3: Invalid data found when processing input";
  // A report flagged as having encoded nothing, with position 0 and no size line.
  FFmpegReport oldReport = Report(8, 0.0, std::nullopt);
  oldReport.nothingEncoded = true;

  // Worked lengths: 7.98 and 7.1 of 8 s are complete, but 0.52 of 5 s is "0:00 of 0:05" (seconds
  // cut down). Skipping 10 of 60 s leaves 50 s to reach, so 20.4 reads "0:20 of 0:50". Skipping 4
  // s of a stated 2 s still counts as complete when sound was written. Skipping 5 s with 0 KiB
  // written, or 2 s with only 1 KiB at 0.06 s, fails as no sound left.
  const struct {
    const char* name;
    ConversionRequest request;
    RunResult result;
    FFmpegReport report;
    RunVerdict verdict;
  } cases[] = {
      {"FFmpeg did not start", encode, notStarted, {}, {RunOutcome::CannotStart, ""}},
      {"FFmpeg crashed", encode, crashed, Report(8, 3, 40), {RunOutcome::FFmpegFailed, "FFmpeg stopped unexpectedly"}},
      {"no sound track", encode, Ended(1), silent, {RunOutcome::FFmpegFailed, "clip.flv has no sound track"}},
      {"a copy FFmpeg cannot make fails in its words, naming the user's file", copy, Ended(1), damaged,
       {RunOutcome::FFmpegFailed, "/m/clip.mp3: Invalid data found when processing input"}},
      {"failure without words", encode, Ended(8), Report(8, 0, 0), {RunOutcome::FFmpegFailed, "FFmpeg ended with exit code 8"}},
      {"complete", encode, Ended(0), Report(8, 7.98, 125), {}},
      {"sound ends before the picture, which was read to its end", encode, Ended(0), Report(8, 7.96, 47), {}},
      {"header under-states the length; skipped seconds lie past it", skipping(encode, 4), Ended(0), Report(2, 2.0, 31), {}},
      {"a copy of a track whose header under-states it", skipping(copy, 4), Ended(0), Report(2, 2.0, 16), {}},
      {"really cut short", encode, Ended(0), Report(5, 0.52, 8), {RunOutcome::Incomplete, "only 0:00 of 0:05 converted"}},
      {"cut short after skipped seconds", skipping(encode, 10), Ended(0), Report(60, 20.4, 320),
       {RunOutcome::Incomplete, "only 0:20 of 0:50 converted"}},
      {"within a second of the stated length", encode, Ended(0), Report(8, 7.1, 110), {}},
      {"skipped it all", skipping(encode, 5), Ended(0), Report(2, 0, 0),
       {RunOutcome::FFmpegFailed, "no sound is left after skipping the first 5 seconds of clip.flv"}},
      {"only the encoder's padding left", skipping(copy, 2), Ended(0), Report(2, 0.06, 1),
       {RunOutcome::FFmpegFailed, "no sound is left after skipping the first 2 seconds of clip.flv"}},
      {"nothing written without skipping", encode, Ended(0), Report(3, 0, 0),
       {RunOutcome::FFmpegFailed, "FFmpeg wrote no sound from clip.flv"}},
      {"a report without a size line", encode, Ended(0), oldReport,
       {RunOutcome::FFmpegFailed, "FFmpeg wrote no sound from clip.flv"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the partial path and the final path are passed so failure texts naming the partial file
    // can be rewritten with the final name.
    const RunVerdict verdict = JudgeRun(c.request, c.result, c.report, "/m/.clip.mp3.partial-1-abcdef.mp3", "/m/clip.mp3");
    EXPECT_EQ(verdict.outcome, c.verdict.outcome);
    EXPECT_EQ(verdict.detail, c.verdict.detail);
  }
}

TEST(FFmpegReport, SoundWrittenIsReadFromTheClosingSizes)
{
  const QString report = "size=      62kB time=00:00:04.96 bitrate= 101.9kbits/s speed= 122x    \r\n"
                         "video:220kB audio:61kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n";
  // Sound written comes from the "audio:61kB" field of the closing line (61 × 1024 bytes), not
  // from the running "size=62kB".
  EXPECT_EQ(ReadFFmpegReport(report).soundBytesWritten, 61 * 1024);
  // A closing line with audio:0kB gives 0, which differs from no closing line at all, where the
  // value stays absent.
  EXPECT_EQ(ReadFFmpegReport("video:0kB audio:0kB subtitle:0kB other streams:0kB\n").soundBytesWritten, 0);
  EXPECT_FALSE(ReadFFmpegReport("Conversion failed!\n").soundBytesWritten.has_value());
}

TEST(FFmpegCommand, CopiesTagsAndFollowsThePicture)
{
  ConversionRequest request{"/p/ffmpeg", "/d/my clip.flv", "192k", 15};
  // A quote, a newline, a leading dash, '&' and "%1" must each survive as part of a single
  // argument once the command line is split back.
  request.tags = {{"title", "A \"quoted\" title\nin two lines"}, {"artist", "-Me & You %1"}};
  request.followPicture = true;
  EXPECT_EQ(SplitCommandLine(BuildFFmpegCommand(request, "/c/clip.mp3")),
            QStringList({"/p/ffmpeg", "-y", "-i", "/d/my clip.flv", "-map_metadata", "-1", "-metadata",
                         "title=A \"quoted\" title\nin two lines", "-metadata", "artist=-Me & You %1", "-acodec",
                         "libmp3lame", "-ab", "192k", "-ss", "15", "/c/clip.mp3"}));
  // The reach command copies only the first video stream (0:V:0) into a null output, from the same
  // 15 s start, to find how far the picture goes.
  EXPECT_EQ(SplitCommandLine(BuildReachCommand(request)),
            QStringList({"/p/ffmpeg", "-i", "/d/my clip.flv", "-ss", "15", "-map", "0:V:0", "-c", "copy", "-f", "null", "-"}));
  request.copySound = true;
  request.secondsToSkip = 0;
  request.tags.clear();
  request.followPicture = false;
  // A copy with no tags, no skip and no picture following adds neither -map_metadata nor -ss, and
  // the paths are quoted.
  EXPECT_EQ(BuildFFmpegCommand(request, "/c/clip.mp3"), R"("/p/ffmpeg" -y -i "/d/my clip.flv" -acodec copy "/c/clip.mp3")");
}

TEST(FFmpegCommand, WrittenBitRate)
{
  ConversionRequest request{"/p/ffmpeg", "/d/clip.flv", "192k", 0};
  // Only a lower-case "k" code is understood: "192k" gives 192000, while "192K" and "" give 0. A
  // copy reports the source track's own rate.
  EXPECT_EQ(WrittenBitRate(request), 192000);
  request.bitRateCode = "192K";
  EXPECT_EQ(WrittenBitRate(request), 0);
  request.bitRateCode = "";
  EXPECT_EQ(WrittenBitRate(request), 0);
  request.copySound = true;
  request.soundBitRate = 64378;
  EXPECT_EQ(WrittenBitRate(request), 64378);
  EXPECT_EQ(BitRateOfCode("64k"), 64000);
  EXPECT_EQ(BitRateOfCode("0k"), 0);
  // A code out of range gives 0, the same as "0k".
  EXPECT_EQ(BitRateOfCode("99999k"), 0);
}

TEST(InputProbe, ReadsTheSoundTrackThePictureAndTheTagsToCarry)
{
  const QByteArray answer = R"({"streams": [
      {"codec_name": "h264", "codec_type": "video", "bit_rate": "192980", "disposition": {"attached_pic": 0}},
      {"codec_name": "mp3", "codec_type": "audio", "bit_rate": "64378", "disposition": {"attached_pic": 0}},
      {"codec_name": "aac", "codec_type": "audio", "bit_rate": "128000"}],
    "format": {"tags": {"major_brand": "isom", "compatible_brands": "isomiso2avc1mp41", "encoder": "Studio 9",
                        "COMMENT": "live", "Title": "Concert", "artist": " Band ", "date": "2009", "handler_name": "x",
                        "album": ""}}})";
  // The first audio stream (mp3 at 64378) is taken over the later AAC stream. The h264 stream, not
  // being an attached picture, counts as moving picture.
  const InputFacts facts = ReadProbeAnswer(answer);
  EXPECT_TRUE(facts.read);
  EXPECT_EQ(facts.soundCodec, "mp3");
  EXPECT_EQ(facts.soundBitRate, 64378);
  EXPECT_EQ(KbpsOf(facts.soundBitRate), 64);
  EXPECT_TRUE(facts.hasMovingPicture);
  EXPECT_TRUE(SoundIsMp3(facts));
  // Only title, artist, date and comment are carried, in that order whatever the input order. Keys
  // are lower-cased, values trimmed (" Band " becomes "Band"), the empty album is dropped, and
  // container tags like encoder are left out.
  const QList<QPair<QString, QString>> carried{
      {"title", "Concert"}, {"artist", "Band"}, {"date", "2009"}, {"comment", "live"}};
  EXPECT_EQ(facts.tags, carried);
  EXPECT_EQ(Mp3TagsFor(facts, "/v/clip.flv"), carried);
}

TEST(InputProbe, AnswersThatSayLittleOrNothing)
{
  const struct {
    const char* name;
    QByteArray answer;
    bool read;
    QString codec;
    bool mp3;
    bool picture;
  } cases[] = {
      {"not JSON", "Invalid data found when processing input", false, "", false, false},
      {"empty object (unreadable file)", "{\n\n}", false, "", false, false},
      {"cover picture only", R"({"streams":[{"codec_type":"audio","codec_name":"aac"},)"
                             R"({"codec_type":"video","disposition":{"attached_pic":1}}]})",
       true, "aac", false, false},
      {"MP3 of unknown rate", R"({"streams":[{"codec_type":"audio","codec_name":"mp3"}]})", true, "mp3", false, false},
      {"absurd rate", R"({"streams":[{"codec_type":"audio","codec_name":"mp3","bit_rate":"1e400"}]})", true, "mp3", false,
       false},
      {"nellymoser", R"({"streams":[{"codec_type":"video"},{"codec_type":"audio","codec_name":"nellymoser","bit_rate":"16000"}]})",
       true, "nellymoser", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const InputFacts facts = ReadProbeAnswer(c.answer);
    EXPECT_EQ(facts.read, c.read);
    EXPECT_EQ(facts.soundCodec, c.codec);
    EXPECT_EQ(SoundIsMp3(facts), c.mp3);
    EXPECT_EQ(facts.hasMovingPicture, c.picture);
  }
}

TEST(Mp3Tags, TitleFallsBackToTheFileNameWithoutItsExtension)
{
  InputFacts facts;
  facts.tags = {{"artist", "Band"}};
  const QList<QPair<QString, QString>> expected{{"title", "my clip.final"}, {"artist", "Band"}};
  // Only the last extension is removed, so "my clip.final.flv" gives "my clip.final". A
  // leading-dot name keeps its dot, and an empty path yields no tags.
  EXPECT_EQ(Mp3TagsFor(facts, "/v/my clip.final.flv"), expected);
  EXPECT_EQ(Mp3TagsFor({}, "/v/.hidden"), (QList<QPair<QString, QString>>{{"title", ".hidden"}}));
  EXPECT_EQ(Mp3TagsFor({}, "/v/noext"), (QList<QPair<QString, QString>>{{"title", "noext"}}));
  EXPECT_TRUE(Mp3TagsFor({}, "").isEmpty());
}

}  // namespace

namespace {

TEST(FFmpegReport, FailureCauseIsThePartsOwnExplanationOverGeneralWords)
{
  const QString copyIntoMp3 =
      "  Stream #0:0: Audio: aac (LC), 44100 Hz, mono, fltp, 69 kb/s\n"
      "[mp3 @ 0x5602da8892c0] Invalid audio stream. Exactly one MP3 audio stream is required.\n"
      "Could not write header for output file #0 (incorrect codec parameters ?): Invalid argument\n"
      "Error initializing output stream 0:0 -- \nStream mapping:\n  Stream #0:0 -> #0:0 (copy)\n"
      "    Last message repeated 1 times\n";
  // A line with a bracketed prefix supplies the cause with the prefix stripped, in preference to
  // the generic "Could not write header" line after it.
  EXPECT_EQ(converter::ReadFFmpegReport(copyIntoMp3).failureCause,
            "Invalid audio stream. Exactly one MP3 audio stream is required.");
  EXPECT_EQ(converter::ReadFFmpegReport("[flv @ 0x1f] Packet mismatch 1 2 3\n").failureCause, "Packet mismatch 1 2 3");
  // With only a generic line, that whole line is the cause.
  EXPECT_EQ(converter::ReadFFmpegReport("Could not write header for output file #0: Invalid argument\n").failureCause,
            "Could not write header for output file #0: Invalid argument");
}

}  // namespace

namespace {

TEST(ProgressText, PercentageAndOnceThePaceIsKnownTheTimeLeft)
{
  const struct {
    double fraction;
    double elapsed;
    QString text;
  } cases[] = {
      {0.0, 0.0, "0%"},   {0.01, 3.0, "1%"},          {0.25, 0.2, "25%"},
      {0.25, 10.0, "25%   0:30 left"}, {0.5, 61.0, "50%   1:01 left"}, {0.999, 100.0, "99%   0:01 left"},
      {1.0, 40.0, "100%"}, {1.7, 40.0, "100%"},       {std::nan(""), 5.0, "0%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(converter::ProgressText(c.fraction, c.elapsed), c.text) << c.fraction << " " << c.elapsed;
  }
}

}  // namespace

namespace {

TEST(JudgeRun, AWriteFailureIsAFailureEvenWhenFFmpegEndsWithoutAnError)
{
  // A copy that hits a size limit: FFmpeg 5.1 says so and still ends with exit code 0.
  const QString report = "Input #0, flv, from 'clip.flv':\n  Stream #0:0: Audio: mp3, 22050 Hz, mono, fltp, 128 kb/s\n"
                         "Error writing trailer of /m/.clip.mp3.partial-1-abcdef.mp3: File too large\n"
                         "size=      16kB time=00:00:20.06 bitrate=   6.5kbits/s speed=1.14e+04x    \n"
                         "video:616kB audio:78kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n"
                         "Error closing file /m/.clip.mp3.partial-1-abcdef.mp3: File too large\n";
  converter::ConversionRequest copy{"/p/ffmpeg", "/v/clip.flv", "256k", 0};
  copy.copySound = true;
  copy.soundBitRate = 128000;
  const converter::RunVerdict verdict = converter::JudgeRun(copy, Ended(0), converter::ReadFFmpegReport(report),
                                                            "/m/.clip.mp3.partial-1-abcdef.mp3", "/m/clip.mp3");
  EXPECT_EQ(verdict.outcome, converter::RunOutcome::FFmpegFailed);
  // The verdict uses the closing error over the earlier trailer error, with the partial path
  // replaced by the final one.
  EXPECT_EQ(verdict.detail, "Error closing file /m/clip.mp3: File too large");
}

TEST(InputProbe, RatesReadAsTheFrameRateTheyLieNear)
{
  const struct {
    int bitsPerSecond;
    int kbps;
  } cases[] = {{64000, 64}, {64378, 64}, {128700, 128}, {126500, 128}, {143000, 144}, {150000, 150}, {1000, 1}, {0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(converter::KbpsOf(c.bitsPerSecond), c.kbps) << c.bitsPerSecond;
  }
}

}  // namespace

namespace {

TEST(JudgeRun, SoundThatEndsEarlyIsCompleteWhereThePictureGoesOn)
{
  converter::ConversionRequest request{"/p/ffmpeg", "/v/clip.mp4", "192k", 0};
  request.followPicture = true;
  // Sound reaches only 2.98 of 8 s. Without knowing how far the picture goes, the run counts as
  // incomplete and asks for a picture reach.
  const FFmpegReport soundOnly = Report(8, 2.98, 72);
  const converter::RunVerdict unseen = converter::JudgeRun(request, Ended(0), soundOnly, "", "");
  EXPECT_EQ(unseen.outcome, converter::RunOutcome::Incomplete);
  EXPECT_TRUE(converter::NeedsPictureReach(request, unseen));
  // The trailing argument is how far the picture reached. At 7.92 of 8 s the short sound is
  // complete. At 3.1 s it is cut short, shown as "0:03 of 0:08".
  EXPECT_EQ(converter::JudgeRun(request, Ended(0), soundOnly, "", "", 7.92).outcome, converter::RunOutcome::Created);
  const converter::RunVerdict cut = converter::JudgeRun(request, Ended(0), soundOnly, "", "", 3.1);
  EXPECT_EQ(cut.outcome, converter::RunOutcome::Incomplete);
  EXPECT_EQ(cut.detail, "only 0:03 of 0:08 converted");
  request.followPicture = false;
  // Without followPicture, no picture reach is asked for even on an incomplete verdict.
  EXPECT_FALSE(converter::NeedsPictureReach(request, unseen));
}

}  // namespace
