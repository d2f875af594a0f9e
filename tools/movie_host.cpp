// Runs the player movie on its own: a window with the host control, the movie's start parameters from
// the command line, and every call the movie makes to its host printed on standard output.
//   movie_host [--size WxH] [--movie file.swf] [--base folder-or-address] [name=value ...]
// Relative addresses in the movie's loads resolve against --base (the folder of a local movie file
// otherwise).
// Example: movie_host type_video=flv url=/videos/clip.flv auto_play=true
// Standard input takes one request a line: an <invoke ...> call of the movie's functions, whose answer
// is printed on a line of its own, or "dump", which prints the stage's display list. The window stays
// open at the end of input until it is closed.
#include "movie/MovieClasses.h"
#include "movie/MovieResource.h"
#include "runtime/FlashPlayerControl.h"
#include "runtime/Player.h"
#include "runtime/display/DisplayListDump.h"
#include "runtime/display/Stage.h"
#include "shared/Look.h"
#include "tools/StdinLines.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <cstdio>

namespace {

// name=value pairs joined as start parameters; "&" and "%" inside a value are escaped.
QString StartParameters(const QStringList& pairs)
{
  QStringList parts;
  for (const QString& pair : pairs) {
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? pair : pair.left(equals);
    QString value = equals < 0 ? QString() : pair.mid(equals + 1);
    value.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char('&'), QStringLiteral("%26"));
    parts << name + QLatin1Char('=') + value;
  }
  return parts.join(QLatin1Char('&'));
}

void PrintLine(const QString& text)
{
  std::printf("%s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

// One request of standard input: a call into the movie, answered on its own line, or "dump".
void RunRequest(TFlashPlayerControl& control, const QString& line)
{
  const QString request = line.trimmed();
  if (request.isEmpty()) {
    return;
  }
  if (request == QLatin1String("dump")) {
    if (control.movie() != nullptr) {
      for (const QString& entry : flash::display::DumpDisplayList(control.movie()->stage())) {
        PrintLine(entry);
      }
    }
    return;
  }
  if (!request.startsWith(QLatin1String("<invoke"))) {
    std::fprintf(stderr, "not a request: %s (an <invoke ...> call or \"dump\")\n", request.toUtf8().constData());
    return;
  }
  const QString answer = control.CallFunction(request);
  if (answer.isEmpty()) {
    std::fprintf(stderr, "no answer: the request cannot be read or names no function of the movie\n");
  }
  PrintLine(answer);
}

}  // namespace

int main(int argc, char** argv)
{
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Movie Host"));
  ApplyMacMetalLook(application);

  QStringList arguments = QApplication::arguments().mid(1);
  QSize size(408, 380);
  QString moviePath = kPlayerMovieResource;
  QString base;
  while (!arguments.isEmpty() && arguments.first().startsWith(QStringLiteral("--"))) {
    const QString option = arguments.takeFirst();
    const QString value = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (option == QStringLiteral("--size")) {
      const QStringList parts = value.split(QLatin1Char('x'));
      size = QSize(parts.value(0).toInt(), parts.value(1).toInt());
    } else if (option == QStringLiteral("--movie")) {
      moviePath = value;
    } else if (option == QStringLiteral("--base")) {
      base = value;
    } else {
      std::fprintf(stderr, "unknown option %s\n", qPrintable(option));
      return 2;
    }
  }

  TFlashPlayerControl control;
  control.setWindowTitle(QStringLiteral("Movie Host"));
  control.resize(size);
  control.setAllowFullscreen(true);
  control.setBGColor(QStringLiteral("#000000"));
  RegisterPlayerMovieClasses(control.classes());
  QObject::connect(&control, &TFlashPlayerControl::OnFlashCall, [](const QString& request) { PrintLine(request); });
  QObject::connect(&control, &TFlashPlayerControl::OnLoadExternalResourceAsync, [](const QString& path, QIODevice**) {
    std::printf("resource asked: %s\n", qPrintable(path));
    std::fflush(stdout);
  });
  control.setFlashVars(StartParameters(arguments));
  if (base.isEmpty() && moviePath != kPlayerMovieResource) {
    base = QFileInfo(moviePath).absolutePath();
  }
  control.setBase(base);
  QFile movie(moviePath);
  if (!movie.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read the movie %s\n", qPrintable(moviePath));
    return 1;
  }
  control.show();
  if (!control.LoadMovieFromStream(&movie)) {
    std::fprintf(stderr, "the movie cannot start: %s\n", qPrintable(control.MovieError()));
    return 1;
  }
  StdinLines input;
  QObject::connect(&input, &StdinLines::line, &control, [&control](const QString& line) { RunRequest(control, line); });
  return QApplication::exec();
}
