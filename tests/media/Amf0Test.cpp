/*
 * Tests the AMF0 reader and writer and the FLV reading and writing built on them. Values are
 * written with amf0::Writer and read back with amf0::Reader, or are built byte by byte. Each test
 * checks both what is read and what is refused: cut data, unknown bytes, deep nesting and dates
 * out of range. The FLV tests write a File with flv::Write and read it back in three ways: whole
 * with flv::Read, for its metadata with flv::ReadMetadata from a QIODevice, and for its length
 * with LastTagSeconds.
 */
#include "runtime/media/Amf0.h"
#include "runtime/media/FlvFile.h"

#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QDateTime>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace media;

TEST(Amf0, ValuesRoundTripWithTheirTypes)
{
  // These values sit at the edges of their types: the smallest subnormal and the largest finite
  // double, negative zero, and an empty string. A null pointer stands beside an invalid QVariant,
  // and the two must come back as different types.
  const amf0::Properties properties{
      {"duration", 6.268},
      {"tiny", 5e-324},
      {"huge", 1.7976931348623157e308},
      {"negative", -0.0},
      {"canSeekToEnd", false},
      {"title", QStringLiteral("naïve & <clip> \"x\"")},
      {"empty", QString()},
      {"created", QDateTime(QDate(2010, 5, 6), QTime(7, 8, 9, 10), Qt::UTC)},
      {"nothing", QVariant::fromValue(nullptr)},
      {"undefined", QVariant()},
  };
  amf0::Writer writer;
  writer.writeEcmaArray(properties);
  amf0::Reader reader(writer.bytes());
  const auto read = reader.readProperties();
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), properties.size());
  // Comparing by index also checks that the reader keeps the written order of the keys.
  for (int i = 0; i < properties.size(); ++i) {
    const auto& [key, value] = properties[i];
    EXPECT_EQ((*read)[i].first, key);
    EXPECT_EQ((*read)[i].second.metaType(), value.metaType()) << key.toStdString();
    EXPECT_EQ((*read)[i].second, value) << key.toStdString();
  }
  // Negative zero compares equal to zero, so only the sign bit shows that it survived; index 3 is
  // "negative".
  EXPECT_TRUE(std::signbit((*read)[3].second.toDouble()));
  // The reader must have used exactly the bytes of the array, with nothing left over.
  EXPECT_TRUE(reader.atEnd());
}

TEST(Amf0, NestedObjectsArraysAndLongStrings)
{
  // An object holding a strict array and a long string, written by hand.
  QByteArray bytes;
  bytes.append('\x03');
  bytes.append(QByteArray("\x00\x04keys\x0a\x00\x00\x00\x02\x00\x40\x00\x00\x00\x00\x00\x00\x00\x01\x01", 22));
  // 70000 characters do not fit a 16-bit length, so this string needs AMF0's long-string form.
  const QByteArray longText(70000, 'z');
  bytes.append(QByteArray("\x00\x04long\x0c\x00\x01\x11\x70", 11));
  bytes.append(longText);
  bytes.append(QByteArray("\x00\x00\x09", 3));
  amf0::Reader reader(bytes);
  const auto value = reader.readValue();
  ASSERT_TRUE(value.has_value());
  const QVariantMap map = value->toMap();
  // Numbers come back as doubles, so the list compares against 2.0, not the integer 2.
  EXPECT_EQ(map.value("keys").toList(), QVariantList({2.0, true}));
  EXPECT_EQ(map.value("long").toString().size(), 70000);
}

TEST(Amf0, CutOrUnknownDataIsRefused)
{
  amf0::Writer writer;
  writer.writeEcmaArray({{"duration", 1.5}, {"name", QStringLiteral("clip")}});
  const QByteArray whole = writer.bytes();
  // Every proper prefix, from the empty one up to one byte short of the whole, must be refused.
  for (qsizetype length = 0; length < whole.size(); ++length) {
    amf0::Reader reader(whole.left(length));
    EXPECT_FALSE(reader.readProperties().has_value()) << length;
  }
  amf0::Reader unknown(QByteArray("\x11\x00", 2));
  EXPECT_FALSE(unknown.readValue().has_value());
  // Deeply nested objects are refused, not followed down the stack.
  QByteArray deep;
  for (int i = 0; i < 100000; ++i) {
    deep.append(QByteArray("\x03\x00\x01k", 4));
  }
  amf0::Reader nested(deep);
  EXPECT_FALSE(nested.readValue().has_value());
}

