#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace converter {

// The header of one MPEG audio frame, as its first four bytes state it.
struct MpegAudioFrame {
  int layer = 0;       // 1, 2 or 3
  int bitRate = 0;     // bits per second; 0 where the header names none (free format)
  int sampleRate = 0;  // samples per second
  int length = 0;      // bytes of the whole frame, header included; 0 where the rate is not named
};

// Reads a frame header from the start of `bytes`; nothing when they start no MPEG audio frame.
std::optional<MpegAudioFrame> ReadMpegAudioFrame(const QByteArray& bytes);

// The codec name ffprobe gives an MPEG audio track of this layer: "mp1", "mp2" or "mp3".
QString MpegAudioCodecOf(const MpegAudioFrame& frame);

// Whether a written MP3 file holds MPEG audio layer III frames, one after another, after its ID3v2 tag:
// what a player can play. A track copied as it is from a container that named it wrongly (AAC data, or
// layer II frames, under the MP3 name) fails this.
bool HoldsMp3Frames(const QString& path);

}  // namespace converter
