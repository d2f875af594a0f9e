/*
 * Prints the --help and --version answers of the two programs and turns the printing's success
 * into an exit status. Both answers start with the same version lines: the command, the version
 * given by the build, a fixed build string and the title. Help then adds the program's usage text
 * and, when given, the extra text. Each printf result is checked and standard output is flushed,
 * so output that cannot be written gives status 1.
 */
#include "shared/InformationOptions.h"

#include <cstdio>
#include <cstring>

#ifndef KAVO_VERSION
#error "KAVO_VERSION must be defined by the build"
#endif

namespace {

// Printed in parentheses after the version.
constexpr const char* kBuild = "1011";

bool PrintVersionLines(const ProgramInformation& information)
{
  // printf returns the number of characters written, or a negative value on error, so a result
  // above zero means the lines went out.
  return std::printf("%s %s (Build %s)\n%s, Kavo Labs, kavolabs.example\n", information.programName, KAVO_VERSION,
                     kBuild, information.title) > 0;
}

// 0 when everything printed reached standard output, 1 otherwise.
int Flushed(bool printed)
{
  // fflush runs first, even when printing already failed, so buffered output is pushed out either
  // way.
  return std::fflush(stdout) == 0 && printed ? 0 : 1;
}

}  // namespace

// The player's answers; it has no flags of its own, so ownFlags keeps its default.
const ProgramInformation kPlayerInformation{
    "kavoflvplayer", "Kavo FLV Player",
    "Usage: kavoflvplayer [FILE]\n"
    "       kavoflvplayer -h | --help | --version\n"
    "\n"
    "Plays Flash Video (.flv) and MP4 (.mp4) files in a window with on-screen controls, and hands\n"
    "the open file to kavomp3converter to save its sound track as an MP3 file. Given a FILE, the\n"
    "player opens it at start.\n"
    "\n"
    "Options:\n"
    "  -h, --help  print this text and exit\n"
    "  --version   print the version and exit\n"
    "  --          ends the options: the arguments after it are none, even when they\n"
    "              start with \"-\" (a file named \"-clip.flv\": -- -clip.flv)\n"
    "  Qt's own options, such as -platform NAME, -style NAME or -reverse, are passed to Qt.\n"
    "\n"
    "Files:\n"
    "  $XDG_CONFIG_HOME/kavoflvplayer.ini   the settings (usually ~/.config/kavoflvplayer.ini)\n"
    "\n"
    "Environment:\n"
    "  KAVO_PROGRAM_ROOT   the folder that holds \"Kavo FLV Player/\", when the programs should use\n"
    "                      another program folder than the one they run from\n"};

// The converter's answers; "--files" is its one flag of its own, taken without a value.
const ProgramInformation kConverterInformation{
    "kavomp3converter", "Kavo MP3 Converter",
    "Usage: kavomp3converter VIDEO OUTPUT-FOLDER QUALITY SHOW-AFTERWARDS\n"
    "       kavomp3converter --files PATH...\n"
    "       kavomp3converter -h | --help | --version\n"
    "\n"
    "Saves the sound track of VIDEO as an MP3 file in OUTPUT-FOLDER through FFmpeg. The window lets\n"
    "the user still change the quality and skip 0 to 90 leading seconds before pressing START.\n"
    "kavoflvplayer starts it with these four arguments for the video it shows.\n"
    "\n"
    "With --files it converts many videos at once: each PATH is a video or a folder, which stands for\n"
    "the videos in it and below it. The MP3 files go to the output folder of the player's settings,\n"
    "at its quality; as many FFmpeg runs go on at once as the machine has processors.\n"
    "\n"
    "Arguments:\n"
    "  VIDEO             the video file\n"
    "  OUTPUT-FOLDER     the folder for the MP3 file, named after the video with \".mp3\"\n"
    "  QUALITY           128k, 192k or 256k\n"
    "  SHOW-AFTERWARDS   \"true\" to show the new file in the file manager\n"
    "\n"
    "Options:\n"
    "  -h, --help  print this text and exit\n"
    "  --version   print the version and exit\n"
    "  --files     the arguments are videos and folders to convert together\n"
    "  --          ends the options: the arguments after it are none, even when they\n"
    "              start with \"-\" (a file named \"-clip.flv\": -- -clip.flv)\n"
    "  Qt's own options, such as -platform NAME, -style NAME or -reverse, are passed to Qt.\n",
    "--files"};

int PrintVersion(const ProgramInformation& information)
{
  return Flushed(PrintVersionLines(information));
}

int PrintHelp(const ProgramInformation& information, const char* moreHelp)
{
  // The && chain stops at the first failed printf; each further text follows after a blank line.
  return Flushed(PrintVersionLines(information) && std::printf("\n%s", information.help) > 0 &&
                 (moreHelp == nullptr || std::printf("\n%s", moreHelp) > 0));
}
