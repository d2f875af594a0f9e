#include "runtime/engine/MpvStream.h"

#include "runtime/engine/EnginePool.h"
#include "runtime/engine/MpvCore.h"
#include "runtime/media/FlvFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTransform>
#include <QUrl>

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

const QString kStatus = QStringLiteral("status");
const QString kError = QStringLiteral("error");

bool IsAllowedLocation(const QString& location)
{
  const QUrl url(location);
  const QString scheme = url.scheme().toLower();
  // A one-letter scheme is a path on a drive, not an address.
  return url.scheme().isEmpty() || scheme.size() == 1 || scheme == QLatin1String("file") ||
         scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("rtmp");
}

QString LocalPathOf(const QString& location)
{
  const QUrl url(location);
  if (url.scheme() == QLatin1String("file")) {
    return url.toLocalFile();
  }
  return url.scheme().isEmpty() ? location : QString();
}

QVariant ToVariant(const mpv_node& node)
{
  switch (node.format) {
  case MPV_FORMAT_STRING:
    return QString::fromUtf8(node.u.string);
  case MPV_FORMAT_DOUBLE:
    return node.u.double_;
  case MPV_FORMAT_INT64:
    return static_cast<double>(node.u.int64);
  case MPV_FORMAT_FLAG:
    return node.u.flag != 0;
  case MPV_FORMAT_NODE_MAP: {
    QVariantMap map;
    for (int i = 0; i < node.u.list->num; ++i) {
      map.insert(QString::fromUtf8(node.u.list->keys[i]), ToVariant(node.u.list->values[i]));
    }
    return map;
  }
  case MPV_FORMAT_NODE_ARRAY: {
    QVariantList list;
    for (int i = 0; i < node.u.list->num; ++i) {
      list.append(ToVariant(node.u.list->values[i]));
    }
    return list;
  }
  default:
    return {};
  }
}

// The size of the pictures mpv puts out, before they are turned: the display size (pixel aspect applied).
QSize OutputSize(const QVariantMap& params)
{
  const int width = params.value(QStringLiteral("dw"), params.value(QStringLiteral("w"))).toInt();
  const int height = params.value(QStringLiteral("dh"), params.value(QStringLiteral("h"))).toInt();
  return width > 0 && height > 0 ? QSize(width, height) : QSize();
}

QSize Turned(QSize size, int rotation)
{
  return rotation % 180 != 0 ? size.transposed() : size;
}

// Degrees clockwise that the file asks the picture of its selected video track to be turned by.
int RotationOfSelectedVideo(const QVariantList& tracks)
{
  int rotation = 0;
  for (const QVariant& track : tracks) {
    const QVariantMap facts = track.toMap();
    if (facts.value(QStringLiteral("type")) == QStringLiteral("video") && facts.value(QStringLiteral("selected")).toBool()) {
      rotation = ((facts.value(QStringLiteral("demux-rotation")).toInt() % 360) + 360) % 360;
    }
  }
  return rotation % 90 == 0 ? rotation : 0;
}

// The properties asked for once a file has loaded.
const char* const kLoadedFactNames[] = {"metadata", "duration", "width", "height", "track-list", "vid",
                                        "video-out-params"};

// The file's own metadata is looked for in this many bytes from its start: first in the smaller part,
// which holds the metadata of ordinary FLV files (and tells any other file apart), then in the larger one.
constexpr qint64 kMetadataFirstRead = 64 << 10;
constexpr qint64 kMetadataReadLimit = 4 << 20;

// The last bytes of a regular file are looked at for its last tag (a tag is at most 16 MiB; video tags
// of ordinary files are far smaller).
constexpr qint64 kTailReadLimit = 1 << 20;

// A stored length may pass the time of the file's last tag by the length of the last frame.
constexpr double kLastFrameAllowance = 1.0;
// The bit rates a file's metadata states are nominal: a file may play this many times longer.
constexpr double kStatedRateLeeway = 4.0;

