/*
 * Manages a stream connection's life. connect either marks the connection local and connected at
 * once, or starts an RTMP connector whose finished signal later sets the state and reports it.
 * close drops the connector and reports the end of a server connection. callClient answers server
 * calls from the connection's own methods, then the player's, then raises asyncError.
 */
#include "runtime/net/NetConnection.h"

#include "runtime/events/ErrorEvent.h"
#include "runtime/events/NetStatusEvent.h"
#include "runtime/Player.h"
#include "runtime/media/RtmpConnector.h"

namespace flash::net {

namespace {

const QString kStatus = QStringLiteral("status");
const QString kError = QStringLiteral("error");

}  // namespace

NetConnection::NetConnection() = default;

NetConnection::NetConnection(Player& player) : player_(&player) {}

NetConnection::~NetConnection() = default;

void NetConnection::report(const QString& code, const QString& level)
{
  events::NetStatusEvent event(code, level);
  dispatchEvent(event);
}

QVariant NetConnection::callClient(const QString& method, const QVariantList& arguments)
{
  // A name mapped to an empty function counts as missing, so the player's method of that name
  // still gets its turn.
  const auto own = client_.find(method);
  if (own != client_.end() && own->second) {
    return own->second(arguments);
  }
  if (player_ != nullptr) {
    const ServerMethods& forAll = player_->netConnectionMethods();
    const auto installed = forAll.find(method);
    if (installed != forAll.end() && installed->second) {
      return installed->second(arguments);
    }
  }
  events::AsyncErrorEvent unanswered(
      QStringLiteral("Error #2095: flash.net.NetConnection was unable to invoke callback %1").arg(method));
  dispatchEvent(unanswered);
  return {};
}

void NetConnection::connect(const QVariant& command)
{
  // Closing first drops any earlier connector, so its late result cannot land on this attempt, and
  // an earlier server connection reports Closed.
  close();
  // A QVariant holding nullptr counts as null, just like an invalid or null one.
  const bool none = !command.isValid() || command.isNull() || command.metaType().id() == QMetaType::Nullptr;
  if (none) {
    local_ = true;
    connected_ = true;
    uri_ = QStringLiteral("null");
    report(QStringLiteral("NetConnection.Connect.Success"), kStatus);
    return;
  }
  local_ = false;
  uri_ = command.toString();
  const QString scheme = uri_.section(QLatin1Char(':'), 0, 0).toLower();
  if (uri_.contains(QLatin1Char(':')) && scheme != QLatin1String("rtmp")) {
    // Streams come from media servers only: any other kind of address is refused outright.
    events::SecurityErrorEvent refused(
        QStringLiteral("Error #2028: a connection to %1 is not allowed: only rtmp servers serve streams").arg(uri_));
    dispatchEvent(refused);
    return;
  }
  connector_ = std::make_unique<::media::RtmpConnector>();
  // The connector is the lambda's context, so resetting connector_ in close also cuts this
  // connection and no result arrives afterwards.
  QObject::connect(connector_.get(), &::media::RtmpConnector::finished, connector_.get(), [this](const QString& code) {
    connected_ = code == QLatin1String("NetConnection.Connect.Success");
    report(code, connected_ ? kStatus : kError);
  });
  connector_->connectTo(uri_);
}

void NetConnection::close()
{
  connector_.reset();
  const bool wasConnected = connected_;
  connected_ = false;
  // A local connection closes without an event.
  if (wasConnected && !local_) {
    report(QStringLiteral("NetConnection.Connect.Closed"), kStatus);
  }
}

}  // namespace flash::net
