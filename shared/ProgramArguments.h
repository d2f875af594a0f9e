#pragma once

#include "shared/InformationOptions.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a window program's command line asks for, read before the application object exists (which needs
// a display and would abort without one).
//
// Qt's own options ("-platform xcb", "-style fusion", "-style=fusion", "--reverse", ...) are recognised
// with their values and left for the application object. "-h", "--help" and "--version" are answered.
// Any other argument that starts with "-" is refused, up to a lone "--", after which every argument is an
// operand. A lone "-" and the empty text are operands.
struct CommandLineReading {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  QStringList operands;          // the arguments that are no options, in order
  QStringList flags;             // the program's own flags given (of `ownFlags`), in order
  std::vector<int> qtArguments;  // positions (in the list read) of Qt's options and their values
  QString refusal;               // Refuse: the one line for standard error, without its line end
  int refusalStatus = 0;         // Refuse: the exit status
};

// Where a window could be shown: the variables Qt reads to find its display.
struct DisplayEnvironment {
  QString qpaPlatform;     // QT_QPA_PLATFORM
  QString x11Display;      // DISPLAY
  QString waylandDisplay;  // WAYLAND_DISPLAY
  static DisplayEnvironment FromProcess();
};

inline constexpr int kUsageErrorStatus = 2;
inline constexpr int kNoDisplayStatus = 1;

// Reads `arguments` (without the program's own name). A program that would run but whose window
// system needs a display that the environment does not name is refused too. `ownFlags` are the
// program's own options ("--files"), taken wherever they stand before a lone "--".
CommandLineReading ReadCommandLine(const QStringList& arguments, const QString& programName,
                                   const DisplayEnvironment& environment, const QStringList& ownFlags = {});

// The command line of `main`: read once, answered or refused in one step, and handed to QApplication
// without the operands (so that Qt never takes an operand such as "-reverse" after "--" for its option).
class ProgramArguments {
 public:
  ProgramArguments(int argc, char** argv, const ProgramInformation& information, const char* moreHelp = nullptr);

  // The exit status when the program ends here: the help or version printed to standard output, or the
  // refusal's line printed to standard error. When the program goes on, a failure of Qt to open its
  // display from here on is reported in one line with status 1, instead of Qt's abort.
  std::optional<int> endsEarly() const;

  const QStringList& operands() const { return reading_.operands; }
  // Whether the program's own flag (one of ProgramInformation::ownFlags) was given.
  bool hasFlag(const QString& flag) const { return reading_.flags.contains(flag); }

  // For QApplication: the program and Qt's options only. Valid as long as this object.
  int& qtArgc() { return qtArgc_; }
  char** qtArgv() { return qtArgv_.data(); }

 private:
  const ProgramInformation& information_;
  const char* moreHelp_;
  CommandLineReading reading_;
  int qtArgc_ = 0;
  std::vector<char*> qtArgv_;
};
