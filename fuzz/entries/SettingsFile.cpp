// The settings file as the player meets it at start: first the check that it is a settings file of
// ours at all, then, for one that is, Qt's reading of it with every value read as the player reads it.
#include "fuzz/FuzzEntries.h"
#include "player/SettingsFileFormat.h"

#include <QSettings>
#include <QTemporaryFile>

void FuzzSettingsFile(const QByteArray& input)
{
  if (!LooksLikeSettingsFile(input)) {
    return;
  }
  QTemporaryFile file;
  if (!file.open() || file.write(input) != input.size() || !file.flush()) {
    return;
  }
  QSettings store(file.fileName(), QSettings::IniFormat);
  for (const QString& key : store.allKeys()) {
    const QVariant value = store.value(key);
    if (value.metaType().id() == QMetaType::QString) {
      value.toString();
    }
  }
}
