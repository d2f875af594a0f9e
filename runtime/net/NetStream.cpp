#include "runtime/net/NetStream.h"

#include "runtime/Player.h"
#include "runtime/events/NetStatusEvent.h"
#include "runtime/engine/MpvStream.h"
#include "runtime/net/NetConnection.h"
#include "runtime/net/NetworkLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace flash::net {

namespace {

bool IsRelativePath(const QString& name)
{
  return QUrl(name).scheme().isEmpty() && QDir::isRelativePath(name);
}

// Whether playing `name` over a local connection waits on a peer that may never send: an address of any
// network scheme, or a local path that is no regular file (a FIFO waits for its writer).
bool WaitsOnAPeer(const QString& name)
{
  const QUrl url(name);
  const QString scheme = url.scheme().toLower();
  if (scheme.isEmpty() || scheme == QLatin1String("file")) {
    const QFileInfo file(scheme.isEmpty() ? name : url.toLocalFile());
    return file.exists() && !file.isFile() && !file.isDir();
  }
  return true;
}

}  // namespace

NetStream::NetStream(Player& player, std::shared_ptr<NetConnection> connection)
    : player_(player), connection_(std::move(connection)), engine_(std::make_unique<::engine::MpvStream>(player.mediaEngines())),
      idle_(player.clock(), kNetworkIdleLimitMs, [this] { giveUpWaiting(); })
{
  QObject::connect(engine_.get(), &::engine::MpvStream::dataArrived, engine_.get(), [this] { idle_.kick(); });
  QObject::connect(engine_.get(), &::engine::MpvStream::frameReady, engine_.get(), [this] { idle_.kick(); });
  QObject::connect(engine_.get(), &::engine::MpvStream::status, engine_.get(),
                   [this](const QString& code, const QString& level) { report(code, level); });
  QObject::connect(engine_.get(), &::engine::MpvStream::metadata, engine_.get(), [this](const QVariantMap& info) {
    if (client_) {
      client_->onMetaData(info);
    }
  });
  player_.addShutdownHook([engine = engine_.get(), alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) {
      engine->close();
    }
  });
}

NetStream::~NetStream() = default;

void NetStream::report(const QString& code, const QString& level)
{
  if (code == QLatin1String("NetStream.Play.Stop") || code == QLatin1String("NetStream.Play.StreamNotFound")) {
    idle_.stop();
  } else {
    idle_.kick();
  }
  events::NetStatusEvent event(code, level);
  dispatchEvent(event);
}

void NetStream::play(const QString& name)
{
  if (!connection_ || !connection_->connected()) {
    report(QStringLiteral("NetStream.Play.Failed"), QStringLiteral("error"));
    return;
  }
  waitsOnPeer_ = !connection_->isLocal() || WaitsOnAPeer(name);
  if (waitsOnPeer_) {
    positionAtLastCheck_ = engine_->time();
    idle_.start();
  }
  if (!connection_->isLocal()) {
    engine_->play(connection_->uri() + QLatin1Char('/') + name);
    return;
  }
  if (IsRelativePath(name)) {
    // A path relative to the movie is the host's first: it may serve the content itself.
    if (const std::shared_ptr<QIODevice> resource = player_.openExternalResource(name)) {
      engine_->playData(resource->readAll(), name);
      return;
    }
  }
  engine_->play(name);
}

void NetStream::pause()
{
  // A paused stream need not receive anything.
  idle_.stop();
  engine_->pause();
}

void NetStream::resume()
{
  if (waitsOnPeer_) {
    positionAtLastCheck_ = engine_->time();
    idle_.start();
  }
  engine_->resume();
}

void NetStream::seek(double seconds)
{
  idle_.kick();
  engine_->seek(seconds);
}

void NetStream::close()
{
  idle_.stop();
  engine_->close();
}

void NetStream::giveUpWaiting()
{
  // A stream that plays on from what it holds (sound alone brings no pictures) is still alive.
  const double position = engine_->time();
  if (position != positionAtLastCheck_) {
    positionAtLastCheck_ = position;
    idle_.start();
    return;
  }
  engine_->close();
  report(QStringLiteral("NetStream.Play.Failed"), QStringLiteral("error"));
}

double NetStream::time() const
{
  return engine_->time();
}

void NetStream::setSoundTransform(const media::SoundTransform& transform)
{
  soundTransform_ = transform;
  engine_->setVolume(transform.volume);
}

}  // namespace flash::net
