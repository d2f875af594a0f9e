/*
 * Checks that SplitCommandLine reads a command line into items the same way QuoteArgument and
 * CommandLineItem write them. There is a table of fixed lines with the items they must give, and
 * there are exact outputs from both writers. A seeded random round trip also requires every list
 * of items, written and joined by single blanks, to split back to itself.
 */
#include "shared/CommandLine.h"
#include "shared/Quoting.h"
#include "tests/support/QtPrinters.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  const char* name;
  QString commandLine;
  QStringList items;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, ReadsItems)
{
  EXPECT_EQ(SplitCommandLine(GetParam().commandLine), GetParam().items) << GetParam().name;
}

// Inside a quoted stretch, a doubled quote gives one quote and a backslash is an ordinary
// character. Quoted and unquoted parts that touch form one item.
const SplitCase kSplitCases[] = {
    {"player's converter line", R"("/opt/Kavo FLV Player/Bin/kavomp3converter" "/v/my clip.flv" "/home/u/Music" "192k" "true")",
     {"/opt/Kavo FLV Player/Bin/kavomp3converter", "/v/my clip.flv", "/home/u/Music", "192k", "true"}},
    {"ffmpeg line", R"("/p/ffmpeg" -y -i "/v/clip.flv" -acodec libmp3lame -ab 192k -ss 15 "/m/clip.mp3")",
     {"/p/ffmpeg", "-y", "-i", "/v/clip.flv", "-acodec", "libmp3lame", "-ab", "192k", "-ss", "15", "/m/clip.mp3"}},
    {"backslash before closing quote stays", R"("C:\" "next")", {R"(C:\)", "next"}},
    {"root folder with slash", R"("/" "x")", {"/", "x"}},
    {"quoted and unquoted touching", R"(ab"c d"e)", {"abc de"}},
    {"quotes in the middle of an item", R"(x""y)", {"xy"}},
    {"tabs, newlines and control characters separate", QStringLiteral("a\tb\nc\x01" "d"), {"a", "b", "c", "d"}},
    {"runs of blanks", "  a   b  ", {"a", "b"}},
    {"empty quoted item kept in its place", R"("a" "" "b")", {"a", "", "b"}},
    {"only an empty quoted item", R"("")", {""}},
    {"empty items at the end", R"("a" "" "")", {"a", "", ""}},
    {"nothing", "", {}},
    {"blanks only", "   ", {}},
    {"unterminated quote runs to the end", R"("open stretch   here)", {"open stretch   here"}},
    {"non-ASCII and specials", R"("/v/naïve & 100% 'x'.flv" a=b)", {"/v/naïve & 100% 'x'.flv", "a=b"}},
    {"doubled slash survives", R"("/m//clip.mp3")", {"/m//clip.mp3"}},
    {"doubled quote inside a stretch is one quote", R"("a""b" "c")", {R"(a"b)", "c"}},
    {"crafted name stays one item", R"("/v/a"" -f null ""b.flv" "/m")", {R"(/v/a" -f null "b.flv)", "/m"}},
    {"a lone quote item", R"("""" x)", {R"(")", "x"}},
};

INSTANTIATE_TEST_SUITE_P(Table, SplitCommandLineTest, ::testing::ValuesIn(kSplitCases));

TEST(QuoteArgument, WrapsWithoutEscaping)
{
  // Every item is wrapped in quotes and each quote inside it is doubled; a trailing backslash
  // stays as it is.
  EXPECT_EQ(QuoteArgument(""), R"("")");
  EXPECT_EQ(QuoteArgument("my clip.flv"), R"("my clip.flv")");
  EXPECT_EQ(QuoteArgument(R"(C:\)"), R"("C:\")");
  EXPECT_EQ(QuoteArgument(R"(a"b)"), R"("a""b")");
}

TEST(CommandLineItem, PlainTokensStayAsTheyAreAndOthersAreQuoted)
{
  // "192k" stays bare, while empty items and items with blanks or quotes get quoted, with "" for
  // an empty item and doubled quotes inside.
  EXPECT_EQ(CommandLineItem("192k"), "192k");
  EXPECT_EQ(CommandLineItem(""), R"("")");
  EXPECT_EQ(CommandLineItem("128k -f null"), R"("128k -f null")");
  EXPECT_EQ(CommandLineItem(R"(1"2)"), R"("1""2")");
}

// Items drawn from the characters that break naive quoting: quotes, backslashes, blanks, control
// characters, a leading "-", non-ASCII, and empty items.
QStringList RandomItems(QRandomGenerator& random)
{
  // The quote appears twice, so quotes are drawn twice as often as any other single character.
  static const QString alphabet = QStringLiteral("\"\"\\ \t\n\r\x01-a/.é漢&%;'$");
  QStringList items;
  // Each list has one to six items of zero to eight characters, since bounded excludes its upper
  // bound.
  const int count = static_cast<int>(random.bounded(1, 7));
  for (int i = 0; i < count; ++i) {
    QString item;
    const int length = static_cast<int>(random.bounded(0, 9));
    for (int c = 0; c < length; ++c) {
      item.append(alphabet.at(random.bounded(alphabet.size())));
    }
    items << item;
  }
  return items;
}

TEST(CommandLineRoundTrip, EveryListOfItemsSplitsBackToItself)
{
  // A fixed seed makes every run draw the same 20000 lists, so any failure repeats.
  QRandomGenerator random(20261212);
  for (int round = 0; round < 20000; ++round) {
    const QStringList items = RandomItems(random);
    QStringList quoted;
    QStringList mixed;
    for (const QString& item : items) {
      quoted << QuoteArgument(item);
      mixed << CommandLineItem(item);
    }
    // ASSERT stops at the first failing list and prints the joined line that split wrongly.
    ASSERT_EQ(SplitCommandLine(quoted.join(' ')), items) << quoted.join(' ').toStdString();
    ASSERT_EQ(SplitCommandLine(mixed.join(' ')), items) << mixed.join(' ').toStdString();
  }
}

TEST(QuoteArgument, QuotedItemsJoinedByBlanksSplitBackToThemselves)
{
  // Two empty items in the middle check that "" keeps its place between its neighbours.
  const QStringList items{"/opt/Kavo FLV Player/Bin/x", "", "/music/", "sp ace", "", "true"};
  QStringList quoted;
  for (const QString& item : items) {
    quoted << QuoteArgument(item);
  }
  EXPECT_EQ(SplitCommandLine(quoted.join(' ')), items);
}

}  // namespace
