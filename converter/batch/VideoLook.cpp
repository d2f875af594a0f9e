/*
 * Builds a VideoLook in three ways: a fixed failing look for non-regular files, one from the
 * file's own header, and one from ffprobe's JSON answer and error text. Each way sets problem when
 * the video cannot be converted. SoundTrackText turns a look into the list's sound column.
 */
#include "converter/batch/VideoLook.h"

#include "converter/HeaderFacts.h"
#include "converter/OutputName.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <utility>

namespace converter {

QString LookCommandLine(const QString& ffprobePath, const QString& videoPath)
{
  QString command = ProbeCommandLine(ffprobePath, videoPath);
  // Adds format=duration by rewriting the ":format_tags" piece, so ffprobe also reports the
  // container's length; without that piece the command stays unchanged.
  command.replace(QStringLiteral(":format_tags"), QStringLiteral(":format=duration:format_tags"));
  return command;
}

VideoLook NoRegularFileLook()
{
  VideoLook look;
  look.problem = QStringLiteral("not a regular file");
  return look;
}

bool IsOtherThanRegularFile(const QString& path)
{
  const QFileInfo info(path);
  // A missing path gives false, so the caller goes on to ffprobe and its error.
  return info.exists() && !info.isFile() && !info.isDir();
}

VideoLook ReadLookAnswer(const QByteArray& json, const QString& errors, const QString& videoPath)
{
  VideoLook look{ReadProbeAnswer(json), std::nullopt};
  if (!look.facts.read) {
    // ffprobe's last line says why, after the path: "<path>: No such file or directory".
    QString reason = errors.trimmed().section(QLatin1Char('\n'), -1).trimmed();
    // The prefix is cut only on an exact match, so "/v/a.mp4: No such file or directory" becomes
    // "No such file or directory".
    if (!videoPath.isEmpty() && reason.startsWith(videoPath + QStringLiteral(": "))) {
      reason.remove(0, videoPath.size() + 2);
    }
    look.problem = reason.isEmpty() ? QStringLiteral("it cannot be read as a video") : reason;
  } else if (look.facts.soundCodec.isEmpty()) {
    look.problem = QStringLiteral("%1 has no sound track").arg(FileNamePart(videoPath));
  }
  const QJsonValue duration =
      QJsonDocument::fromJson(json).object().value(QStringLiteral("format")).toObject().value(QStringLiteral("duration"));
  bool ok = false;
  const double seconds = duration.toString().toDouble(&ok);
  if (ok && std::isfinite(seconds) && seconds >= 0 && seconds < 1e9) {
    look.length = seconds;
  }
  return look;
}

std::optional<VideoLook> LookInHeader(const QString& videoPath)
{
  // Only plain files: opening a named pipe or a device would wait for a writer.
  if (!QFileInfo(videoPath).isFile()) {
    return std::nullopt;
  }
  std::optional<InputFacts> facts = ReadHeaderFacts(videoPath);
  if (!facts) {
    return std::nullopt;
  }
  // The length is read before facts is moved into the look.
  const std::optional<double> length = facts->length;
  VideoLook look{std::move(*facts), length};
  if (look.facts.soundCodec.isEmpty()) {
    look.problem = QStringLiteral("%1 has no sound track").arg(FileNamePart(videoPath));
  }
  return look;
}

QString SoundTrackText(const VideoLook& look)
{
  if (!look.facts.read) {
    return QStringLiteral("?");
  }
  if (look.facts.soundCodec.isEmpty()) {
    return QStringLiteral("none");
  }
  const QString codec = look.facts.soundCodec.toUpper();
  // A rate above 0 is appended through KbpsOf, as in "MP3 128 Kbps"; otherwise only the
  // upper-cased codec shows.
  return look.facts.soundBitRate > 0 ? QStringLiteral("%1 %2 Kbps").arg(codec).arg(KbpsOf(look.facts.soundBitRate))
                                     : codec;
}

}  // namespace converter
