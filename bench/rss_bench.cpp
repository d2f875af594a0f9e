// Opens one file 100 times with our media engine, one stream after the other (each created, played to its
// first picture, closed and destroyed), and prints this process's resident size after the 50th and the
// 100th: rss_50_kb=N rss_100_kb=N. bench/rss_counter.lua does the same with one mpv process.
//   rss_bench <file>
#include "runtime/media/MpvStream.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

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

bool PlayToFirstPicture(const QString& file)
{
  media::MpvStream stream;
  QEventLoop loop;
  bool drawn = false;
  QObject::connect(&stream, &media::MpvStream::frameReady, &loop, [&] {
    drawn = true;
    loop.quit();
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(20000);
  stream.play(file);
  if (!drawn) {
    loop.exec();
  }
  stream.close();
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
  for (int load = 1; load <= 100; ++load) {
    if (!PlayToFirstPicture(file)) {
      std::fprintf(stderr, "rss_bench: no picture at load %d\n", load);
      return 1;
    }
    if (load == 50) {
      halfway = ResidentKilobytes();
    }
  }
  std::printf("rss_50_kb=%ld rss_100_kb=%ld\n", halfway, ResidentKilobytes());
  return 0;
}
