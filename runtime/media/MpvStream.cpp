/*
 * Plays a file, an address or an in-memory byte array through libmpv and turns what happens into
 * NetStream status codes, metadata and software-drawn frames. mpv's wakeup and render-update
 * callbacks only queue calls to drainEvents and renderFrame on this object's thread, so the state
 * flags (open_, loaded_, started_, seeking_, atEnd_, buffering_, metadataPending_) change on that
 * one thread; the memory-stream callbacks run on an mpv thread and meet the GUI thread only at
 * memoryFile_, under memoryMutex_. play or playData resets the flags in load and issues loadfile;
 * the file-loaded event then reports Play.Start and metadata, and playback restarts report
 * Buffer.Full and Seek.Notify. Metadata prefers an FLV file's own onMetaData, with duration and
 * size corrected by what mpv found.
 */
#include "runtime/media/MpvStream.h"

#include "runtime/media/FlvFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTransform>
#include <QUrl>

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <clocale>
#include <cmath>
#include <cstring>
#include <cstdlib>

namespace media {

namespace {

// Reply ids given to mpv_observe_property; handleEvent tells property changes apart by these
// values.
enum ObservedProperty : uint64_t { EofReached = 1, PausedForCache = 2, VideoParams = 3, CacheState = 4 };

const QString kStatus = QStringLiteral("status");
const QString kError = QStringLiteral("error");

// Plain paths, one-letter schemes such as C:, file, http, https and rtmp pass; any other scheme
// makes play report StreamNotFound. The memory scheme is not among them, so only playData can
// reach the in-memory bytes.
bool IsAllowedLocation(const QString& location)
{
  const QUrl url(location);
  const QString scheme = url.scheme().toLower();
  // A one-letter scheme is a path on a drive, not an address.
  return url.scheme().isEmpty() || scheme.size() == 1 || scheme == QLatin1String("file") ||
         scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("rtmp");
}

// A file URL becomes its local path and a location without a scheme is taken as a path; everything
// else, network schemes and drive letters alike, gives an empty string, so no file bytes are read
// for it.
QString LocalPathOf(const QString& location)
{
  const QUrl url(location);
  if (url.scheme() == QLatin1String("file")) {
    return url.toLocalFile();
  }
  return url.scheme().isEmpty() ? location : QString();
}

// Integers come back as doubles, the one number type this class reports; node formats not handled
// here give an invalid QVariant.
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
  // When dw or dh is missing, w or h stands in; a zero or missing side gives an empty size, which
  // callers take as not known yet.
  const int width = params.value(QStringLiteral("dw"), params.value(QStringLiteral("w"))).toInt();
  const int height = params.value(QStringLiteral("dh"), params.value(QStringLiteral("h"))).toInt();
  return width > 0 && height > 0 ? QSize(width, height) : QSize();
}

QSize Turned(QSize size, int rotation)
{
  // A quarter or three-quarter turn swaps the sides: 1280×720 turned by 90 becomes 720×1280.
  return rotation % 180 != 0 ? size.transposed() : size;
}

// The file's own metadata is looked for in this many bytes from its start.
constexpr qint64 kMetadataReadLimit = 4 << 20;

// The last bytes of a regular file are looked at for its last tag (a tag is at most 16 MiB; video tags
// of ordinary files are far smaller).
constexpr qint64 kTailReadLimit = 1 << 20;

// The first (or last) bytes of a regular file; nothing for anything else. A FIFO, a device or a socket
// would block the opening thread or take bytes the player needs.
QByteArray ReadPartOfRegularFile(const QString& path, bool fromEnd = false)
{
  if (path.isEmpty()) {
    return {};
  }
  const QByteArray name = QFile::encodeName(path);
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the file-type test after it
  // decides whether anything is read at all.
  const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    return {};
  }
  struct stat facts {};
  QByteArray bytes;
  if (::fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode)) {
    // At most 4 MiB from the start or 1 MiB from the end; a 300 KiB file is read whole either way.
    const qint64 wanted = std::min<qint64>(facts.st_size, fromEnd ? kTailReadLimit : kMetadataReadLimit);
    if (fromEnd && ::lseek(descriptor, facts.st_size - wanted, SEEK_SET) < 0) {
      ::close(descriptor);
      return {};
    }
    bytes.resize(static_cast<qsizetype>(wanted));
    qsizetype filled = 0;
    // Short reads are retried; an error or the file's end stops the loop, and the buffer is cut to
    // what arrived.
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

}  // namespace

