#pragma once

#include <QString>

// Shell folder numbers used by the programs.
inline constexpr int kFolderProgramFiles = 38;
inline constexpr int kFolderMyDocuments = 5;

// Name of the environment variable that replaces the Program Files folder (used by tests and
// by anyone running the programs from somewhere other than their program folder).
inline constexpr const char* kProgramRootVariable = "KAVO_PROGRAM_ROOT";

inline const QString kProgramFolderName = QStringLiteral("Kavo FLV Player");

// The path of a special folder, with no separator at its end; empty text when the folder
// cannot be resolved or the number is not one this system knows.
//  38: the folder that holds the program folder "Kavo FLV Player" of the running program.
//   5: the user's documents folder.
QString GetSpecialFolderPath(int folder);

// The program folder of the running program: <Program Files>/Kavo FLV Player when the Program Files folder
// is known; otherwise the folder the program was copied to (for a program in a folder named "Bin", the
// folder above it), so that its helpers are looked for beside it.
QString ProgramFolderPath();

// <program folder>/Bin/<programName>, joined without checking that it exists.
QString ToolPathInBin(const QString& programName);

// The FFmpeg program to run: Bin/ffmpeg of the program folder; when that is missing, the "ffmpeg" found on
// the PATH, with a notice saying so (for the status bar). With neither, Bin/ffmpeg's path and no notice:
// running it then fails as a missing tool does.
struct ToolLocation {
  QString path;
  QString notice;
};
ToolLocation LocateFFmpeg();
