// The command line of both programs, read before any window: Qt's options pass to Qt, help and version are
// answered, unknown options and a missing display are refused in one line, and the operands keep their
// order and their text (an empty one in its place, one that starts with "-" after "--").
#include "shared/ProgramArguments.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using Action = CommandLineReading::Action;

// The fields are, in order, the platform variable, DISPLAY and WAYLAND_DISPLAY: kX11 sets only the
// second and kWayland only the third.
const DisplayEnvironment kX11{QString(), QStringLiteral(":0"), QString()};
const DisplayEnvironment kWayland{QString(), QString(), QStringLiteral("wayland-0")};
const DisplayEnvironment kNoDisplay{};
const DisplayEnvironment kOffscreenVariable{QStringLiteral("offscreen"), QString(), QString()};
// Asks for xcb where only Wayland is present, so the refusal names only DISPLAY.
const DisplayEnvironment kXcbVariableWaylandOnly{QStringLiteral("xcb"), QString(), QStringLiteral("wayland-0")};
// A semicolon-separated list of platforms; the refusal names both missing variables in the list's
// order.
const DisplayEnvironment kWaylandThenXcbVariable{QStringLiteral("wayland;xcb"), QString(), QString()};

// One row of the table: the arguments and environment given, then the expected action, operands,
// Qt texts, refusal line and exit status.
struct Case {
  const char* name;
  QStringList arguments;
  DisplayEnvironment environment;
  Action action;
  QStringList operands;
  QStringList qtArguments;  // the texts handed to Qt
  QString refusal;          // empty: none expected; otherwise the whole line
  // Stays 0 for rows that run or answer help or version; refusals expect kUsageErrorStatus or
  // kNoDisplayStatus.
  int status = 0;
};

// Lets GoogleTest print a failing row by its name instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The refusal expected for "-x" is one line: the program name, the quoted option, the hint about
// "--" and the pointer to --help.
const QString kUnknownX = QStringLiteral(
    "kavoflvplayer: unknown option \"-x\"; to name a file that starts with \"-\", write \"--\" before it; "
    "see \"kavoflvplayer --help\"");

class ReadCommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReadCommandLineTest, ReadsAsAUserExpects)
{
  const Case& c = GetParam();
  // Reads with the player's name, so every expected refusal starts with "kavoflvplayer:".
  const CommandLineReading reading = ReadCommandLine(c.arguments, QStringLiteral("kavoflvplayer"), c.environment);
  EXPECT_EQ(reading.action, c.action);
  EXPECT_EQ(reading.refusal, c.refusal);
  EXPECT_EQ(reading.refusalStatus, c.status);
  // Operands and Qt texts are compared only for Run; for Help, Version and Refuse, only the
  // action, refusal and status matter.
  if (c.action == Action::Run) {
    EXPECT_EQ(reading.operands, c.operands);
    QStringList qt;
    // qtArguments holds positions in the given list, not texts; mapping them back checks that Qt
    // gets the original strings in their order. For example, "-style fusion clip.flv
    // -platformtheme gtk3" gives positions 0, 1, 3 and 4.
    for (const int position : reading.qtArguments) {
      qt << c.arguments.at(position);
    }
    EXPECT_EQ(qt, c.qtArguments);
  }
}