// Looks for a sound server (PULSE_SERVER set, or a pulse or pipewire socket in the runtime
// directory) or a playback device node under /dev/snd; with none of them mpv gets only the null
// output.
bool MpvStream::SoundDeviceAvailable()
{
  const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const bool soundServer = qEnvironmentVariableIsSet("PULSE_SERVER") ||
                           (!runtimeDir.isEmpty() && (QFileInfo::exists(runtimeDir + QStringLiteral("/pulse/native")) ||
                                                      QFileInfo::exists(runtimeDir + QStringLiteral("/pipewire-0"))));
  const bool soundCards = !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*")}, QDir::System).isEmpty();
  return soundServer || soundCards;
}

MpvStream::MpvStream(QObject* parent) : QObject(parent)
{
  // mpv reads numbers in the C locale; the application may have set another one.
  std::setlocale(LC_NUMERIC, "C");
  // When creation fails handle_ stays null and the object has no player at all.
  handle_ = mpv_create();
  if (handle_ == nullptr) {
    return;
  }
  // Set before mpv_initialize, which applies them: user config, scripts, key bindings, the
  // on-screen controller and terminal output are off, keep-open keeps the file open at its end so
  // eof-reached can be watched, idle keeps the player alive between files, and the lavf protocol
  // whitelist limits what the demuxer may open, nested protocols included.
  const std::pair<const char*, const char*> options[] = {
      {"config", "no"},
      {"load-scripts", "no"},
      {"input-default-bindings", "no"},
      {"input-vo-keyboard", "no"},
      {"osc", "no"},
      {"ytdl", "no"},
      {"terminal", "no"},
      {"msg-level", "all=no"},
      {"vo", "libmpv"},
      {"hwdec", "no"},
      {"keep-open", "yes"},
      // The software renderer cannot turn pictures: they are turned here (see renderFrame).
      {"video-rotate", "no"},
      {"idle", "yes"},
      {"audio-fallback-to-null", "yes"},
      {"ao", SoundDeviceAvailable() ? "pulse,alsa,null" : "null"},
      {"cache-pause-initial", "yes"},
      {"cache-pause-wait", "2"},
      {"demuxer-lavf-o", "protocol_whitelist=[file,http,https,tcp,tls,rtmp,crypto,data]"},
  };
  for (const auto& [name, value] : options) {
    mpv_set_option_string(handle_, name, value);
  }
  if (mpv_initialize(handle_) < 0) {
    // After a failed initialize the handle is destroyed and cleared, and the constructor stops
    // before any callback is registered.
    mpv_terminate_destroy(handle_);
    handle_ = nullptr;
    return;
  }
  // Registers the read-only stream scheme that playData's locations use; mpv calls OpenMemoryFile
  // each time it opens such a location.
  mpv_stream_cb_add_ro(handle_, "kavomemory", this, &MpvStream::OpenMemoryFile);
  mpv_observe_property(handle_, EofReached, "eof-reached", MPV_FORMAT_FLAG);
  mpv_observe_property(handle_, PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
  mpv_observe_property(handle_, VideoParams, "video-out-params", MPV_FORMAT_NODE);
  // Observed with no format: only the notice of a change matters, and it becomes dataArrived.
  mpv_observe_property(handle_, CacheState, "demuxer-cache-state", MPV_FORMAT_NONE);
  mpv_set_wakeup_callback(
      handle_,
      [](void* self) {
        // Runs on an mpv thread; it only queues drainEvents onto this object's thread, where the
        // events are read.
        QMetaObject::invokeMethod(static_cast<MpvStream*>(self), &MpvStream::drainEvents, Qt::QueuedConnection);
      },
      this);

  // The software render API draws into memory the caller owns; renderFrame hands it a QImage's
  // bits each time.
  mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                   {MPV_RENDER_PARAM_INVALID, nullptr}};
  // Without a render context, files still play and report status, while renderFrame returns at
  // once.
  if (mpv_render_context_create(&render_, handle_, parameters) < 0) {
    render_ = nullptr;
    return;
  }
  mpv_render_context_set_update_callback(
      render_,
      [](void* self) {
        QMetaObject::invokeMethod(static_cast<MpvStream*>(self), &MpvStream::renderFrame, Qt::QueuedConnection);
      },
      this);
}

