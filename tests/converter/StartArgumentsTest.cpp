// The converter started without some of its arguments takes the player's saved choices.
#include "converter/StartArguments.h"
#include "player/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using converter::CompleteArguments;
using converter::PlayerChoices;
using converter::ReadPlayerChoices;

// Each case gives the arguments after the program name and expects the full list used. Gaps in the
// second to fourth places are filled, in that order, from the choices' second, third and fourth
// values, so "video only" gets "/home/u/Music", "128k" and "false". The first value,
// "/home/u/Videos", shows up in no expected list.
TEST(StartArguments, MissingArgumentsAfterTheVideoAreThePlayersChoices)
{
  const PlayerChoices choices{"/home/u/Videos", "/home/u/Music", "128k", "false"};
  const struct {
    const char* name;
    QStringList given;
    QStringList used;
  } cases[] = {
      {"video only", {"/v/clip.flv"}, {"/v/clip.flv", "/home/u/Music", "128k", "false"}},
      {"video and folder", {"/v/clip.flv", "/m"}, {"/v/clip.flv", "/m", "128k", "false"}},
      {"video, folder and quality", {"/v/clip.flv", "/m", "256k"}, {"/v/clip.flv", "/m", "256k", "false"}},
      {"all four", {"/v/clip.flv", "/m", "256k", "true"}, {"/v/clip.flv", "/m", "256k", "true"}},
      {"an empty folder given stays empty", {"/v/clip.flv", "", "192k"}, {"/v/clip.flv", "", "192k", "false"}},
      {"more than four", {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
      {"nothing (the video is asked for first)", {}, {}},
  };
  // An empty folder that is given stays empty rather than being filled. Five arguments, or none at
  // all, come back unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompleteArguments(c.given, choices), c.used);
  }
}

// With nothing saved in the fresh home, the choices read are the documents folder, "192k" and
// "true".
TEST(StartArguments, ThePlayersChoicesAreReadAsThePlayerWroteThem)
{
  ScopedTestHome home;
  const QString documents = home.documentsFolder();
  const PlayerChoices firstStart = ReadPlayerChoices();
  EXPECT_EQ(firstStart.outputFolder, documents);
  EXPECT_EQ(firstStart.quality, "192k");
  EXPECT_EQ(firstStart.showAfterwards, "true");

  // The values hold quotes, an ampersand, a comma and non-ASCII letters, so the reads below also
  // check that each one comes back byte for byte.
  WriteMissingSettings(SettingsKeyPath, {{LastOpenDirectoryValue, "/films & \"clips\""},
                                         {DefaultOutputDirectoryValue, "/music/Ünïcode, with comma"},
                                         {Mp3QualityValue, "256k"},
                                         {OpenMp3FolderValue, "false"}});
  const PlayerChoices saved = ReadPlayerChoices();
  EXPECT_EQ(saved.lastOpenFolder, "/films & \"clips\"");
  EXPECT_EQ(saved.outputFolder, "/music/Ünïcode, with comma");
  EXPECT_EQ(saved.quality, "256k");
  EXPECT_EQ(saved.showAfterwards, "false");
}

}  // namespace
