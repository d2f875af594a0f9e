// Every seed and every crash input of every fuzz target, read through the target's own entry function
// by the ordinary build: a reader that crashes, hangs or trips a sanitizer on one of them fails here.
#include "fuzz/FuzzEntries.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kFuzzFolder = QStringLiteral(KAVO_SOURCE_DIR "/fuzz");

struct FuzzTarget {
  const char* name;
  void (*entry)(const QByteArray&);
};

void PrintTo(const FuzzTarget& target, std::ostream* out)
{
  *out << target.name;
}

#define KAVO_FUZZ_TARGET_ROW(name, function) FuzzTarget{#name, &function},
const FuzzTarget kTargets[] = {KAVO_FUZZ_TARGETS(KAVO_FUZZ_TARGET_ROW)};
#undef KAVO_FUZZ_TARGET_ROW

QStringList FilesIn(const QString& folder)
{
  QStringList paths;
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
    paths << folder + QLatin1Char('/') + name;
  }
  return paths;
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, EverySeedAndCrashInputIsReadWithoutFault)
{
  const FuzzTarget& target = GetParam();
  const QStringList seeds = FilesIn(kFuzzFolder + "/corpus/" + target.name);
  ASSERT_FALSE(seeds.isEmpty()) << "every target has seeds in fuzz/corpus/" << target.name;
  for (const QString& path : seeds + FilesIn(kFuzzFolder + "/crashes/" + target.name)) {
    SCOPED_TRACE(path.toStdString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    target.entry(file.readAll());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

}  // namespace