// The longest a file of `bytes` could play at the bit rate its metadata states (kbit/s); infinite when
// the size or the rate is unknown.
double LongestPlayAtStatedRate(const QVariantMap& info, qint64 bytes)
{
  const auto rate = [&info](const char* name) {
    const double kbits = info.value(QString::fromLatin1(name)).toDouble();
    return std::isfinite(kbits) && kbits > 0 ? kbits : 0.0;
  };
  const double kbits = rate("videodatarate") + rate("audiodatarate");
  if (bytes <= 0 || kbits <= 0) {
    return std::numeric_limits<double>::infinity();
  }
  return static_cast<double>(bytes) * 8 / (kbits * 1000) * kStatedRateLeeway;
}

// The size of a regular file; -1 for anything else.
qint64 RegularFileSize(const QString& path)
{
  const QFileInfo file(path);
  return !path.isEmpty() && file.isFile() ? file.size() : -1;
}

// The first (or last) bytes of a regular file; nothing for anything else. A FIFO, a device or a socket
// would block the opening thread or take bytes the player needs.
QByteArray ReadPartOfRegularFile(const QString& path, qint64 limit, bool fromEnd = false)
{
  if (path.isEmpty()) {
    return {};
  }
  const QByteArray name = QFile::encodeName(path);
  const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    return {};
  }
  struct stat facts {};
  QByteArray bytes;
  if (::fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode)) {
    const qint64 wanted = std::min<qint64>(facts.st_size, limit);
    if (fromEnd && ::lseek(descriptor, facts.st_size - wanted, SEEK_SET) < 0) {
      ::close(descriptor);
      return {};
    }
    bytes.resize(static_cast<qsizetype>(wanted));
    qsizetype filled = 0;
    while (filled < bytes.size()) {
      const ssize_t count = ::read(descriptor, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
      if (count <= 0) {
        break;
      }
      filled += count;
    }
    bytes.truncate(filled);
  }
  ::close(descriptor);
  return bytes;
}

// The "onMetaData" object stored at the start of an FLV file, read from its first bytes.
std::optional<media::amf0::Properties> StoredMetadataIn(QByteArray start)
{
  QBuffer head(&start);
  if (start.isEmpty() || !head.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  return media::flv::ReadMetadata(head);
}

}  // namespace

MpvStream::MpvStream(QObject* parent) : QObject(parent), core_(MpvCore::Create())
{
  attach();
}

MpvStream::MpvStream(EnginePool& pool, QObject* parent) : QObject(parent), core_(pool.take()), pool_(&pool)
{
  attach();
  if (isValid()) {
    // A core that played for an earlier stream keeps its settings: a new stream starts at full volume
    // and at normal speed.
    setVolume(1);
    setSpeed(1);
  }
}

void MpvStream::attach()
{
  if (!core_) {
    return;
  }
  handle_ = core_->handle();
  render_ = core_->renderContext();
  if (!core_->hasPreload()) {
    listenToCore();
  }
}

void MpvStream::listenToCore()
{
  if (listening_) {
    return;
  }
  listening_ = true;
  connect(core_.get(), &MpvCore::eventsWaiting, this, &MpvStream::drainEvents);
  connect(core_.get(), &MpvCore::pictureWaiting, this, &MpvStream::renderFrame);
  // Events of an earlier stream or of a load begun in advance may be waiting; the stream tells its own
  // apart from the others.
  QMetaObject::invokeMethod(this, &MpvStream::drainEvents, Qt::QueuedConnection);
  // A picture mpv put out meanwhile waits to be rendered.
  QMetaObject::invokeMethod(this, &MpvStream::renderFrame, Qt::QueuedConnection);
}

