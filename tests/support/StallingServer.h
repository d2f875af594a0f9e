#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A peer on 127.0.0.1 that accepts every connection, answers the first bytes it receives on each with
// `prefix` (nothing at all when empty) and then goes silent with the connection left open: a server that
// hangs, for HTTP and for RTMP alike (a request is whatever a client sends first).
class StallingServer : public QObject {
 public:
  explicit StallingServer(QByteArray prefix = {}) : prefix_(std::move(prefix))
  {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        sockets_ << socket;
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
          const bool first = !answered_.contains(socket);
          socket->readAll();
          if (first) {
            answered_ << socket;
            ++requests_;
            if (!prefix_.isEmpty()) {
              socket->write(prefix_);
              socket->flush();
            }
          }
          if (waiting_ != nullptr) {
            waiting_->quit();
          }
        });
      }
    });
  }

  bool listening() const { return server_.isListening(); }
  int requests() const { return requests_; }
  QString address(const QString& path, const QString& scheme = QStringLiteral("http")) const
  {
    return QStringLiteral("%1://127.0.0.1:%2/%3").arg(scheme).arg(server_.serverPort()).arg(path);
  }
  // Runs the event loop until `count` requests have arrived in all (at most 15 s).
  bool waitForRequests(int count = 1)
  {
    QEventLoop loop;
    waiting_ = &loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(15000);
    while (requests_ < count && guard.isActive()) {
      loop.exec();
    }
    waiting_ = nullptr;
    return requests_ >= count;
  }

 private:
  QByteArray prefix_;
  QTcpServer server_;
  QList<QPointer<QTcpSocket>> sockets_;
  QList<QTcpSocket*> answered_;
  int requests_ = 0;
  QEventLoop* waiting_ = nullptr;
};