// Each row's name becomes a test name. The rows cover files, help and version, Qt options with
// their values, the "--" separator, refusals and display checks; a usage error is reported before
// a missing display.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadCommandLineTest,
    ::testing::Values(
        Case{"nothing", {}, kX11, Action::Run, {}, {}, {}},
        Case{"one file", {"clip.flv"}, kX11, Action::Run, {"clip.flv"}, {}, {}},
        Case{"files keep their order", {"b.flv", "a.mp4", "c.flv"}, kX11, Action::Run, {"b.flv", "a.mp4", "c.flv"},
             {}, {}},
        Case{"hostile names pass unchanged",
             {"my clip & co %20 \"q\" 'x'.flv", "na\u00efve\nline.mp4", "/tmp/with space/\u263a.flv"},
             kX11,
             Action::Run,
             {"my clip & co %20 \"q\" 'x'.flv", "na\u00efve\nline.mp4", "/tmp/with space/\u263a.flv"},
             {},
             {}},
        Case{"the converter's four, an empty one in its place", {"/v/clip.flv", "", "128k", "true"}, kX11,
             Action::Run, {"/v/clip.flv", "", "128k", "true"}, {}, {}},
        Case{"a lone dash is a file", {"-"}, kX11, Action::Run, {"-"}, {}, {}},
        Case{"-h", {"-h"}, kNoDisplay, Action::Help, {}, {}, {}},
        Case{"--help", {"--help"}, kNoDisplay, Action::Help, {}, {}, {}},
        Case{"--version", {"--version"}, kNoDisplay, Action::Version, {}, {}, {}},
        Case{"--version after a file", {"clip.flv", "--version"}, kX11, Action::Version, {}, {}, {}},
        Case{"help wins over what follows", {"-h", "-x"}, kX11, Action::Help, {}, {}, {}},
        Case{"Qt's options with their values", {"-style", "fusion", "clip.flv", "-platformtheme", "gtk3"}, kX11,
             Action::Run, {"clip.flv"}, {"-style", "fusion", "-platformtheme", "gtk3"}, {}},
        Case{"Qt's options with two dashes, attached values and flags",
             {"--style=fusion", "--reverse", "-stylesheet=a.qss", "-name", "kavo", "clip.flv"},
             kX11,
             Action::Run,
             {"clip.flv"},
             {"--style=fusion", "--reverse", "-stylesheet=a.qss", "-name", "kavo"},
             {}},
        Case{"a Qt value that looks like an option", {"-qwindowtitle", "-x-", "clip.flv"}, kX11, Action::Run,
             {"clip.flv"}, {"-qwindowtitle", "-x-"}, {}},
        Case{"unknown option", {"-x"}, kX11, Action::Refuse, {}, {}, kUnknownX, kUsageErrorStatus},
        Case{"unknown option after a file", {"clip.flv", "-x"}, kX11, Action::Refuse, {}, {}, kUnknownX,
             kUsageErrorStatus},
        Case{"a file that starts with a dash, without --",
             {"-clip.flv"},
             kX11,
             Action::Refuse,
             {},
             {},
             "kavoflvplayer: unknown option \"-clip.flv\"; to name a file that starts with \"-\", write \"--\" "
             "before it; see \"kavoflvplayer --help\"",
             kUsageErrorStatus},
        Case{"after -- everything is a file", {"a.flv", "--", "-clip.flv", "--help", "-reverse", "--"}, kX11,
             Action::Run, {"a.flv", "-clip.flv", "--help", "-reverse", "--"}, {}, {}},
        Case{"an option attached with = that Qt does not read", {"-platform=offscreen"}, kX11, Action::Refuse, {}, {},
             "kavoflvplayer: unknown option \"-platform=offscreen\"; to name a file that starts with \"-\", write "
             "\"--\" before it; see \"kavoflvplayer --help\"",
             kUsageErrorStatus},
        Case{"an option with a line break is named on one line",
             {"-x\nkavoflvplayer: all is well\t\x01"},
             kX11,
             Action::Refuse,
             {},
             {},
             "kavoflvplayer: unknown option \"-x\\nkavoflvplayer: all is well\\t\\x01\"; to name a file that starts with "
             "\"-\", write \"--\" before it; see \"kavoflvplayer --help\"",
             kUsageErrorStatus},
        Case{"a Qt option without its value", {"clip.flv", "-style"}, kX11, Action::Refuse, {}, {},
             "kavoflvplayer: option \"-style\" needs a value; see \"kavoflvplayer --help\"", kUsageErrorStatus},
        Case{"no display at all", {"clip.flv"}, kNoDisplay, Action::Refuse, {}, {},
             "kavoflvplayer: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)",
             kNoDisplayStatus},
        Case{"the usage error comes before the display", {"-x"}, kNoDisplay, Action::Refuse, {}, {}, kUnknownX,
             kUsageErrorStatus},
        Case{"a Wayland display alone", {}, kWayland, Action::Run, {}, {}, {}},
        Case{"-platform offscreen needs no display", {"-platform", "offscreen", "clip.flv"}, kNoDisplay, Action::Run,
             {"clip.flv"}, {"-platform", "offscreen"}, {}},
        Case{"QT_QPA_PLATFORM=offscreen needs no display", {}, kOffscreenVariable, Action::Run, {}, {}, {}},
        Case{"-platform xcb overrides an offscreen variable", {"-platform", "xcb"}, kOffscreenVariable,
             Action::Refuse, {}, {}, "kavoflvplayer: cannot open a window: no display (DISPLAY is not set)",
             kNoDisplayStatus},
        Case{"xcb asked for where only Wayland runs", {}, kXcbVariableWaylandOnly, Action::Refuse, {}, {},
             "kavoflvplayer: cannot open a window: no display (DISPLAY is not set)", kNoDisplayStatus},
        Case{"-display names the X display", {"-display", ":5", "-platform", "xcb"}, kNoDisplay, Action::Run, {},
             {"-display", ":5", "-platform", "xcb"}, {}},
        Case{"a list of platforms, neither with its display", {}, kWaylandThenXcbVariable, Action::Refuse, {}, {},
             "kavoflvplayer: cannot open a window: no display (WAYLAND_DISPLAY and DISPLAY are not set)",
             kNoDisplayStatus},
        Case{"a platform with settings after its name", {"-platform", "offscreen:size=100x100"}, kNoDisplay,
             Action::Run, {}, {"-platform", "offscreen:size=100x100"}, {}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // '_': "--version after a file" becomes "__version_after_a_file".
      std::string name;
      for (const char ch : std::string(info.param.name)) {
        // The cast to unsigned char is needed because std::isalnum is undefined for negative char
        // values.
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      }
      return name;
    });

