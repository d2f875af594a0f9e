#pragma once

#include "runtime/events/EventDispatcher.h"
#include "runtime/net/ServerMethods.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace media {
class RtmpConnector;
}

namespace flash {
class Player;
}

namespace flash::net {

// A connection for streams: local (connect with null: files and progressive addresses, reported
// connected during the call) or to a media server over RTMP (reported later, from a worker).
class NetConnection : public events::EventDispatcher {
 public:
  NetConnection();
  // A connection of the movie that `player` runs: it also answers with the methods installed there.
  explicit NetConnection(Player& player);
  ~NetConnection() override;

  // null (an invalid or null QVariant) for a local connection, else a server address "rtmp://...".
  void connect(const QVariant& command);
  void close();

  bool connected() const { return connected_; }
  // The server address, or "null" for a local connection.
  QString uri() const { return uri_; }
  bool isLocal() const { return local_; }

  // The object a media server's calls go to first: its methods by name.
  const ServerMethods& client() const { return client_; }
  void setClient(ServerMethods client) { client_ = std::move(client); }
  // Where a media server's call on this connection arrives: answered by the client's method of that
  // name, else by the one the movie installed for all connections. A call that nothing answers raises
  // an asyncError event and answers undefined (an invalid QVariant).
  QVariant callClient(const QString& method, const QVariantList& arguments);

 private:
  void report(const QString& code, const QString& level);

  std::unique_ptr<::media::RtmpConnector> connector_;
  Player* player_ = nullptr;
  ServerMethods client_;
  QString uri_;
  bool connected_ = false;
  bool local_ = false;
};

}  // namespace flash::net
