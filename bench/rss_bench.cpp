// Opens one file 100 times with our media engine, one stream after the other (each created, played to its
// first picture, closed and destroyed), and prints this process's resident size at the first picture of
// the 50th and of the 100th load, and the mean seconds of a load's two parts: rss_50_kb=N rss_100_kb=N
// open_to_picture_s=S close_to_gone_s=S. bench/rss_counter.lua does the same with one mpv process, which
// reads its size at each load's first picture too.
//   rss_bench <file>
#include "runtime/engine/EnginePool.h"
#include "runtime/engine/MpvStream.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

long ResidentKilobytes()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return 0;
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) {
      return line.mid(6).trimmed().split(' ').first().toLong();
    }
  }
  return 0;
}

struct LoadTimes {
  double toPicture = 0;  // from creating the stream to its first picture
  double toGone = 0;     // from close() to the stream destroyed
  long residentAtPicture = 0;  // kB, at the first picture of the last load
};

// The streams take their media engine from one pool, as the streams of the player's movie window do.
bool PlayToFirstPicture(engine::EnginePool& engines, const QString& file, LoadTimes& times)
{
  QElapsedTimer clock;
  clock.start();
  auto stream = std::make_unique<engine::MpvStream>(engines);
  QEventLoop loop;
  bool drawn = false;
  QObject::connect(stream.get(), &engine::MpvStream::frameReady, &loop, [&] {
    drawn = true;
    loop.quit();
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(20000);
  stream->play(file);
  if (!drawn) {
    loop.exec();
  }
  times.toPicture += static_cast<double>(clock.nsecsElapsed()) / 1e9;
  times.residentAtPicture = ResidentKilobytes();
  clock.restart();
  stream->close();
  stream.reset();
  times.toGone += static_cast<double>(clock.nsecsElapsed()) / 1e9;
  return drawn;
}

}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: rss_bench <file>\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  long halfway = 0;
  LoadTimes times;
  engine::EnginePool engines;
  for (int load = 1; load <= 100; ++load) {
    if (!PlayToFirstPicture(engines, file, times)) {
      std::fprintf(stderr, "rss_bench: no picture at load %d\n", load);
      return 1;
    }
    if (load == 50) {
      halfway = times.residentAtPicture;
    }
  }
  std::printf("rss_50_kb=%ld rss_100_kb=%ld open_to_picture_s=%.4f close_to_gone_s=%.4f\n", halfway,
              times.residentAtPicture, times.toPicture / 100, times.toGone / 100);
  return 0;
}
