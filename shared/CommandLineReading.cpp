/*
 * Sorts a program's arguments into its own flags, operands, and the positions of Qt's options, and
 * decides whether to run, show help or version, or refuse. Options are recognised only up to "--".
 * An argument that is too short or lacks a leading dash is an operand wherever it appears. Help
 * and version stop reading at once and skip the display check. The first unknown option, missing
 * value or absent display gives a one-line refusal with its own exit status.
 */
#include "shared/ProgramArguments.h"

#include <QtGlobal>

#include <array>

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
  // A lone "-" never reaches this point, being shorter than 2, so at least one character remains.
  // "---x" gives "-x", which matches no option.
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

// Matches only "name=value": "-style=fusion" gives "style=fusion", which starts with "style=". A
// bare "-style" is handled as an option that takes a value.
bool IsQtOptionWithAttachedValue(const QString& name)
{
  for (const char* known : kQtOptionsWithAttachedValue) {
    if (name.startsWith(QLatin1String(known) + QLatin1Char('='))) {
      return true;
    }
  }
  return false;
}

// An argument as a refusal names it: on one line, control characters written as \n, \t or \xNN.
QString OnOneLine(const QString& argument)
{
  // E.g. a carriage return shows as \x0d and DEL as \x7f. U+2028 shows as \x2028, since the number
  // takes as many digits as it needs.
  QString shown;
  for (const QChar ch : argument) {
    if (ch == QLatin1Char('\n')) {
      shown += QStringLiteral("\\n");
    } else if (ch == QLatin1Char('\t')) {
      shown += QStringLiteral("\\t");
    } else if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || ch.category() == QChar::Separator_Line ||
               ch.category() == QChar::Separator_Paragraph) {
      shown += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      shown += ch;
    }
  }
  return shown;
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
  // An explicit -display counts as an X11 display even when DISPLAY is unset.
  const bool x11 = displayGiven || !environment.x11Display.isEmpty();
  const bool wayland = !environment.waylandDisplay.isEmpty();
  QStringList names;
  for (const QString& entry : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (!name.isEmpty()) {
      names << name;
    }
  }
  // An empty platform, or one of separators only, leaves the choice to the desktop, so either
  // display will do.
  if (names.isEmpty()) {
    return x11 || wayland ? QString() : QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set");
  }
  QStringList unset;
  // Tries the names in order and stops at the first that can start. E.g. "wayland;xcb" with only
  // DISPLAY set passes at xcb. With neither variable set it reports "WAYLAND_DISPLAY and DISPLAY
  // are not set".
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
  // Without this, "xcb;xcb" would list DISPLAY twice.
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
                                   const DisplayEnvironment& environment, const QStringList& ownFlags)
{
  CommandLineReading reading;
  // Starts from QT_QPA_PLATFORM; each -platform value replaces it, so the last one wins.
  QString platform = environment.qpaPlatform;
  bool displayGiven = false;
  bool optionsEnded = false;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    // This is tested first, so after "--" even "--help" is an operand.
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
    // Own flags must match exactly and are kept once each, in first-seen order. They are tested
    // before Qt's names, so a flag spelled like a Qt option stays the program's own.
    if (ownFlags.contains(argument)) {
      if (!reading.flags.contains(argument)) {
        reading.flags << argument;
      }
      continue;
    }
    const QString name = OptionName(argument);
    // Qt's options are not interpreted here, apart from -platform and -display; only their
    // positions in `arguments` are recorded.
    if (IsOneOf(name, kQtFlags) || IsQtOptionWithAttachedValue(name)) {
      reading.qtArguments.push_back(i);
      continue;
    }
    if (IsOneOf(name, kQtOptionsWithValue)) {
      // A value-taking option given as the last argument has nothing to take.
      if (i + 1 >= arguments.size()) {
        return Refused(QStringLiteral("%1: option \"%2\" needs a value; see \"%1 --help\"")
                           .arg(programName, OnOneLine(argument)),
                       kUsageErrorStatus);
      }
      reading.qtArguments.push_back(i);
      // The value is taken as it is, even when it starts with a dash: "-style -x" sets the style
      // to "-x".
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
                       .arg(programName, OnOneLine(argument)),
                   kUsageErrorStatus);
  }
  // The display is checked only after every argument is read, so a later -platform or -display
  // still counts.
  if (const QString missing = MissingDisplay(platform, displayGiven, environment); !missing.isEmpty()) {
    return Refused(QStringLiteral("%1: cannot open a window: no display (%2)").arg(programName, missing),
                   kNoDisplayStatus);
  }
  return reading;
}

