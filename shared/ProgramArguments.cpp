#include "shared/ProgramArguments.h"

#include "shared/ForeignFileNames.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace {

const char* gProgramName = "";
QtMessageHandler gPreviousHandler = nullptr;

// Qt ends the program with an abort (and a core dump) when its platform cannot start, for example on a
// display that does not answer; one line and status 1 say the same.
void EndInOneLineWhenNoWindowCanOpen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
  if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
    std::fprintf(stderr, "%s: cannot open a window: the display could not be opened (DISPLAY=\"%s\", "
                 "WAYLAND_DISPLAY=\"%s\")\n",
                 gProgramName, qgetenv("DISPLAY").constData(), qgetenv("WAYLAND_DISPLAY").constData());
    std::fflush(stderr);
    std::_Exit(kNoDisplayStatus);
  }
  if (gPreviousHandler != nullptr) {
    gPreviousHandler(type, context, message);
  }
}

// A file named with bytes that are not UTF-8 is kept reachable; any other argument is read as text.
QString ArgumentText(const char* argument)
{
  const QByteArray bytes(argument);
  struct stat facts {};
  if (!IsValidUtf8(bytes) && ::lstat(argument, &facts) == 0) {
    return UsablePath(bytes);
  }
  return QString::fromLocal8Bit(bytes);
}

}  // namespace

ProgramArguments::ProgramArguments(int argc, char** argv, const ProgramInformation& information,
                                   const char* moreHelp)
    : information_(information), moreHelp_(moreHelp)
{
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    arguments << ArgumentText(argv[i]);
  }
  const QStringList ownFlags =
      QString::fromUtf8(information.ownFlags != nullptr ? information.ownFlags : "").split(QLatin1Char(' '), Qt::SkipEmptyParts);
  reading_ = ReadCommandLine(arguments, QString::fromUtf8(information.programName), DisplayEnvironment::FromProcess(),
                             ownFlags);
  qtArgv_.push_back(argc > 0 ? argv[0] : const_cast<char*>(information.programName));
  for (const int position : reading_.qtArguments) {
    qtArgv_.push_back(argv[position + 1]);
  }
  qtArgc_ = static_cast<int>(qtArgv_.size());
  qtArgv_.push_back(nullptr);
}

std::optional<int> ProgramArguments::endsEarly() const
{
  switch (reading_.action) {
  case CommandLineReading::Action::Help:
    return PrintHelp(information_, moreHelp_);
  case CommandLineReading::Action::Version:
    return PrintVersion(information_);
  case CommandLineReading::Action::Refuse:
    std::fprintf(stderr, "%s\n", reading_.refusal.toLocal8Bit().constData());
    return reading_.refusalStatus;
  case CommandLineReading::Action::Run:
    break;
  }
  gProgramName = information_.programName;
  gPreviousHandler = qInstallMessageHandler(EndInOneLineWhenNoWindowCanOpen);
  return std::nullopt;
}