// Both callbacks are cleared first so mpv posts no new call to this object while shutting down;
// the render context is then freed before the core handle it was made from.
MpvStream::~MpvStream()
{
  if (render_ != nullptr) {
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
  }
  if (handle_ != nullptr) {
    mpv_set_wakeup_callback(handle_, nullptr, nullptr);
  }
  if (render_ != nullptr) {
    mpv_render_context_free(render_);
  }
  if (handle_ != nullptr) {
    mpv_terminate_destroy(handle_);
  }
}

// An empty or refused location closes what plays and reports StreamNotFound without asking mpv.
// The memory file is dropped before a real location loads, so a later opening of the memory scheme
// fails in OpenMemoryFile.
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
  {
    const std::lock_guard<std::mutex> lock(memoryMutex_);
    memoryFile_.reset();
  }
  load(location, false);
}

// Resets every per-file flag before loadfile so the new file's events start from a clean state,
// and unpauses so a stream paused before starts playing. mpv_command_async returns without
// waiting; what follows arrives later as events.
void MpvStream::load(const QString& location, bool fromMemory)
{
  location_ = location;
  memoryLocation_ = fromMemory;
  open_ = true;
  loaded_ = false;
  started_ = false;
  seeking_ = false;
  atEnd_ = false;
  buffering_ = false;
  videoSize_ = {};
  outputSize_ = {};
  rotation_ = 0;
  frame_ = {};
  metadataPending_ = false;
  metadata_.clear();
  setFlag("pause", false);
  const QByteArray target = location.toUtf8();
  const char* command[] = {"loadfile", target.constData(), "replace", nullptr};
  mpv_command_async(handle_, 0, command);
}

// One opening of the memory file by mpv: its own read position over the shared, unchanging bytes.
struct MpvStream::MemoryFile {
  // Held by memoryFile_ and by each opening, so replacing memoryFile_ on the GUI thread keeps an
  // opening's bytes alive until mpv closes it.
  std::shared_ptr<const QByteArray> bytes;
  int64_t position = 0;
};

int MpvStream::OpenMemoryFile(void* stream, char* /*uri*/, mpv_stream_cb_info* info)
{
  // Called on an mpv thread, while the GUI thread may be replacing the file.
  auto* self = static_cast<MpvStream*>(stream);
  std::shared_ptr<const QByteArray> bytes;
  {
    const std::lock_guard<std::mutex> lock(self->memoryMutex_);
    // Only the pointer copy happens under the lock; the reads after it use this opening's own
    // reference.
    bytes = self->memoryFile_;
  }
  if (!bytes) {
    return MPV_ERROR_LOADING_FAILED;
  }
  // Freed by close_fn when mpv closes the stream.
  info->cookie = new MemoryFile{bytes, 0};
  info->read_fn = [](void* cookie, char* buffer, uint64_t wanted) -> int64_t {
    auto* file = static_cast<MemoryFile*>(cookie);
    const int64_t available = file->bytes->size() - file->position;
    // At the end this returns 0, which mpv takes as the end of the stream; with 10 bytes left and
    // 4096 wanted, 10 are copied.
    const int64_t count = std::min<int64_t>(available, static_cast<int64_t>(wanted));
    std::memcpy(buffer, file->bytes->constData() + file->position, static_cast<size_t>(count));
    file->position += count;
    return count;
  };
  info->seek_fn = [](void* cookie, int64_t offset) -> int64_t {
    auto* file = static_cast<MemoryFile*>(cookie);
    // Seeking exactly to the size is allowed, leaving the next read empty.
    if (offset < 0 || offset > file->bytes->size()) {
      return MPV_ERROR_GENERIC;
    }
    file->position = offset;
    return offset;
  };
  info->size_fn = [](void* cookie) -> int64_t { return static_cast<MemoryFile*>(cookie)->bytes->size(); };
  info->close_fn = [](void* cookie) { delete static_cast<MemoryFile*>(cookie); };
  return 0;
}

