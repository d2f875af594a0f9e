/*
 * Loads one request's address and hands back a single Outcome. begin runs from the event loop and
 * sends the address to a path by its kind. A relative path is tried with the host first and is
 * otherwise resolved against the movie's base. route then passes file and http(s) addresses to the
 * network access manager and refuses other schemes. An IdleWatch ends a silent network read, and
 * finish delivers the outcome to done_.
 */
#include "runtime/net/ResourceFetch.h"

#include "runtime/Player.h"
#include "runtime/net/NetworkLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace flash::net {

namespace {

QString SchemeOf(const QString& address)
{
  return QUrl(address).scheme().toLower();
}

bool IsNetworkScheme(const QString& scheme)
{
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

ResourceFetch::ResourceFetch(Player& player, URLRequest request, Progress progress, Done done)
    : player_(player), request_(std::move(request)), progress_(std::move(progress)), done_(std::move(done)),
      context_(std::make_unique<QObject>())
{
  // The zero-delay timer runs begin from the event loop; because context_ owns it, destroying the
  // fetch before then means begin never runs.
  QTimer::singleShot(0, context_.get(), [this] { begin(); });
}

ResourceFetch::~ResourceFetch()
{
  if (reply_) {
    // Disconnecting before abort matters: abort emits finished, which would otherwise call finish
    // and the listener from inside the destructor.
    reply_->disconnect(context_.get());
    reply_->abort();
    reply_->deleteLater();
  }
}

bool ResourceFetch::isAllowedAddress(const QString& address)
{
  const QString scheme = SchemeOf(address);
  return scheme.isEmpty() || scheme == QLatin1String("file") || IsNetworkScheme(scheme);
}

void ResourceFetch::begin()
{
  if (player_.isShutDown()) {
    return;
  }
  const QString& address = request_.url;
  // With no scheme, an absolute path is read as a file URL and anything else as relative.
  if (SchemeOf(address).isEmpty()) {
    if (QDir::isAbsolutePath(address)) {
      route(QUrl::fromLocalFile(address));
    } else {
      fromHostOrMovieFolder();
    }
    return;
  }
  route(QUrl(address));
}

void ResourceFetch::route(const QUrl& url)
{
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("file")) {
    // A FIFO would hold the reading thread until a writer comes, a device may never end.
    const QFileInfo file(url.toLocalFile());
    // A file that does not exist passes this test and fails later as an IO error from the reply.
    if (file.exists() && !file.isFile()) {
      finish({Outcome::Kind::IoError, {}, QStringLiteral("it is not a regular file")});
      return;
    }
  }
  if (IsNetworkScheme(scheme) || scheme == QLatin1String("file")) {
    fromNetwork(url);
    return;
  }
  finish({Outcome::Kind::SecurityError, {}, QStringLiteral("the scheme \"%1\" may not be loaded").arg(scheme)});
}

void ResourceFetch::fromHostOrMovieFolder()
{
  // Content from the host arrives whole at once, with no progress calls.
  if (const std::shared_ptr<QIODevice> served = player_.openExternalResource(request_.url)) {
    finish({Outcome::Kind::Loaded, served->readAll(), {}});
    return;
  }
  const QUrl base = player_.movieBase();
  if (base.isEmpty()) {
    finish({Outcome::Kind::IoError, {}, QStringLiteral("the host has no such resource and the movie has no folder")});
    return;
  }
  route(base.resolved(QUrl(request_.url)));
}

void ResourceFetch::fromNetwork(const QUrl& address)
{
  QNetworkAccessManager* network = player_.networkAccess();
  if (network == nullptr) {
    return;
  }
  QUrl url = address;
  // Form data and POST apply only to non-file addresses; a local file is read with its plain URL.
  const bool post = request_.method == URLRequestMethod::POST && !url.isLocalFile();
  QByteArray body;
  if (request_.data && !url.isLocalFile()) {
    const QString form = request_.data->toString();
    if (post) {
      body = form.toUtf8();
    } else if (!form.isEmpty()) {
      // For GET the form joins any query already there: "x=2" and "a=1" give "x=2&a=1".
      url.setQuery(url.hasQuery() ? url.query(QUrl::FullyEncoded) + QLatin1Char('&') + form : form, QUrl::StrictMode);
    }
  }
  QNetworkRequest request(url);
  for (const URLRequestHeader& header : request_.requestHeaders) {
    request.setRawHeader(header.name.toUtf8(), header.value.toUtf8());
  }
  if (post) {
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    reply_ = network->post(request, body);
  } else {
    reply_ = network->get(request);
  }
  // The watch starts once the request is out. Each header, upload or download signal below
  // restarts its count.
  idle_ = std::make_unique<utils::IdleWatch>(player_.clock(), kNetworkIdleLimitMs, [this] { giveUpWaiting(); });
  idle_->start();
  QObject::connect(reply_, &QNetworkReply::metaDataChanged, context_.get(), [this] { idle_->kick(); });
  QObject::connect(reply_, &QNetworkReply::uploadProgress, context_.get(), [this] { idle_->kick(); });
  QObject::connect(reply_, &QNetworkReply::downloadProgress, context_.get(), [this](qint64 received, qint64 total) {
    idle_->kick();
    if (progress_) {
      // An unknown total arrives as -1 and is passed on as 0.
      progress_(received, std::max<qint64>(total, 0));
    }
  });
  QObject::connect(reply_, &QNetworkReply::finished, context_.get(), [this] {
    QNetworkReply* reply = reply_;
    // reply_ is cleared before finish because the listener may destroy this fetch. deleteLater
    // keeps the reply readable for the lines below.
    reply_ = nullptr;
    idle_->stop();
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError) {
      finish({Outcome::Kind::Loaded, reply->readAll(), {}});
    } else {
      finish({Outcome::Kind::IoError, {}, reply->errorString()});
    }
  });
}

void ResourceFetch::giveUpWaiting()
{
  if (reply_) {
    // Disconnecting first keeps abort's finished signal from delivering a second outcome.
    reply_->disconnect(context_.get());
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
  }
  // The limit in whole seconds: 30000 ms gives 30.
  finish({Outcome::Kind::IoError, {},
          QStringLiteral("the server sent nothing for %1 s").arg(kNetworkIdleLimitMs / 1000)});
}

void ResourceFetch::finish(Outcome outcome)
{
  // The listener may drop this fetch: nothing of it is touched after the call.
  const Done done = std::move(done_);
  // Clearing done_ makes any later finish a no-op, so at most one outcome is delivered. After
  // shutdown the outcome is dropped.
  done_ = nullptr;
  if (done && !player_.isShutDown()) {
    done(std::move(outcome));
  }
}

}  // namespace flash::net
