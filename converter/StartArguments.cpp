/*
 * Reads the player's converting choices from its INI file and fills the converter's missing
 * arguments from them, falling back to the player's defaults for values not saved as text.
 */
#include "converter/StartArguments.h"

#include "shared/SpecialFolders.h"

#include <QSettings>
#include <QStandardPaths>

namespace converter {

namespace {

// Where the player keeps its settings: one section named after its registry key path.
const QString kPlayerSettingsSection = QStringLiteral("Software\\\\Kavo FLV Player");

QString SavedText(const QSettings& store, const QString& name, const QString& fallback)
{
  const QVariant value = store.value(kPlayerSettingsSection + QLatin1Char('/') + name);
  // A missing key gives an invalid QVariant, which is not a string, so it takes the fallback; an
  // empty saved string stays empty.
  return value.metaType().id() == QMetaType::QString ? value.toString() : fallback;
}

}  // namespace

PlayerChoices ReadPlayerChoices()
{
  const QSettings store(
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kavoflvplayer.ini"),
      QSettings::IniFormat);
  const QString documents = GetSpecialFolderPath(kFolderMyDocuments);
  return {SavedText(store, QStringLiteral("Last Open Directory"), documents),
          SavedText(store, QStringLiteral("Default Output Directory"), documents),
          SavedText(store, QStringLiteral("MP3 Quality"), QStringLiteral("192k")),
          SavedText(store, QStringLiteral("Open MP3 Folder"), QStringLiteral("true"))};
}

QStringList CompleteArguments(const QStringList& given, const PlayerChoices& choices)
{
  QStringList arguments = given;
  const QStringList saved{choices.outputFolder, choices.quality, choices.showAfterwards};
  // Argument n (1 to 3) takes saved entry n - 1: given only the video, entries 0, 1 and 2 are
  // appended to make four. An empty list stays empty, and lists of four or more are left as given.
  while (!arguments.isEmpty() && arguments.size() < 4) {
    arguments << saved.at(arguments.size() - 1);
  }
  return arguments;
}

}  // namespace converter