void MpvStream::playData(const QByteArray& bytes, const QString& name)
{
  if (!isValid()) {
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(memoryMutex_);
    memoryFile_ = std::make_shared<const QByteArray>(bytes);
  }
  load(QStringLiteral("kavomemory://") + QString::fromLatin1(QUrl::toPercentEncoding(name)), true);
}

void MpvStream::setFlag(const char* name, bool value)
{
  int flag = value ? 1 : 0;
  mpv_set_property(handle_, name, MPV_FORMAT_FLAG, &flag);
}

void MpvStream::pause()
{
  if (isValid() && open_) {
    setFlag("pause", true);
  }
}

void MpvStream::resume()
{
  if (!isValid() || !open_) {
    return;
  }
  // atEnd_ is set by the eof-reached change; seek clears it and asks for an exact seek to 0 before
  // the unpause.
  if (atEnd_) {
    // Played to its end: play again from the start, as a stream that was stopped does.
    seek(0);
  }
  setFlag("pause", false);
}

bool MpvStream::isPaused() const
{
  int flag = 0;
  // Asks mpv each time; no pause state is kept here.
  return isValid() && mpv_get_property(handle_, "pause", MPV_FORMAT_FLAG, &flag) >= 0 && flag != 0;
}

void MpvStream::seek(double seconds)
{
  if (!isValid() || !open_) {
    return;
  }
  // seeking_ makes the next playback restart report Seek.Notify; negative times become 0 and the
  // time goes with three decimals, so 12.3456 is sent as "12.346".
  seeking_ = true;
  atEnd_ = false;
  const QByteArray position = QByteArray::number(qMax(0.0, seconds), 'f', 3);
  const char* command[] = {"seek", position.constData(), "absolute+exact", nullptr};
  mpv_command_async(handle_, 0, command);
}

void MpvStream::close()
{
  // open_ goes false at once, so events still coming from the stopped file are ignored by
  // handleEvent.
  if (!isValid() || !open_) {
    return;
  }
  open_ = false;
  const char* command[] = {"stop", nullptr};
  mpv_command_async(handle_, 0, command);
}

