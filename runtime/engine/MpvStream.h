#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>

struct mpv_event;
struct mpv_handle;
struct mpv_render_context;
struct mpv_event_property;

namespace engine {

class EnginePool;
class MpvCore;

// One media stream played by libmpv: its picture rendered in software for the GUI thread, its status
// reported as the stream status codes of the movie's NetStream. mpv calls back from its own threads;
// those calls only post to this object, which does all its work on the GUI thread.
//
// The GUI thread never waits for mpv: commands and settings are sent asynchronously, and the values
// read here (position, pause, the file's facts) are the ones mpv last reported. mpv in turn waits for
// the GUI thread to render each picture, so a call that waited for mpv could stall both.
class MpvStream : public QObject {
  Q_OBJECT
 public:
  // A stream on an mpv core of its own.
  explicit MpvStream(QObject* parent = nullptr);
  // A stream on a core of the pool, given back when the stream ends.
  explicit MpvStream(EnginePool& pool, QObject* parent = nullptr);
  ~MpvStream() override;
  MpvStream(const MpvStream&) = delete;
  MpvStream& operator=(const MpvStream&) = delete;

  // False when libmpv could not be set up; every operation then does nothing.
  bool isValid() const { return handle_ != nullptr; }

  // Opens a local path or an http, https or rtmp address and plays it from its start. Any other
  // scheme is refused with "NetStream.Play.StreamNotFound".
  void play(const QString& location);
  // Plays a file held in memory (a resource the host served), named for the messages only.
  void playData(const QByteArray& bytes, const QString& name);
  void pause();
  void resume();
  // Exact seek; "NetStream.Seek.Notify" follows when the picture at that time is ready.
  void seek(double seconds);
  void close();

  bool isPaused() const { return paused_; }
  // Current position in seconds; 0 with nothing open.
  double time() const;
  // Sound volume 0 to 1.
  void setVolume(double volume);
  double volume() const { return volume_; }

  // Playback speed (0.25 to 4 times); the sound keeps its pitch.
  void setSpeed(double speed);
  // The frames per second the file states; 0 when unknown.
  double frameRate() const;
  // Writes the picture shown now, at the video's own size, to a PNG file; false when mpv could not.
  bool saveFrame(const QString& path) const;

  // Pictures are rendered at this size; an empty size renders at the video's own size.
  void setTargetSize(QSize size);
  // The size the pictures are shown at: pixel aspect and rotation applied; empty before it is known.
  QSize videoSize() const { return videoSize_; }
  // Whether a picture of the open file has been rendered, or waits to be drawn straight on the screen.
  bool hasPicture() const { return hasPicture_ || straightDue_; }
  // The size the latest picture was rendered at.
  QSize pictureSize() const { return pictureSize_; }
  // The latest picture, or a null image before the first one. A picture that went straight to the
  // screen is rendered again for it.
  QImage latestFrame();

  // Lets pictures go straight into the screen's pixels, with no copy between: at each new picture
  // `paintNow` is called, which is to repaint the picture's place at once and have renderStraightInto()
  // draw it there. A picture it does not take goes to latestFrame() as without it. One owner at a time.
  void setStraightPainter(const void* owner, std::function<void()> paintNow);
  void dropStraightPainter(const void* owner);
  const void* straightPainter() const { return straightOwner_; }
  // Draws the current picture into `area` of `target` (RGB32 or premultiplied ARGB32, not shared); false
  // when there is none yet.
  bool renderStraightInto(QImage& target, const QRect& area);
  // Whether the latest picture went straight to the screen rather than into latestFrame().
  bool shownStraight() const { return shownStraight_; }

 signals:
  // A status code ("NetStream.Play.Start", ...) with its level ("status" or "error").
  void status(const QString& code, const QString& level);
  // The file's metadata: duration, width and height and every other name the file carries.
  void metadata(const QVariantMap& info);
  // A new picture is in latestFrame(), or has been drawn straight on the screen (see shownStraight()).
  void frameReady();
  // The demuxer's cache changed: bytes of the stream arrived or were used.
  void dataArrived();

