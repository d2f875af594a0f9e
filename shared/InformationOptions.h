#pragma once

// What a program prints for --help and --version.
struct ProgramInformation {
  const char* programName;  // the command, e.g. "kavoflvplayer"
  const char* title;        // the name users see, e.g. "Kavo FLV Player"
  const char* help;         // the text after the version line of --help
  const char* ownFlags = nullptr;  // the program's own flags without a value, blank-separated ("--files")
};

extern const ProgramInformation kPlayerInformation;
extern const ProgramInformation kConverterInformation;

// Print the answer to "--version" or "--help" on standard output and give the exit status: 0, or 1 when
// standard output could not take it all. `moreHelp`, when given, follows the help text. Neither needs a
// QApplication (and so no display).
int PrintVersion(const ProgramInformation& information);
int PrintHelp(const ProgramInformation& information, const char* moreHelp = nullptr);