double MpvStream::time() const
{
  double seconds = 0;
  // Gives 0 when closed or while mpv has no position yet.
  if (!isValid() || !open_ || mpv_get_property(handle_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) {
    return 0;
  }
  return seconds;
}

void MpvStream::setVolume(double volume)
{
  if (!isValid()) {
    return;
  }
  // Clamped to 0–1 and scaled to mpv's 0–100: 0.35 becomes 35.
  double level = qBound(0.0, volume, 1.0) * 100.0;
  mpv_set_property(handle_, "volume", MPV_FORMAT_DOUBLE, &level);
}

double MpvStream::volume() const
{
  // Reports 1.0 when the player is missing or the property cannot be read.
  double level = 100;
  if (isValid()) {
    mpv_get_property(handle_, "volume", MPV_FORMAT_DOUBLE, &level);
  }
  return level / 100.0;
}

void MpvStream::setTargetSize(QSize size)
{
  // An unchanged size returns early, so repeated paints at one size queue no renders.
  if (size == targetSize_) {
    return;
  }
  targetSize_ = size;
  // Asked from inside a paint: the picture at the new size follows from the event loop.
  QMetaObject::invokeMethod(this, &MpvStream::renderFrame, Qt::QueuedConnection);
}

// Takes events with a zero timeout until mpv reports none, since one wakeup may stand for several
// events; a wakeup with nothing left returns at once.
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
  case MPV_EVENT_FILE_LOADED:
    // Events after close are dropped because open_ is false then.
    if (open_) {
      loaded_ = true;
      reportLoaded();
      renderFrame();
    }
    break;
  case MPV_EVENT_PLAYBACK_RESTART:
    if (!open_) {
      break;
    }
    if (seeking_) {
      seeking_ = false;
      emit status(QStringLiteral("NetStream.Seek.Notify"), kStatus);
    }
    if (metadataPending_) {
      // The first picture is ready, so is its size (or there is none: the file's numbers are all there is).
      refreshVideoSize();
      reportMetadata();
      renderFrame();
    }
    // Buffer.Full goes out at the first restart and at each restart outside a cache wait; during a
    // cache wait, the paused-for-cache change reports Full instead once it ends.
    if (!started_ || !buffering_) {
      started_ = true;
      emit status(QStringLiteral("NetStream.Buffer.Full"), kStatus);
    }
    break;
  case MPV_EVENT_END_FILE: {
    const auto* end = static_cast<const mpv_event_end_file*>(event.data);
    // Only an end with an error reason counts as not found; stops from a replace, close or the end
    // of playback report nothing here.
    if (open_ && end->reason == MPV_END_FILE_REASON_ERROR) {
      open_ = false;
      emit status(QStringLiteral("NetStream.Play.StreamNotFound"), kError);
    }
    break;
  }
  case MPV_EVENT_PROPERTY_CHANGE: {
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    if (!open_) {
      break;
    }
    // Any change of the cache state, whatever its content, tells listeners that data came in.
    if (event.reply_userdata == CacheState) {
      emit dataArrived();
    } else if (event.reply_userdata == EofReached && property->format == MPV_FORMAT_FLAG) {
      const bool reached = *static_cast<int*>(property->data) != 0;
      // started_ keeps an end flag seen before the first restart from reporting a stop, and atEnd_
      // limits the three statuses to one burst per end, until seek or load clears it.
      if (reached && !atEnd_ && started_) {
        atEnd_ = true;
        emit status(QStringLiteral("NetStream.Buffer.Flush"), kStatus);
        emit status(QStringLiteral("NetStream.Play.Stop"), kStatus);
        emit status(QStringLiteral("NetStream.Buffer.Empty"), kStatus);
      }
    } else if (event.reply_userdata == PausedForCache && property->format == MPV_FORMAT_FLAG) {
      const bool waiting = *static_cast<int*>(property->data) != 0;
      // Only changes after playback started report; a cache wait during the first load is covered
      // by the first Buffer.Full.
      if (waiting != buffering_ && started_) {
        buffering_ = waiting;
        emit status(waiting ? QStringLiteral("NetStream.Buffer.Empty") : QStringLiteral("NetStream.Buffer.Full"),
                    kStatus);
      }
    } else if (event.reply_userdata == VideoParams && property->format == MPV_FORMAT_NODE) {
      // Metadata waiting for a picture size goes out as soon as the output parameters give one.
      outputSize_ = OutputSize(ToVariant(*static_cast<mpv_node*>(property->data)).toMap());
      videoSize_ = Turned(outputSize_, rotation_);
      if (metadataPending_ && !videoSize_.isEmpty()) {
        reportMetadata();
      }
    }
    break;
  }
  default:
    break;
  }
}

// Rotation is read before the size, since videoSize_ is the output size turned by it.
// metadataPending_ is set before the test so the report runs once: now for a file without video or
// with a known size, otherwise later from the first size change, frame or restart.
void MpvStream::reportLoaded()
{
  emit status(QStringLiteral("NetStream.Play.Start"), kStatus);
  rotation_ = readRotation();
  refreshVideoSize();
  metadata_ = readMetadata();
  // The picture's size is known once mpv has set up its output; a file without a picture need not wait.
  char* videoTrack = mpv_get_property_string(handle_, "vid");
  const bool hasVideo = videoTrack != nullptr && std::strcmp(videoTrack, "no") != 0;
  mpv_free(videoTrack);
  metadataPending_ = true;
  if (!hasVideo || !videoSize_.isEmpty()) {
    reportMetadata();
  }
}

