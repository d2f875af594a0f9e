/*
 * Turns the movie's XML calls into a MovieCallReading that the host window acts on, and serves the
 * one embedded clip the movie may load. ReadMovieCall fills only the fields that belong to the
 * call's name and leaves the rest unset. For metadata it calls back into the movie to get the
 * duration. OpenEmbeddedResource returns a new read-only QFile for the caller, or null.
 */
#include "player/MovieHostBridge.h"

#include "runtime/external/ExternalApiXml.h"

#include <QDomDocument>
#include <QFile>
#include <QLocale>

MovieCallReading ReadMovieCall(const QString& request, const std::function<QString(const QString&)>& askMovie)
{
  MovieCallReading reading;
  QDomDocument call;
  // A request that is not valid XML gives a reading with nothing set, so the caller acts on none
  // of its fields.
  if (!call.setContent(request)) {
    return reading;
  }
  const QDomElement root = call.documentElement();
  reading.name = root.attribute(QStringLiteral("name"));

  if (reading.name == QStringLiteral("onMetaData")) {
    QDomDocument answer;
    if (answer.setContent(askMovie(kGetDurationRequest))) {
      bool ok = false;
      // Written with "." whatever the user's locale.
      const double seconds = QLocale::c().toDouble(answer.documentElement().text(), &ok);
      if (ok) {
        reading.duration = seconds;
      }
    }
  } else if (reading.name == QStringLiteral("onVideoStatus")) {
    // The code is the text of the first element inside the root's first child element. It is empty
    // when these are missing.
    const QString code = root.firstChildElement().firstChildElement().text();
    reading.playbackStarted = code == QStringLiteral("NetStream.Play.Start");
    reading.statusCode = code;
    // A start does not say the movie plays: it may have been paused before its first picture.
    if (code == QStringLiteral("NetStream.Play.Stop") || code == QStringLiteral("NetStream.Play.Complete") ||
               code == QStringLiteral("NetStream.Play.StreamNotFound") || code == QStringLiteral("NetStream.Play.Failed")) {
      reading.playing = false;
    }
  } else if (reading.name == QStringLiteral("onPlayBtnClick") || reading.name == QStringLiteral("onPauseBtnClick")) {
    reading.playing = reading.name == QStringLiteral("onPlayBtnClick");
  } else if (const auto invoke = flash::external::xml::decodeInvoke(request); invoke && !invoke->arguments.isEmpty()) {
    const QVariant first = invoke->arguments.constFirst();
    if (reading.name == QStringLiteral("onVolumeChange") && first.canConvert<double>()) {
      reading.volume = first.toDouble();
    } else if (reading.name == QStringLiteral("onVolumeMute") && first.metaType().id() == QMetaType::Bool) {
      reading.muted = first.toBool();
    } else if (reading.name == QStringLiteral("onFullScreen") && first.metaType().id() == QMetaType::Bool) {
      reading.fullScreen = first.toBool();
    }
  }
  return reading;
}

QIODevice* OpenEmbeddedResource(const QString& path)
{
  // Any other path, or a clip that cannot be opened, returns null.
  if (path != QStringLiteral("FlashVideo.flv")) {
    return nullptr;
  }
  auto* clip = new QFile(QStringLiteral(":/FLV/FlashVideo"));
  if (!clip->open(QIODevice::ReadOnly)) {
    delete clip;
    return nullptr;
  }
  return clip;
}