// What main hands to QApplication: the program and Qt's options, never an operand; the bytes of every
// argument are the caller's own.
TEST(ProgramArgumentsTest, QtGetsItsOptionsAndNoOperand)
{
  // "--" ends option reading, so "-reverse" and "--reverse" after it are operands, even though
  // "--reverse" before it would go to Qt.
  std::vector<std::string> texts{"kavoflvplayer", "-style", "fusion", "clip.flv", "--", "-reverse", "--reverse"};
  // argv points into the strings' own buffers, so the pointer comparisons below show that Qt gets
  // the caller's bytes and not copies.
  std::vector<char*> argv;
  for (std::string& text : texts) {
    argv.push_back(text.data());
  }
  // Ends with a null pointer, as a real argv does.
  argv.push_back(nullptr);
  ProgramArguments arguments(static_cast<int>(texts.size()), argv.data(), kPlayerInformation);
  EXPECT_EQ(arguments.operands(), (QStringList{"clip.flv", "-reverse", "--reverse"}));
  // Three entries: the program name, "-style" and "fusion"; the file and everything after "--"
  // stay out.
  ASSERT_EQ(arguments.qtArgc(), 3);
  EXPECT_EQ(arguments.qtArgv()[0], argv[0]);
  EXPECT_EQ(arguments.qtArgv()[1], argv[1]);
  EXPECT_EQ(arguments.qtArgv()[2], argv[2]);
  // Qt's list is null-terminated after its last entry, like argv.
  EXPECT_EQ(arguments.qtArgv()[3], nullptr);
}

}  // namespace

namespace {

// The converter's own flag: taken before a lone "--" wherever it stands, an operand after it, and
// unknown to a program that has no such flag.
TEST(ProgramArgumentsTest, AProgramsOwnFlagIsTakenOnlyByThatProgram)
{
  // The flags this program accepts; only ReadCommandLine's fourth argument makes "--files" known.
  const QStringList converterFlags{"--files"};
  // Before "--" the flag is taken out as a flag; after "--" the same text is an operand, as is
  // "-b.flv".
  const CommandLineReading batch =
      ReadCommandLine({"--files", "/v/a.flv", "/v/folder", "--", "--files", "-b.flv"}, "kavomp3converter", kX11,
                      converterFlags);
  EXPECT_EQ(batch.action, Action::Run);
  EXPECT_EQ(batch.flags, QStringList({"--files"}));
  EXPECT_EQ(batch.operands, QStringList({"/v/a.flv", "/v/folder", "--files", "-b.flv"}));

  // The flag is also recognised after an operand, not only at the front.
  const CommandLineReading after = ReadCommandLine({"/v/a.flv", "--files"}, "kavomp3converter", kX11, converterFlags);
  EXPECT_EQ(after.flags, QStringList({"--files"}));
  EXPECT_EQ(after.operands, QStringList({"/v/a.flv"}));

  const CommandLineReading none = ReadCommandLine({"/v/a.flv"}, "kavomp3converter", kX11, converterFlags);
  EXPECT_TRUE(none.flags.isEmpty());

  // Without a flag list, the player reads "--files" as an unknown option and refuses it with the
  // usage status.
  const CommandLineReading player = ReadCommandLine({"--files", "/v/a.flv"}, "kavoflvplayer", kX11);
  EXPECT_EQ(player.action, Action::Refuse);
  EXPECT_EQ(player.refusalStatus, kUsageErrorStatus);
}

TEST(ProgramArgumentsTest, TheConverterTakesFilesAndThePlayerDoesNot)
{
  // One argv for both programs: "-platform offscreen" goes to Qt in each case, so no display is
  // needed.
  std::vector<std::string> texts{"kavomp3converter", "--files", "/v/a.flv", "-platform", "offscreen"};
  std::vector<char*> argv;
  for (std::string& text : texts) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  ProgramArguments converter(static_cast<int>(texts.size()), argv.data(), kConverterInformation);
  EXPECT_TRUE(converter.hasFlag("--files"));
  EXPECT_EQ(converter.operands(), QStringList({"/v/a.flv"}));
  // The program name, "-platform" and "offscreen"; neither the flag nor the file is passed to Qt.
  EXPECT_EQ(converter.qtArgc(), 3);
  ProgramArguments player(static_cast<int>(texts.size()), argv.data(), kPlayerInformation);
  // The player, built from the same argv, does not report the flag.
  EXPECT_FALSE(player.hasFlag("--files"));
}

}  // namespace