// Only keys already present are corrected. A duration that is not a positive finite number takes
// the last tag's time, else mpv's duration, else is removed: a stored 0 in an FLV whose last tag
// is at 90500 ms becomes 90.5. A width or height more than one pixel off the decoded, turned size
// replaces both.
void MpvStream::reportMetadata()
{
  metadataPending_ = false;
  QVariantMap info = metadata_;
  // Stored numbers the file lies about give way to what the demuxer and the decoder found.
  double demuxed = 0;
  const double stored = info.value(QStringLiteral("duration")).toDouble();
  if (info.contains(QStringLiteral("duration")) && !(std::isfinite(stored) && stored > 0)) {
    if (std::isfinite(lastTagSeconds_) && lastTagSeconds_ > 0) {
      info.insert(QStringLiteral("duration"), lastTagSeconds_);
    } else if (mpv_get_property(handle_, "duration", MPV_FORMAT_DOUBLE, &demuxed) >= 0 && std::isfinite(demuxed) &&
               demuxed > 0) {
      info.insert(QStringLiteral("duration"), demuxed);
    } else {
      info.remove(QStringLiteral("duration"));
    }
  }
  if (!videoSize_.isEmpty() && (info.contains(QStringLiteral("width")) || info.contains(QStringLiteral("height")))) {
    const double width = info.value(QStringLiteral("width")).toDouble();
    const double height = info.value(QStringLiteral("height")).toDouble();
    // A one-pixel tolerance keeps stored sizes that differ only by rounding, such as 853 against
    // 854.
    const auto near = [](double storedValue, int decoded) { return std::abs(storedValue - decoded) <= 1; };
    if (!(near(width, videoSize_.width()) && near(height, videoSize_.height()))) {
      info.insert(QStringLiteral("width"), static_cast<double>(videoSize_.width()));
      info.insert(QStringLiteral("height"), static_cast<double>(videoSize_.height()));
    }
  }
  emit metadata(info);
}

// Takes the selected video track's demux-rotation brought into 0–359, so −90 becomes 270; if more
// than one track is selected, the last one wins. Angles that are not quarter turns give 0.
int MpvStream::readRotation()
{
  // Degrees clockwise that the file asks its picture to be turned by when shown.
  mpv_node tracks;
  if (mpv_get_property(handle_, "track-list", MPV_FORMAT_NODE, &tracks) < 0) {
    return 0;
  }
  int rotation = 0;
  for (const QVariant& track : ToVariant(tracks).toList()) {
    const QVariantMap facts = track.toMap();
    if (facts.value(QStringLiteral("type")) == QStringLiteral("video") && facts.value(QStringLiteral("selected")).toBool()) {
      rotation = ((facts.value(QStringLiteral("demux-rotation")).toInt() % 360) + 360) % 360;
    }
  }
  mpv_free_node_contents(&tracks);
  return rotation % 90 == 0 ? rotation : 0;
}

// Both sizes stay as they were while the output parameters cannot be read.
void MpvStream::refreshVideoSize()
{
  mpv_node params;
  if (mpv_get_property(handle_, "video-out-params", MPV_FORMAT_NODE, &params) >= 0) {
    outputSize_ = OutputSize(ToVariant(params).toMap());
    videoSize_ = Turned(outputSize_, rotation_);
    mpv_free_node_contents(&params);
  }
}

