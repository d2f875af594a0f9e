#pragma once

#include <optional>

// What a program prints for --help and --version.
struct ProgramInformation {
  const char* programName;  // the command, e.g. "kavoflvplayer"
  const char* title;        // the name users see, e.g. "Kavo FLV Player"
  const char* help;         // the text after the version line of --help
};

extern const ProgramInformation kPlayerInformation;
extern const ProgramInformation kConverterInformation;

// When the command line is exactly one of "--help" or "--version", prints the answer to standard
// output and gives the exit code; otherwise gives nothing and the program starts as usual.
// `moreHelp`, when given, follows the help text. Needs no QApplication (and so no display).
std::optional<int> AnswerInformationOption(int argc, char** argv, const ProgramInformation& information,
                                           const char* moreHelp = nullptr);
