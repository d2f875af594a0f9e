/*
 * Runs nginx with its RTMP module as a foreground child process, serving httpRoot_ over HTTP and
 * mediaFolder_ as the RTMP application "vod", both on loopback ports. start() picks a pair of
 * ports and calls startOnPorts(), which writes a configuration into the temporary prefix folder
 * and waits for nginx's pid file. When another process takes a port, start() tries a new pair.
 * Each HTTP request is logged to requests.log in that folder, and requests() reads it back.
 */
#include "tests/support/NginxServer.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTcpServer>
#include <QTimer>

NginxServer::NginxServer(const QString& httpRoot, const QString& mediaFolder)
    : httpRoot_(httpRoot), mediaFolder_(mediaFolder)
{
}

NginxServer::~NginxServer()
{
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
}

int NginxServer::UnusedPort()
{
  // Port 0 lets the system choose; the probe closes on return, so the port is free but not held,
  // and 0 comes back when listening fails.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

std::pair<int, int> NginxServer::FreePorts()
{
  // Both probes listen at once, so the two ports differ.
  QTcpServer http;
  QTcpServer rtmp;
  if (!http.listen(QHostAddress::LocalHost, 0) || !rtmp.listen(QHostAddress::LocalHost, 0)) {
    return {0, 0};
  }
  return {http.serverPort(), rtmp.serverPort()};
}

bool NginxServer::start()
{
  // The ports are free when chosen but not held: another process may take one before nginx binds it.
  // nginx then fails to bind, and the server starts again on other ports.
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // A set portChooser_ replaces FreePorts(); a zero port from either ends the attempts at once.
    const std::pair<int, int> ports = portChooser_ ? portChooser_() : FreePorts();
    if (ports.first <= 0 || ports.second <= 0) {
      error_ = QStringLiteral("no free port on 127.0.0.1");
      return false;
    }
    httpPort_ = ports.first;
    rtmpPort_ = ports.second;
    switch (startOnPorts()) {
      case Start::Running:
        return true;
      case Start::PortTaken:
        continue;
      case Start::Failed:
        return false;
    }
  }
  // Reached only after every attempt found its port taken; the last nginx output stays in the
  // message.
  error_ = QStringLiteral("nginx found no free ports in %1 attempts: %2").arg(kAttempts).arg(error_);
  return false;
}

NginxServer::Start NginxServer::startOnPorts()
{
  const QString dir = prefix_.path();
  // An old log would still hold an earlier attempt's "Address already in use" and would be read
  // again below.
  QFile::remove(dir + QStringLiteral("/error.log"));
  const QString config = QStringLiteral(
      "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n"
      "worker_processes 1;\n"
      "daemon off;\n"
      "master_process off;\n"
      "pid \"%1/nginx.pid\";\n"
      "error_log \"%1/error.log\" info;\n"
      "events { worker_connections 64; }\n"
      "http {\n"
      "  access_log off;\n"
      "  client_body_temp_path \"%1/body\"; proxy_temp_path \"%1/proxy\"; fastcgi_temp_path \"%1/fastcgi\";\n"
      "  uwsgi_temp_path \"%1/uwsgi\"; scgi_temp_path \"%1/scgi\";\n"
      "  types { text/xml xml; image/png png; image/jpeg jpg; image/gif gif; application/x-shockwave-flash swf;\n"
      "          video/x-flv flv; video/mp4 mp4; }\n"
      "  log_format requests '$request|pragma=$http_pragma|type=$content_type|body=$request_body';\n"
      "  server { listen 127.0.0.1:%2; root \"%4\"; error_page 405 =200 $uri;\n"
      "    access_log \"%1/requests.log\" requests;\n"
      "    location / { mirror /request-body; mirror_request_body on; }\n"
      "    location = /request-body { internal; return 204; } }\n"
      "}\n"
      "rtmp { server { listen 127.0.0.1:%3; application vod { play \"%5\"; } } }\n")
                             .arg(dir)
                             .arg(httpPort_)
                             .arg(rtmpPort_)
                             .arg(httpRoot_, mediaFolder_);
  QFile file(dir + QStringLiteral("/nginx.conf"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config.toUtf8()) < 0) {
    error_ = QStringLiteral("cannot write the nginx configuration");
    return Start::Failed;
  }
  file.close();

  // nginx writes its pid file once its sockets listen: that file is the sign to go on.
  QFileSystemWatcher watcher({dir});
  // The watcher wakes the loop on any change in the prefix folder, as do nginx's exit and the 10 s
  // guard; the loop below looks for the pid file after each wake.
  QEventLoop loop;
  QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, &QEventLoop::quit);
  QObject::connect(&process_, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(QStringLiteral("nginx"), {QStringLiteral("-c"), file.fileName(), QStringLiteral("-p"), dir,
                                           QStringLiteral("-e"), dir + QStringLiteral("/error.log")});
  guard.start(10000);
  const QString pidFile = dir + QStringLiteral("/nginx.pid");
  while (!QFileInfo::exists(pidFile) && process_.state() != QProcess::NotRunning && guard.isActive()) {
    loop.exec();
  }
  if (QFileInfo::exists(pidFile)) {
    return Start::Running;
  }
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
  }
  // Waited for so that its output can be read together with the error log.
  process_.waitForFinished(5000);
  QFile log(dir + QStringLiteral("/error.log"));
  log.open(QIODevice::ReadOnly);
  const QString output = QString::fromUtf8(process_.readAll() + log.readAll());
  error_ = QStringLiteral("nginx did not start: ") + output;
  // Only a bind conflict is worth another port pair; any other failure ends start().
  return output.contains(QLatin1String("Address already in use")) ? Start::PortTaken : Start::Failed;
}

QStringList NginxServer::requests(int atLeast) const
{
  // Returns the lines of requests.log with empty ones dropped; a log that does not exist reads as
  // no lines.
  const QString path = prefix_.path() + QStringLiteral("/requests.log");
  auto read = [&path] {
    QFile log(path);
    log.open(QIODevice::ReadOnly);
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  };
  QStringList lines = read();
  if (lines.size() >= atLeast) {
    return lines;
  }
  // nginx logs a request just after answering it: wait for the log to grow.
  QFileSystemWatcher watcher({path});
  // Each change to the log triggers a new read, for at most 5 s; fewer than atLeast lines may
  // still come back.
  QEventLoop loop;
  QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, &QEventLoop::quit);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(5000);
  while ((lines = read()).size() < atLeast && guard.isActive()) {
    loop.exec();
  }
  return lines;
}
