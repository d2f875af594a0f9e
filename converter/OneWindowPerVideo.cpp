#include "converter/OneWindowPerVideo.h"

#include <QCryptographicHash>
#include <QDir>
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

QString OneWindowPerVideo::AddressFor(const QStringList& arguments)
{
  // The same file and folder however their paths are written; the codes and flag as they are.
  const auto samePlace = [](const QString& path) {
    if (path.isEmpty()) {
      return path;
    }
    const QFileInfo place(path);
    const QString canonical = place.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(place.absoluteFilePath()) : canonical;
  };
  QStringList key{samePlace(arguments.value(0)), samePlace(arguments.value(1))};
  key << arguments.mid(2);
  const QByteArray digest =
      QCryptographicHash::hash(key.join(QChar(0)).toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return QStringLiteral("kavomp3converter-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool OneWindowPerVideo::claim(const QStringList& arguments)
{
  const QString address = AddressFor(arguments);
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