bool MpvStream::takeOverPreload(const QString& location)
{
  const MpvCore::Preload preload = core_->preload();
  core_->setPreload({});
  const QString local = LocalPathOf(location);
  if (preload.loadTag == 0 || local.isEmpty() || QFileInfo(local).absoluteFilePath() != preload.path) {
    return false;
  }
  startOver(location, false);
  loadTag_ = static_cast<int64_t>(preload.loadTag);
  return true;
}

MpvStream::~MpvStream()
{
  if (core_ && pool_) {
    pool_->giveBack(std::move(core_));
  }
}

void MpvStream::play(const QString& location)
{
  if (!isValid()) {
    return;
  }
  if (location.isEmpty() || !IsAllowedLocation(location)) {
    close();
    emit status(QStringLiteral("NetStream.Play.StreamNotFound"), kError);
    return;
  }
  if (pool_) {
    pool_->streamPlays(this);
  }
  const bool preloaded = takeOverPreload(location);
  listenToCore();
  if (preloaded) {
    return;
  }
  core_->setMemoryFile(nullptr);
  load(location, false);
}

void MpvStream::playData(const QByteArray& bytes, const QString& name)
{
  if (!isValid()) {
    return;
  }
  core_->setPreload({});
  listenToCore();
  core_->setMemoryFile(std::make_shared<const QByteArray>(bytes));
  load(QStringLiteral("kavomemory://") + QString::fromLatin1(QUrl::toPercentEncoding(name)), true);
}

void MpvStream::load(const QString& location, bool fromMemory)
{
  startOver(location, fromMemory);
  const QByteArray target = location.toUtf8();
  const char* command[] = {"loadfile", target.constData(), "replace", nullptr};
  loadTag_ = static_cast<int64_t>(core_->newRequestTag());
  mpv_command_async(handle_, static_cast<uint64_t>(loadTag_), command);
}

void MpvStream::startOver(const QString& location, bool fromMemory)
{
  location_ = location;
  memoryLocation_ = fromMemory;
  open_ = true;
  loaded_ = false;
  factsIn_ = false;
  factsTag_ = 0;
  restartSizeTag_ = 0;
  endTag_ = 0;
  seekTag_ = 0;
  restarted_ = false;
  started_ = false;
  seeking_ = false;
  atEnd_ = false;
  buffering_ = false;
  facts_ = {};
  videoSize_ = {};
  outputSize_ = {};
  frame_ = {};
  spare_ = {};
  hasPicture_ = false;
  pictureSize_ = {};
  shownStraight_ = false;
  picturesBeforeStraight_ = 0;
  position_ = 0;
  metadataPending_ = false;
  metadata_.clear();
  expectedEntry_ = -1;
  core_->followCache(!fromMemory && LocalPathOf(location).isEmpty());
  setPause(false);
}

