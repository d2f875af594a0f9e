#include "shared/ProgramArguments.h"

#include <QtGlobal>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// The options that Qt 6's application objects take from the command line (its platform plugins
// included), each also written with two leading dashes. Those with a value take the next argument.
constexpr std::array kQtOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle",
    "qwindowicon", "session", "style", "stylesheet", "qmljsdebugger",
    // the X11 platform's
    "display", "geometry", "title", "icon", "name", "visual"};
constexpr std::array kQtFlags{"reverse", "testability", "widgetcount", "qdevel", "nograb", "dograb"};
// Written as "-style=fusion".
constexpr std::array kQtOptionsWithAttachedValue{"style", "stylesheet", "qmljsdebugger"};

// "--style" and "-style" alike give "style".
QString OptionName(const QString& argument)
{
  return argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
}

template <std::size_t N>
bool IsOneOf(const QString& name, const std::array<const char*, N>& names)
{
  for (const char* known : names) {
    if (name == QLatin1String(known)) {
      return true;
    }
  }
  return false;
}

bool IsQtOptionWithAttachedValue(const QString& name)
{
  for (const char* known : kQtOptionsWithAttachedValue) {
    if (name.startsWith(QLatin1String(known) + QLatin1Char('='))) {
      return true;
    }
  }
  return false;
}

CommandLineReading Refused(const QString& line, int status)
{
  CommandLineReading reading;
  reading.action = CommandLineReading::Action::Refuse;
  reading.refusal = line;
  reading.refusalStatus = status;
  return reading;
}

// Why no window can open, or empty when one can: Qt's platform (the last "-platform" given, else
// QT_QPA_PLATFORM, else the desktop's own) is a list of names separated by ";", each perhaps followed by
// ":" and its settings; one that can start is enough.
QString MissingDisplay(const QString& platform, bool displayGiven, const DisplayEnvironment& environment)
{
  const bool x11 = displayGiven || !environment.x11Display.isEmpty();
  const bool wayland = !environment.waylandDisplay.isEmpty();
  QStringList names;
  for (const QString& entry : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (!name.isEmpty()) {
      names << name;
    }
  }
  if (names.isEmpty()) {
    return x11 || wayland ? QString() : QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set");
  }
  QStringList unset;
  for (const QString& name : names) {
    if (name == QLatin1String("xcb")) {
      if (x11) {
        return {};
      }
      unset << QStringLiteral("DISPLAY");
    } else if (name.startsWith(QLatin1String("wayland"))) {
      if (wayland) {
        return {};
      }
      unset << QStringLiteral("WAYLAND_DISPLAY");
    } else {
      return {};  // offscreen, minimal, vnc, linuxfb, eglfs, ...: no display needed
    }
  }
  unset.removeDuplicates();
  return unset.join(QStringLiteral(" and ")) + (unset.size() == 1 ? QStringLiteral(" is not set")
                                                                   : QStringLiteral(" are not set"));
}

}  // namespace

DisplayEnvironment DisplayEnvironment::FromProcess()
{
  return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
          qEnvironmentVariable("WAYLAND_DISPLAY")};
}

CommandLineReading ReadCommandLine(const QStringList& arguments, const QString& programName,
                                   const DisplayEnvironment& environment)
{
  CommandLineReading reading;
  QString platform = environment.qpaPlatform;
  bool displayGiven = false;
  bool optionsEnded = false;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (optionsEnded || argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) {
      reading.operands << argument;
      continue;
    }
    if (argument == QLatin1String("--")) {
      optionsEnded = true;
      continue;
    }
    if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
      reading.action = CommandLineReading::Action::Help;
      return reading;
    }
    if (argument == QLatin1String("--version")) {
      reading.action = CommandLineReading::Action::Version;
      return reading;
    }
    const QString name = OptionName(argument);
    if (IsOneOf(name, kQtFlags) || IsQtOptionWithAttachedValue(name)) {
      reading.qtArguments.push_back(i);
      continue;
    }
    if (IsOneOf(name, kQtOptionsWithValue)) {
      if (i + 1 >= arguments.size()) {
        return Refused(QStringLiteral("%1: option \"%2\" needs a value; see \"%1 --help\"").arg(programName, argument),
                       kUsageErrorStatus);
      }
      reading.qtArguments.push_back(i);
      reading.qtArguments.push_back(++i);
      if (name == QLatin1String("platform")) {
        platform = arguments.at(i);
      } else if (name == QLatin1String("display")) {
        displayGiven = true;
      }
      continue;
    }
    return Refused(QStringLiteral("%1: unknown option \"%2\"; to name a file that starts with \"-\", write \"--\" "
                                  "before it; see \"%1 --help\"")
                       .arg(programName, argument),
                   kUsageErrorStatus);
  }
  if (const QString missing = MissingDisplay(platform, displayGiven, environment); !missing.isEmpty()) {
    return Refused(QStringLiteral("%1: cannot open a window: no display (%2)").arg(programName, missing),
                   kNoDisplayStatus);
  }
  return reading;
}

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

}  // namespace

ProgramArguments::ProgramArguments(int argc, char** argv, const ProgramInformation& information,
                                   const char* moreHelp)
    : information_(information), moreHelp_(moreHelp)
{
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    arguments << QString::fromLocal8Bit(argv[i]);
  }
  reading_ = ReadCommandLine(arguments, QString::fromUtf8(information.programName), DisplayEnvironment::FromProcess());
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
