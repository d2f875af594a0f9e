#include "converter/MpegAudioFrames.h"

#include <QFile>

namespace converter {

namespace {

// Kbps by bit-rate index: MPEG-1 layers I, II, III; MPEG-2 and 2.5 layer I; MPEG-2 and 2.5 layers II and III.
constexpr int kMpeg1Rates[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}};
constexpr int kMpeg2Rates[2][16] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
                                    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
constexpr int kMpeg1SampleRates[3] = {44100, 48000, 32000};

// Frames looked at in a written file: enough to see that the track's own frames follow the Xing or
// Info frame that the MP3 muxer writes first.
constexpr int kFramesChecked = 8;
constexpr qint64 kBytesRead = 256 * 1024;

// The size of an ID3v2 tag at the start of `bytes`, header and footer included; 0 without one.
qsizetype Id3v2Size(const QByteArray& bytes)
{
  if (bytes.size() < 10 || !bytes.startsWith("ID3")) {
    return 0;
  }
  qsizetype size = 0;
  for (int i = 6; i < 10; ++i) {
    size = (size << 7) | (static_cast<quint8>(bytes.at(i)) & 0x7f);
  }
  const bool footer = (static_cast<quint8>(bytes.at(5)) & 0x10) != 0;
  return 10 + size + (footer ? 10 : 0);
}

}  // namespace

std::optional<MpegAudioFrame> ReadMpegAudioFrame(const QByteArray& bytes)
{
  if (bytes.size() < 4) {
    return std::nullopt;
  }
  const auto byte = [&](int i) { return static_cast<quint8>(bytes.at(i)); };
  const int version = (byte(1) >> 3) & 0x3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5, 1: reserved
  const int layerBits = (byte(1) >> 1) & 0x3;  // 3: layer I, 2: layer II, 1: layer III, 0: reserved
  const int rateIndex = byte(2) >> 4;
  const int sampleIndex = (byte(2) >> 2) & 0x3;
  if (byte(0) != 0xff || (byte(1) & 0xe0) != 0xe0 || version == 1 || layerBits == 0 || rateIndex == 15 ||
      sampleIndex == 3) {
    return std::nullopt;
  }
  MpegAudioFrame frame;
  frame.layer = 4 - layerBits;
  const bool mpeg1 = version == 3;
  const int kbps = mpeg1 ? kMpeg1Rates[frame.layer - 1][rateIndex] : kMpeg2Rates[frame.layer == 1 ? 0 : 1][rateIndex];
  frame.bitRate = kbps * 1000;
  frame.sampleRate = kMpeg1SampleRates[sampleIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
  const int padding = (byte(2) >> 1) & 0x1;
  if (frame.bitRate > 0) {
    if (frame.layer == 1) {
      frame.length = (12 * frame.bitRate / frame.sampleRate + padding) * 4;
    } else {
      const int samplesPerEighth = frame.layer == 3 && !mpeg1 ? 72 : 144;
      frame.length = samplesPerEighth * frame.bitRate / frame.sampleRate + padding;
    }
  }
  return frame;
}

QString MpegAudioCodecOf(const MpegAudioFrame& frame)
{
  return QStringLiteral("mp%1").arg(frame.layer);
}

bool HoldsMp3Frames(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  const QByteArray bytes = file.read(kBytesRead);
  qsizetype at = Id3v2Size(bytes);
  int frames = 0;
  while (frames < kFramesChecked && at + 4 <= bytes.size()) {
    const std::optional<MpegAudioFrame> frame = ReadMpegAudioFrame(bytes.mid(at, 4));
    if (!frame || frame->layer != 3 || frame->length == 0) {
      return false;
    }
    at += frame->length;
    ++frames;
  }
  // The Xing or Info frame alone is no sound.
  return frames >= 2;
}

}  // namespace converter