// Gathers mpv's tags, duration and size first; an FLV onMetaData found in the file's start
// replaces all of them, keeping the file's own names and types. For a start that looks like FLV it
// also sets lastTagSeconds_ for reportMetadata, NaN when the tail holds no whole tag.
QVariantMap MpvStream::readMetadata()
{
  QVariantMap info;
  mpv_node tags;
  if (mpv_get_property(handle_, "metadata", MPV_FORMAT_NODE, &tags) >= 0) {
    info = ToVariant(tags).toMap();
    mpv_free_node_contents(&tags);
  }
  double duration = 0;
  if (mpv_get_property(handle_, "duration", MPV_FORMAT_DOUBLE, &duration) >= 0) {
    info.insert(QStringLiteral("duration"), duration);
  }
  int64_t width = 0;
  int64_t height = 0;
  if (mpv_get_property(handle_, "width", MPV_FORMAT_INT64, &width) >= 0 &&
      mpv_get_property(handle_, "height", MPV_FORMAT_INT64, &height) >= 0) {
    info.insert(QStringLiteral("width"), static_cast<double>(width));
    info.insert(QStringLiteral("height"), static_cast<double>(height));
  }
  // An FLV file's own metadata has exact numbers and types, which mpv hides or rounds.
  QByteArray start;
  if (memoryLocation_) {
    const std::lock_guard<std::mutex> lock(memoryMutex_);
    start = memoryFile_ ? memoryFile_->left(kMetadataReadLimit) : QByteArray();
  } else {
    start = ReadPartOfRegularFile(LocalPathOf(location_));
  }
  // An FLV's real length: the time of its last tag (the stored one may be anything).
  lastTagSeconds_ = std::nan("");
  // Only the signature letters are tested here; flv::ReadMetadata checks the full header.
  if (start.startsWith("FLV")) {
    QByteArray end;
    if (memoryLocation_) {
      const std::lock_guard<std::mutex> lock(memoryMutex_);
      end = memoryFile_ ? memoryFile_->right(kTailReadLimit) : QByteArray();
    } else {
      end = ReadPartOfRegularFile(LocalPathOf(location_), true);
    }
    lastTagSeconds_ = flv::LastTagSeconds(end).value_or(std::nan(""));
  }
  QBuffer head(&start);
  if (!start.isEmpty() && head.open(QIODevice::ReadOnly)) {
    if (const auto stored = flv::ReadMetadata(head)) {
      // mpv's keys are dropped so the result is the file's own list alone.
      info.clear();
      for (const auto& [name, value] : *stored) {
        info.insert(name, value);
      }
    }
  }
  return info;
}

// Returns early when mpv has no new frame and the held frame already fits the target, so a queued
// call after a resize still redraws the last picture. Before the first drawn frame the pending
// metadata goes out; the picture is drawn unturned at the turned-back size and then turned
// upright.
void MpvStream::renderFrame()
{
  if (render_ == nullptr) {
    return;
  }
  if ((mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) == 0 && !frame_.isNull() &&
      (targetSize_.isEmpty() || frame_.size() == targetSize_)) {
    return;
  }
  if (metadataPending_ && open_ && loaded_) {
    // A picture is ready, so is its size: the metadata goes out before the first picture. Until the size
    // is known, no picture is shown; the playback restart reports the metadata and draws it at the latest.
    refreshVideoSize();
    if (videoSize_.isEmpty()) {
      return;
    }
    reportMetadata();
  }
  // mpv draws the picture unturned; a turned picture is drawn at the turned size and turned here.
  const QSize size = Turned(targetSize_.isEmpty() ? videoSize_ : targetSize_, rotation_);
  if (size.isEmpty() || !open_ || !loaded_) {
    return;
  }
  QImage image(size, QImage::Format_RGBX8888);
  int dimensions[2] = {size.width(), size.height()};
  size_t stride = static_cast<size_t>(image.bytesPerLine());
  // Zero lets the render call return without waiting for the frame's display time.
  int blockForTargetTime = 0;
  // Four bytes per pixel with the fourth unused, the byte order of Format_RGBX8888.
  char format[] = "rgb0";
  mpv_render_param parameters[] = {
      {MPV_RENDER_PARAM_SW_SIZE, dimensions},
      {MPV_RENDER_PARAM_SW_FORMAT, format},
      {MPV_RENDER_PARAM_SW_STRIDE, &stride},
      {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
      {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  if (mpv_render_context_render(render_, parameters) >= 0) {
    // With y pointing down, a positive QTransform angle turns clockwise on screen, the direction
    // readRotation's degrees are given in.
    frame_ = rotation_ == 0 ? image : image.transformed(QTransform().rotate(rotation_));
    emit frameReady();
  }
}

}  // namespace media