 private:
  // What mpv knows of a file once it has loaded it, asked for without waiting.
  struct LoadedFacts {
    QVariantMap tags;
    double duration = 0;
    bool hasDuration = false;
    int width = 0;
    int height = 0;
    int rotation = 0;  // degrees clockwise
    bool hasVideo = false;
  };

  void attach();
  // Starts hearing the core's events and pictures: at once, or, on a core with a load begun for this
  // stream, when the stream decides what to play.
  void listenToCore();
  // The file the core began loading before this stream existed, when it is the one asked for.
  bool takeOverPreload(const QString& location);
  void load(const QString& location, bool fromMemory);
  // Forgets everything of the file played before and plays on (not paused).
  void startOver(const QString& location, bool fromMemory);
  void drainEvents();
  void handleEvent(const mpv_event& event);
  void handlePropertyChange(uint64_t id, const mpv_event_property& property);
  void handlePropertyReply(uint64_t tag, const mpv_event_property& property);
  void askForLoadedFacts();
  void takeLoadedFacts();
  void setOutputSize(QSize size);
  // Sends the metadata of the file, with the stored numbers that contradict the picture mended.
  void reportMetadata();
  QVariantMap fileMetadata();
  void renderFrame();
  bool renderInto(QImage& image);
  // The picture no one holds any more, to be drawn over: a new one per picture would cost fresh pages of
  // memory each time.
  QImage& spareOfSize(QSize size);
  bool renderInto(uchar* pixels, QSize size, size_t stride, const char* pixelFormat);
  void setPause(bool paused);
  // Whether the events mpv reports now are about the file this stream asked for last.
  bool playingOwnFile() const { return open_ && expectedEntry_ >= 0 && currentEntry_ == expectedEntry_; }

  std::unique_ptr<MpvCore> core_;
  QPointer<EnginePool> pool_;
  ::mpv_handle* handle_ = nullptr;
  ::mpv_render_context* render_ = nullptr;
  bool listening_ = false;

  QString location_;
  bool memoryLocation_ = false;
  // mpv's playlist entry of the file asked for last, and of the file mpv is busy with (-1: none known).
  int64_t loadTag_ = 0;
  int64_t expectedEntry_ = -1;
  int64_t currentEntry_ = -1;
  uint64_t factsTag_ = 0;
  int factsAwaited_ = 0;
  uint64_t restartSizeTag_ = 0;
  uint64_t endTag_ = 0;
  uint64_t pauseTag_ = 0;  // the last pause setting not yet done by mpv
  // The last seek asked for, until mpv has taken it: a restart before then ends an earlier seek only.
  uint64_t seekTag_ = 0;

  LoadedFacts facts_;
  QSize targetSize_;
  // The size the pictures are shown at, rotation included; mpv puts them out at outputSize_, unturned.
  QSize videoSize_;
  QSize outputSize_;
  QVariantMap metadata_;
  double lastTagSeconds_ = 0;  // an FLV file's length by its last tag; not a number when unknown
  qint64 fileBytes_ = -1;      // the size of a local or in-memory file; -1 when unknown
  double position_ = 0;
  double volume_ = 1;
  bool paused_ = false;
  bool metadataPending_ = false;
  QImage frame_;
  QImage spare_;  // the picture before frame_, drawn over by the next one
  bool hasPicture_ = false;
  QSize pictureSize_;
  const void* straightOwner_ = nullptr;
  std::function<void()> paintStraight_;
  bool straightDue_ = false;    // a new picture waits for renderStraightInto()
  bool shownStraight_ = false;  // the latest picture is on the screen only: frame_ is behind it
  static constexpr int kPicturesBetweenStraightTries = 25;
  int picturesBeforeStraight_ = 0;
  QImage unseen_ = QImage(16, 16, QImage::Format_RGB32);  // where pictures not to be shown yet are taken
  bool open_ = false;
  bool loaded_ = false;   // the file is open
  bool factsIn_ = false;  // and mpv's facts about it have arrived: pictures may follow
  bool restarted_ = false;
  bool started_ = false;
  bool seeking_ = false;
  bool atEnd_ = false;
  bool buffering_ = false;
};

}  // namespace engine