void MpvStream::setPause(bool paused)
{
  paused_ = paused;
  int flag = paused ? 1 : 0;
  pauseTag_ = core_->newRequestTag();
  mpv_set_property_async(handle_, pauseTag_, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvStream::pause()
{
  if (isValid() && open_) {
    setPause(true);
  }
}

void MpvStream::resume()
{
  if (!isValid() || !open_) {
    return;
  }
  if (atEnd_) {
    // Played to its end: play again from the start, as a stream that was stopped does.
    seek(0);
  }
  setPause(false);
}

void MpvStream::seek(double seconds)
{
  if (!isValid() || !open_) {
    return;
  }
  seeking_ = true;
  atEnd_ = false;
  position_ = qMax(0.0, seconds);
  const QByteArray position = QByteArray::number(position_, 'f', 3);
  const char* command[] = {"seek", position.constData(), "absolute+exact", nullptr};
  seekTag_ = core_->newRequestTag();
  mpv_command_async(handle_, seekTag_, command);
}

void MpvStream::close()
{
  if (!isValid() || !open_) {
    return;
  }
  open_ = false;
  expectedEntry_ = -1;
  const char* command[] = {"stop", nullptr};
  mpv_command_async(handle_, 0, command);
}

void MpvStream::setVolume(double volume)
{
  if (!isValid()) {
    return;
  }
  volume_ = qBound(0.0, volume, 1.0);
  double level = volume_ * 100.0;
  mpv_set_property_async(handle_, 0, "volume", MPV_FORMAT_DOUBLE, &level);
}

void MpvStream::setSpeed(double speed)
{
  if (!isValid() || !std::isfinite(speed)) {
    return;
  }
  double kept = qBound(0.25, speed, 4.0);
  mpv_set_property_async(handle_, 0, "speed", MPV_FORMAT_DOUBLE, &kept);
}

double MpvStream::frameRate() const
{
  double rate = 0;
  if (!isValid() || !open_ || mpv_get_property(handle_, "container-fps", MPV_FORMAT_DOUBLE, &rate) < 0) {
    return 0;
  }
  return std::isfinite(rate) && rate > 0 ? rate : 0;
}

bool MpvStream::saveFrame(const QString& path) const
{
  if (!isValid() || !open_) {
    return false;
  }
  const QByteArray file = path.toUtf8();
  const char* command[] = {"screenshot-to-file", file.constData(), "video", nullptr};
  return mpv_command(handle_, command) >= 0;
}

void MpvStream::setTargetSize(QSize size)
{
  if (size == targetSize_) {
    return;
  }
  targetSize_ = size;
  // Asked from inside a paint: the picture at the new size follows from the event loop.
  QMetaObject::invokeMethod(this, &MpvStream::renderFrame, Qt::QueuedConnection);
}

double MpvStream::time() const
{
  if (!open_) {
    return 0;
  }
  // The position is asked for when it is wanted, a few times a second: watched, it would wake the
  // program at every picture.
  double now = 0;
  if (playingOwnFile() && loaded_ && !seeking_ && !atEnd_ &&
      mpv_get_property(handle_, "time-pos", MPV_FORMAT_DOUBLE, &now) >= 0 && std::isfinite(now)) {
    // Sound that starts a little after the file's zero (an encoder's delay) reads below 0 near the start:
    // a stream's time is never below its start.
    return std::max(0.0, now);
  }
  return position_;
}

void MpvStream::drainEvents()
{
  while (handle_ != nullptr) {
    mpv_event* event = mpv_wait_event(handle_, 0);
    if (event->event_id == MPV_EVENT_NONE) {
      break;
    }
    handleEvent(*event);
  }
}

void MpvStream::handleEvent(const mpv_event& event)
{
  switch (event.event_id) {
  case MPV_EVENT_COMMAND_REPLY:
    if (open_ && loadTag_ != 0 && event.reply_userdata == static_cast<uint64_t>(loadTag_)) {
      const auto* reply = static_cast<const mpv_event_command*>(event.data);
      const QVariantMap result = ToVariant(reply->result).toMap();
      loadTag_ = 0;
      if (event.error < 0 || !result.contains(QStringLiteral("playlist_entry_id"))) {
        open_ = false;
        emit status(QStringLiteral("NetStream.Play.StreamNotFound"), kError);
      } else {
        expectedEntry_ = result.value(QStringLiteral("playlist_entry_id")).toLongLong();
      }
    } else if (seekTag_ != 0 && event.reply_userdata == seekTag_) {
      seekTag_ = 0;
      if (event.error < 0 && seeking_) {
        // Refused: no restart follows, and the place asked for was never reached.
        seeking_ = false;
      }
    }
    break;
  case MPV_EVENT_SET_PROPERTY_REPLY:
    if (event.reply_userdata == pauseTag_) {
      pauseTag_ = 0;  // later reports of "pause" are mpv's own again
    }
    break;
  case MPV_EVENT_GET_PROPERTY_REPLY:
    handlePropertyReply(event.reply_userdata, *static_cast<const mpv_event_property*>(event.data));
    break;
  case MPV_EVENT_START_FILE:
    currentEntry_ = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
    break;
  case MPV_EVENT_FILE_LOADED:
    if (playingOwnFile()) {
      loaded_ = true;
      emit status(QStringLiteral("NetStream.Play.Start"), kStatus);
      askForLoadedFacts();
    }
    break;
  case MPV_EVENT_PLAYBACK_RESTART:
    if (!playingOwnFile()) {
      break;
    }
    if (seeking_ && seekTag_ == 0) {
      seeking_ = false;
      emit status(QStringLiteral("NetStream.Seek.Notify"), kStatus);
    }
    restarted_ = true;
    if (metadataPending_ && factsIn_) {
      // The first picture is ready, so is its size; or there is none, and the file's numbers are all there is.
      if (videoSize_.isEmpty() && facts_.hasVideo && restartSizeTag_ == 0) {
        restartSizeTag_ = core_->newRequestTag();
        mpv_get_property_async(handle_, restartSizeTag_, "video-out-params", MPV_FORMAT_NODE);
      } else if (videoSize_.isEmpty() || restartSizeTag_ == 0) {
        reportMetadata();
        renderFrame();
      }
    }
    if (!started_ || !buffering_) {
      started_ = true;
      emit status(QStringLiteral("NetStream.Buffer.Full"), kStatus);
    }
    break;
  case MPV_EVENT_END_FILE: {
    const auto* end = static_cast<const mpv_event_end_file*>(event.data);
    if (end->playlist_entry_id == currentEntry_) {
      currentEntry_ = -1;
    }
    if (open_ && end->playlist_entry_id == expectedEntry_ && end->reason == MPV_END_FILE_REASON_ERROR) {
      open_ = false;
      emit status(QStringLiteral("NetStream.Play.StreamNotFound"), kError);
    }
    break;
  }
  case MPV_EVENT_PROPERTY_CHANGE:
    if (playingOwnFile()) {
      handlePropertyChange(event.reply_userdata, *static_cast<const mpv_event_property*>(event.data));
    }
    break;
  default:
    break;
  }
}

void MpvStream::handlePropertyChange(uint64_t id, const mpv_event_property& property)
{
  const bool isFlag = property.format == MPV_FORMAT_FLAG;
  switch (id) {
  case MpvCore::CacheState:
    emit dataArrived();
    break;
  case MpvCore::Paused:
    if (isFlag && pauseTag_ == 0) {
      paused_ = *static_cast<int*>(property.data) != 0;
    }
    break;
  case MpvCore::EofReached:
    if (isFlag && *static_cast<int*>(property.data) != 0 && !atEnd_ && started_ && endTag_ == 0) {
      // The end is reported with the position it was reached at, which mpv may not have reported yet.
      endTag_ = core_->newRequestTag();
      mpv_get_property_async(handle_, endTag_, "time-pos", MPV_FORMAT_DOUBLE);
    }
    break;
  case MpvCore::PausedForCache:
    if (isFlag) {
      const bool waiting = *static_cast<int*>(property.data) != 0;
      if (waiting != buffering_ && started_) {
        buffering_ = waiting;
        emit status(waiting ? QStringLiteral("NetStream.Buffer.Empty") : QStringLiteral("NetStream.Buffer.Full"),
                    kStatus);
      }
    }
    break;
  case MpvCore::VideoParams:
    if (property.format == MPV_FORMAT_NODE) {
      setOutputSize(OutputSize(ToVariant(*static_cast<mpv_node*>(property.data)).toMap()));
      if (metadataPending_ && factsIn_ && !videoSize_.isEmpty()) {
        reportMetadata();
        renderFrame();
      }
    }
    break;
  default:
    break;
  }
}

void MpvStream::askForLoadedFacts()
{
  factsTag_ = core_->newRequestTag();
  factsAwaited_ = static_cast<int>(std::size(kLoadedFactNames));
  for (const char* name : kLoadedFactNames) {
    mpv_get_property_async(handle_, factsTag_, name, MPV_FORMAT_NODE);
  }
}

void MpvStream::handlePropertyReply(uint64_t tag, const mpv_event_property& property)
{
  if (tag == 0 || !open_) {
    return;
  }
  if (tag == endTag_) {
    endTag_ = 0;
    if (property.format == MPV_FORMAT_DOUBLE) {
      position_ = *static_cast<double*>(property.data);
    }
    if (!atEnd_ && !seeking_) {
      atEnd_ = true;
      emit status(QStringLiteral("NetStream.Buffer.Flush"), kStatus);
      emit status(QStringLiteral("NetStream.Play.Stop"), kStatus);
      emit status(QStringLiteral("NetStream.Buffer.Empty"), kStatus);
    }
    return;
  }
  if (tag == restartSizeTag_) {
    const QVariant value =
        property.format == MPV_FORMAT_NODE ? ToVariant(*static_cast<mpv_node*>(property.data)) : QVariant();
    const QSize size = OutputSize(value.toMap());
    if (!size.isEmpty()) {
      setOutputSize(size);
    }
    if (metadataPending_) {
      reportMetadata();
      renderFrame();
    }
    return;
  }
  if (tag != factsTag_) {
    return;
  }
  const QVariant value = property.format == MPV_FORMAT_NODE ? ToVariant(*static_cast<mpv_node*>(property.data)) : QVariant();
  const QByteArray name(property.name);
  if (name == "metadata") {
    facts_.tags = value.toMap();
  } else if (name == "duration") {
    facts_.hasDuration = value.isValid();
    facts_.duration = value.toDouble();
  } else if (name == "width") {
    facts_.width = value.toInt();
  } else if (name == "height") {
    facts_.height = value.toInt();
  } else if (name == "track-list") {
    facts_.rotation = RotationOfSelectedVideo(value.toList());
  } else if (name == "vid") {
    facts_.hasVideo = value.isValid() && value.toString() != QStringLiteral("no") && value.toBool();
  } else if (name == "video-out-params") {
    const QSize size = OutputSize(value.toMap());
    if (!size.isEmpty()) {
      outputSize_ = size;
    }
  }
  if (--factsAwaited_ == 0) {
    takeLoadedFacts();
  }
}

void MpvStream::takeLoadedFacts()
{
  factsIn_ = true;
  setOutputSize(outputSize_);
  metadata_ = fileMetadata();
  metadataPending_ = true;
  // The picture's size is known once mpv has set up its output; a file without a picture need not wait.
  if (!facts_.hasVideo || !videoSize_.isEmpty() || restarted_) {
    reportMetadata();
  }
  renderFrame();
}

void MpvStream::setOutputSize(QSize size)
{
  outputSize_ = size;
  videoSize_ = Turned(size, facts_.rotation);
}

void MpvStream::reportMetadata()
{
  metadataPending_ = false;
  QVariantMap info = metadata_;
  // Stored numbers the file lies about give way to what the demuxer and the decoder found: a length
  // that is no positive number, that runs past the file's last tag, or that is longer than the file's
  // bytes could play at its stated bit rate.
  const bool lastTagKnown = std::isfinite(lastTagSeconds_) && lastTagSeconds_ > 0;
  const double longestAtRate = LongestPlayAtStatedRate(info, fileBytes_);
  const auto plausibleLength = [&](double seconds) {
    return std::isfinite(seconds) && seconds > 0 && seconds <= longestAtRate &&
           !(lastTagKnown && seconds > lastTagSeconds_ + kLastFrameAllowance);
  };
  const double stored = info.value(QStringLiteral("duration")).toDouble();
  if (info.contains(QStringLiteral("duration")) && !plausibleLength(stored)) {
    if (lastTagKnown) {
      info.insert(QStringLiteral("duration"), lastTagSeconds_);
    } else if (facts_.hasDuration && plausibleLength(facts_.duration)) {
      info.insert(QStringLiteral("duration"), facts_.duration);
    } else {
      info.remove(QStringLiteral("duration"));
    }
  }
  if (!videoSize_.isEmpty() && (info.contains(QStringLiteral("width")) || info.contains(QStringLiteral("height")))) {
    const double width = info.value(QStringLiteral("width")).toDouble();
    const double height = info.value(QStringLiteral("height")).toDouble();
    const auto near = [](double storedValue, int decoded) { return std::abs(storedValue - decoded) <= 1; };
    if (!(near(width, videoSize_.width()) && near(height, videoSize_.height()))) {
      info.insert(QStringLiteral("width"), static_cast<double>(videoSize_.width()));
      info.insert(QStringLiteral("height"), static_cast<double>(videoSize_.height()));
    }
  }
  emit metadata(info);
}

QVariantMap MpvStream::fileMetadata()
{
  QVariantMap info = facts_.tags;
  if (facts_.hasDuration) {
    info.insert(QStringLiteral("duration"), facts_.duration);
  }
  if (facts_.width > 0 && facts_.height > 0) {
    info.insert(QStringLiteral("width"), static_cast<double>(facts_.width));
    info.insert(QStringLiteral("height"), static_cast<double>(facts_.height));
  }
  // An FLV file's own metadata has exact numbers and types, which mpv hides or rounds.
  const std::shared_ptr<const QByteArray> memoryFile = memoryLocation_ ? core_->memoryFile() : nullptr;
  QByteArray start;
  if (memoryLocation_) {
    start = memoryFile ? QByteArray::fromRawData(memoryFile->constData(),
                                                  std::min<qsizetype>(memoryFile->size(), kMetadataReadLimit))
                       : QByteArray();
  } else {
    start = ReadPartOfRegularFile(LocalPathOf(location_), kMetadataFirstRead);
  }
  fileBytes_ = memoryLocation_ ? (memoryFile ? memoryFile->size() : -1) : RegularFileSize(LocalPathOf(location_));
  // An FLV's real length: the time of its last tag (the stored one may be anything).
  lastTagSeconds_ = std::nan("");
  if (!start.startsWith("FLV")) {
    return info;
  }
  QByteArray end;
  if (memoryLocation_) {
    end = memoryFile ? memoryFile->right(kTailReadLimit) : QByteArray();
  } else {
    end = ReadPartOfRegularFile(LocalPathOf(location_), kTailReadLimit, true);
  }
  lastTagSeconds_ = media::flv::LastTagSeconds(end).value_or(std::nan(""));
  auto stored = StoredMetadataIn(start);
  if (!stored && !memoryLocation_ && start.size() == kMetadataFirstRead) {
    stored = StoredMetadataIn(ReadPartOfRegularFile(LocalPathOf(location_), kMetadataReadLimit));
  }
  if (stored) {
    info.clear();
    for (const auto& [name, value] : *stored) {
      info.insert(name, value);
    }
  }
  return info;
}

void MpvStream::renderFrame()
{
  if (render_ == nullptr) {
    return;
  }
  const bool newPicture = (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) != 0;
  // Pictures follow the metadata, which waits for mpv's facts about the file and the picture's size.
  // mpv in turn holds back those facts until its picture has been taken: a picture that cannot be shown
  // yet is taken unseen, and drawn again once its size is known.
  if (!open_ || !loaded_ || !factsIn_ || (metadataPending_ && videoSize_.isEmpty())) {
    if (newPicture) {
      renderInto(unseen_);
    }
    return;
  }
  if (!newPicture && hasPicture_ && (targetSize_.isEmpty() || pictureSize_ == targetSize_)) {
    return;
  }
  if (metadataPending_) {
    reportMetadata();
  }
  // mpv draws the picture unturned; a turned picture is drawn at the turned size and turned here.
  const int rotation = facts_.rotation;
  const QSize size = Turned(targetSize_.isEmpty() ? videoSize_ : targetSize_, rotation);
  if (size.isEmpty()) {
    return;
  }
  if (paintStraight_ && rotation == 0 && --picturesBeforeStraight_ <= 0) {
    straightDue_ = true;
    paintStraight_();
    if (!std::exchange(straightDue_, false)) {
      emit frameReady();
      return;
    }
    // Where the screen cannot take pictures straight (a widget over the picture, an odd format), the
    // repaint just made showed the one before: the next tries come a second's pictures later.
    picturesBeforeStraight_ = kPicturesBetweenStraightTries;
  }
  // mpv's "bgr0" is the byte order of the screen's own format, so painting is a copy.
  if (renderInto(spareOfSize(size))) {
    if (rotation == 0) {
      std::swap(frame_, spare_);
    } else {
      frame_ = spare_.transformed(QTransform().rotate(rotation));
    }
    hasPicture_ = true;
    pictureSize_ = frame_.size();
    shownStraight_ = false;
    emit frameReady();
  }
}

QImage& MpvStream::spareOfSize(QSize size)
{
  if (spare_.size() != size || !spare_.isDetached()) {
    spare_ = QImage(size, QImage::Format_RGB32);
  }
  return spare_;
}

QImage MpvStream::latestFrame()
{
  if (shownStraight_ && render_ != nullptr && !pictureSize_.isEmpty()) {
    // mpv draws its current picture again when no new one waits.
    if (renderInto(spareOfSize(pictureSize_))) {
      std::swap(frame_, spare_);
      shownStraight_ = false;
    }
  }
  return frame_;
}

void MpvStream::setStraightPainter(const void* owner, std::function<void()> paintNow)
{
  straightOwner_ = owner;
  paintStraight_ = std::move(paintNow);
}

void MpvStream::dropStraightPainter(const void* owner)
{
  if (owner == straightOwner_) {
    straightOwner_ = nullptr;
    paintStraight_ = nullptr;
  }
}

bool MpvStream::renderStraightInto(QImage& target, const QRect& area)
{
  if (render_ == nullptr || (!hasPicture_ && !straightDue_) || facts_.rotation != 0 || area.isEmpty() ||
      !target.isDetached() || !target.rect().contains(area)) {
    return false;
  }
  // Both formats keep blue, green, red, then alpha in memory; a premultiplied one needs its alpha opaque.
  const char* format = target.format() == QImage::Format_RGB32                   ? "bgr0"
                       : target.format() == QImage::Format_ARGB32_Premultiplied ? "bgra"
                                                                                : nullptr;
  if (format == nullptr) {
    return false;
  }
  const size_t stride = static_cast<size_t>(target.bytesPerLine());
  uchar* const start = target.bits() + static_cast<size_t>(area.top()) * stride + static_cast<size_t>(area.left()) * 4;
  if (!renderInto(start, area.size(), stride, format)) {
    return false;
  }
  straightDue_ = false;
  hasPicture_ = true;
  pictureSize_ = area.size();
  shownStraight_ = true;
  return true;
}

bool MpvStream::renderInto(QImage& image)
{
  return renderInto(image.bits(), image.size(), static_cast<size_t>(image.bytesPerLine()), "bgr0");
}

bool MpvStream::renderInto(uchar* pixels, QSize size, size_t stride, const char* pixelFormat)
{
  int dimensions[2] = {size.width(), size.height()};
  int blockForTargetTime = 0;
  mpv_render_param parameters[] = {
      {MPV_RENDER_PARAM_SW_SIZE, dimensions},
      {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>(pixelFormat)},  // only read
      {MPV_RENDER_PARAM_SW_STRIDE, &stride},
      {MPV_RENDER_PARAM_SW_POINTER, pixels},
      {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  return mpv_render_context_render(render_, parameters) >= 0;
}

}  // namespace engine
