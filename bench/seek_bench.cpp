// Times exact seeks of our media engine in one process, the way bench/seek_timer.lua times mpv's: from the
// seek command to the picture of the new position ("NetStream.Seek.Notify", sent on mpv's playback
// restart, which follows the sought picture), each seek starting from the same place (1 s) and
// woken by every signal of the stream. The paused seeks are paused before the return to 1 s: a pause
// sent just before the seek may reach mpv while the playback it has just restarted still runs.
// Prints one line:
//   keyframe_playing=S midgop_playing=S keyframe_paused=S midgop_paused=S frames=N,N,N,N
//   seek_bench <file> <keyframe seconds> <mid-GOP seconds>
#include "runtime/engine/MpvStream.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLimitMs = 20000;

class StreamWatch {
 public:
  explicit StreamWatch(engine::MpvStream& stream) : stream_(stream)
  {
    QObject::connect(&stream, &engine::MpvStream::status, [this](const QString& code) {
      codes_ << code;
      loop_.quit();
    });
    QObject::connect(&stream, &engine::MpvStream::frameReady, [this] {
      ++frames_;
      loop_.quit();
    });
  }

  // Runs the stream's events until `code` was reported (and, with `needPicture`, a picture drawn).
  bool waitFor(const QString& code, bool needPicture = false)
  {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop_, &QEventLoop::quit);
    guard.start(kLimitMs);
    while (!(codes_.contains(code) && (!needPicture || frames_ > 0)) && guard.isActive()) {
      loop_.exec();
    }
    return codes_.contains(code);
  }

  // Seconds from seek() to the sought picture, and the pictures drawn meanwhile.
  double timeSeek(double position, int& framesDrawn)
  {
    codes_.clear();
    const int before = frames_;
    QElapsedTimer clock;
    clock.start();
    stream_.seek(position);
    if (!waitFor(QStringLiteral("NetStream.Seek.Notify"))) {
      std::fprintf(stderr, "seek_bench: no seek notice for %.2f s\n", position);
      std::exit(1);
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    framesDrawn = frames_ - before;
    return seconds;
  }

  void returnToStart()
  {
    codes_.clear();
    stream_.seek(1.0);
    waitFor(QStringLiteral("NetStream.Seek.Notify"));
  }

 private:
  engine::MpvStream& stream_;
  QEventLoop loop_;
  QStringList codes_;
  int frames_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: seek_bench <file> <keyframe seconds> <mid-GOP seconds>\n");
    return 2;
  }
  const double keyframe = std::atof(argv[2]);
  const double midGop = std::atof(argv[3]);
  engine::MpvStream stream;
  StreamWatch watch(stream);
  stream.play(QString::fromLocal8Bit(argv[1]));
  if (!watch.waitFor(QStringLiteral("NetStream.Buffer.Full"), true)) {
    std::fprintf(stderr, "seek_bench: the file did not start playing\n");
    return 1;
  }
  int frames[4] = {};
  double seconds[4] = {};
  const double positions[4] = {keyframe, midGop, keyframe, midGop};
  for (int index = 0; index < 4; ++index) {
    if (index == 2) {
      stream.pause();
    }
    watch.returnToStart();
    seconds[index] = watch.timeSeek(positions[index], frames[index]);
  }
  std::printf("keyframe_playing=%.4f midgop_playing=%.4f keyframe_paused=%.4f midgop_paused=%.4f frames=%d,%d,%d,%d\n",
              seconds[0], seconds[1], seconds[2], seconds[3], frames[0], frames[1], frames[2], frames[3]);
  return 0;
}