TEST(Amf0, DatesOutsideTheRangeOfDatesAreInvalid)
{
  // Found by fuzzing: a date of not-a-number milliseconds was converted to an integer (undefined).
  const struct {
    double milliseconds;
    bool valid;
  } cases[] = {{std::nan(""), false}, {std::numeric_limits<double>::infinity(), false}, {1e300, false},
               {-8.7e15, false}, {8.64e15, true}, {1e12, true}};
  for (const auto& c : cases) {
    QByteArray bytes("\x0b", 1);
    char number[8];
    // The milliseconds are written big-endian, whatever the machine's own byte order.
    qToBigEndian(c.milliseconds, number);
    bytes.append(number, 8).append("\x00\x00", 2);
    amf0::Reader reader(bytes);
    const auto value = reader.readValue();
    // A date out of range still reads as a value; only the QDateTime it gives is invalid.
    ASSERT_TRUE(value.has_value()) << c.milliseconds;
    EXPECT_EQ(value->toDateTime().isValid(), c.valid) << c.milliseconds;
  }
}

TEST(Flv, WrittenFilesReadBackAndMetadataIsFoundAtTheStart)
{
  flv::File file{0x05, {}};
  file.tags.append({flv::ScriptData, 0, flv::ScriptTagData("onMetaData", {{"width", 320.0}, {"custom", 1.25}})});
  file.tags.append({flv::Video, 0, QByteArray("\x12videodata", 10)});
  // 0x1234567 needs more than the 24 bits of an FLV tag's main timestamp field, so this also tests
  // the extended part; tag 2 checks that the timestamp comes back whole.
  file.tags.append({flv::Audio, 0x1234567, QByteArray("\x2f", 1)});
  const QByteArray bytes = flv::Write(file);

  const auto read = flv::Read(bytes);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->flags, 0x05);
  ASSERT_EQ(read->tags.size(), 3);
  EXPECT_EQ(read->tags[2].timestamp, 0x1234567u);
  EXPECT_EQ(read->tags[1].data, file.tags[1].data);

  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  const auto metadata = flv::ReadMetadata(buffer);
  ASSERT_TRUE(metadata.has_value());
  EXPECT_EQ(*metadata, amf0::Properties({{"width", 320.0}, {"custom", 1.25}}));
}

TEST(Flv, TheLastTagGivesTheLengthOfAWholeFile)
{
  media::flv::File file;
  file.flags = 0x05;
  file.tags = {{media::flv::ScriptData, 0, media::flv::ScriptTagData("onMetaData", {{"duration", -5.0}})},
               {media::flv::Video, 0, QByteArray(40, 'v')},
               {media::flv::Audio, 2960, QByteArray(7, 'a')}};
  const QByteArray bytes = media::flv::Write(file);
  // The metadata gives a duration of -5, but the expected 2.96 comes from the last tag's 2960
  // milliseconds. The last 40 bytes alone are enough to find it.
  EXPECT_EQ(media::flv::LastTagSeconds(bytes), 2.96);
  EXPECT_EQ(media::flv::LastTagSeconds(bytes.right(40)), 2.96);
  // A file cut short ends in no whole tag.
  EXPECT_FALSE(media::flv::LastTagSeconds(bytes.left(bytes.size() - 3)).has_value());
  EXPECT_FALSE(media::flv::LastTagSeconds(QByteArray("\xff\xff\xff\xff", 4)).has_value());
}

TEST(Flv, BrokenFilesAreRefused)
{
  flv::File file{0x05, {{flv::Video, 0, QByteArray(100, 'v')}}};
  const QByteArray bytes = flv::Write(file);
  QString error;
  // Dropping the last 10 bytes leaves the video tag incomplete.
  EXPECT_FALSE(flv::Read(bytes.left(bytes.size() - 10), &error).has_value());
  EXPECT_TRUE(error.contains("cut short"));
  EXPECT_FALSE(flv::Read("GIF89a....", &error).has_value());
  EXPECT_EQ(error, "not an FLV file");

  QBuffer noMetadata;
  noMetadata.setData(bytes);
  noMetadata.open(QIODevice::ReadOnly);
  // A file with only a video tag has no metadata to find, and neither do 4096 bytes that are not
  // FLV.
  EXPECT_FALSE(flv::ReadMetadata(noMetadata).has_value());
  QBuffer random;
  random.setData(QByteArray(4096, '\x7f'));
  random.open(QIODevice::ReadOnly);
  EXPECT_FALSE(flv::ReadMetadata(random).has_value());
}

}  // namespace
