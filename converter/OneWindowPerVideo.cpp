#include "converter/OneWindowPerVideo.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalSocket>

#include <unistd.h>

namespace converter {

namespace {

// A local connection is made or refused at once; this only bounds a converter that hangs.
constexpr int kCallMs = 2000;

}  // namespace

OneWindowPerVideo::OneWindowPerVideo(QObject* parent) : QObject(parent)
{
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* caller = server_.nextPendingConnection()) {
      caller->disconnectFromServer();
      caller->deleteLater();
      emit calledToFront();
    }
  });
}

QString OneWindowPerVideo::AddressFor(const QString& videoPath)
{
  const QFileInfo video(videoPath);
  const QString canonical = video.canonicalFilePath();
  const QString path = canonical.isEmpty() ? video.absoluteFilePath() : canonical;
  const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return QStringLiteral("kavomp3converter-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool OneWindowPerVideo::claim(const QString& videoPath)
{
  const QString address = AddressFor(videoPath);
  QLocalSocket first;
  first.connectToServer(address);
  if (first.waitForConnected(kCallMs)) {
    first.disconnectFromServer();
    return false;
  }
  // Nobody answers: what is left at the address is a converter's that ended without closing it.
  if (!server_.listen(address)) {
    QLocalServer::removeServer(address);
    server_.listen(address);
  }
  return true;
}

}  // namespace converter
