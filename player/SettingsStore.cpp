/*
 * Keeps the player's settings in one section of an INI file in the user's config folder, through
 * QSettings. Each call opens the file afresh, checks that it parsed and that the key exists, and
 * throws ApplicationError on failure. For writes, that check comes after sync(), where write
 * errors show in status(). The key exists when its marker or one of four values is present.
 * SetAsideUnreadableSettingsFile renames a damaged file so that the next write starts a new one.
 */
#include "player/SettingsStore.h"

#include "player/SettingsFileFormat.h"

#include "shared/ErrorReport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// A key can exist without values, as in a registry; the key's own (unnamed) value marks it.
const QString kKeyMarker = QStringLiteral("@");

// Only these six names are ever written. WriteSetting, SaveEditedSettings and WriteMissingSettings
// skip any other name without error.
bool IsSettingName(const QString& name)
{
  return name == LastOpenDirectoryValue || name == DefaultOutputDirectoryValue || name == Mp3QualityValue ||
         name == OpenMp3FolderValue || name == VolumeValue || name == MuteValue;
}

// QSettings reads '/' as a level separator, so the key path becomes the INI section and the name
// its entry.
QString ValuePath(const QString& keyPath, const QString& name)
{
  return keyPath + QLatin1Char('/') + name;
}

// Volume and Mute are not looked at: a section holding only those does not count as the key.
bool KeyIn(const QSettings& store, const QString& keyPath)
{
  for (const QString& name : {kKeyMarker, LastOpenDirectoryValue, DefaultOutputDirectoryValue, Mp3QualityValue,
                              OpenMp3FolderValue}) {
    if (store.contains(ValuePath(keyPath, name))) {
      return true;
    }
  }
  return false;
}

bool EnsureFolderOfFile(const QString& filePath)
{
  return QDir().mkpath(QFileInfo(filePath).absolutePath());
}

}  // namespace

QString SettingsFilePath()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/kavoflvplayer.ini");
}

bool SettingsKeyExists(const QString& keyPath)
{
  QSettings store(SettingsFilePath(), QSettings::IniFormat);
  return store.status() == QSettings::NoError && KeyIn(store, keyPath);
}

// The marker is added only once. Failure is judged after sync(), when a failed write shows in
// status().
void CreateSettingsKey(const QString& keyPath)
{
  const QString path = SettingsFilePath();
  const bool folderReady = EnsureFolderOfFile(path);
  QSettings store(path, QSettings::IniFormat);
  if (folderReady && store.status() == QSettings::NoError) {
    if (!store.contains(ValuePath(keyPath, kKeyMarker))) {
      store.setValue(ValuePath(keyPath, kKeyMarker), QString());
    }
    store.sync();
  }
  if (!folderReady || store.status() != QSettings::NoError) {
    throw ApplicationError(QStringLiteral("Failed to create key %1").arg(keyPath));
  }
}

void WriteSetting(const QString& keyPath, const QString& name, const QString& value)
{
  // An unknown name returns before the file is opened, with no error.
  if (!IsSettingName(name)) {
    return;
  }
  QSettings store(SettingsFilePath(), QSettings::IniFormat);
  const bool keyOpened = store.status() == QSettings::NoError && KeyIn(store, keyPath);
  if (keyOpened) {
    store.setValue(ValuePath(keyPath, name), value);
    store.sync();
  }
  if (!keyOpened || store.status() != QSettings::NoError) {
    throw ApplicationError(QStringLiteral("Failed to set data for '%1'").arg(name));
  }
}

QHash<QString, QString> SaveEditedSettings(const QString& keyPath, const QList<SettingEdit>& edits)
{
  QSettings store(SettingsFilePath(), QSettings::IniFormat);
  // sync() takes the file's lock, reads what other programs saved since this one last read it, writes
  // only the values set here and lets the lock go: the read-modify-write is one step.
  store.sync();
  const bool keyOpened = store.status() == QSettings::NoError && KeyIn(store, keyPath);
  if (keyOpened) {
    for (const SettingEdit& edit : edits) {
      // An unchanged value is not written, so whatever another program saved under that name
      // stays.
      if (IsSettingName(edit.name) && edit.current != edit.known) {
        store.setValue(ValuePath(keyPath, edit.name), edit.current);
      }
    }
    store.sync();
  }
  // The key is checked before any edit is compared, so a missing key fails even when nothing
  // changed.
  if (!keyOpened || store.status() != QSettings::NoError) {
    const QString firstName = edits.isEmpty() ? QString() : edits.constFirst().name;
    throw ApplicationError(QStringLiteral("Failed to set data for '%1'").arg(firstName));
  }
  QHash<QString, QString> saved;
  // Read back after the sync, the result holds the merged file. Names whose value is absent or not
  // text are left out.
  for (const SettingEdit& edit : edits) {
    const QVariant value = store.value(ValuePath(keyPath, edit.name));
    if (value.metaType().id() == QMetaType::QString) {
      saved.insert(edit.name, value.toString());
    }
  }
  return saved;
}

void WriteMissingSettings(const QString& keyPath, const QList<QPair<QString, QString>>& defaults)
{
  const QString path = SettingsFilePath();
  const bool folderReady = EnsureFolderOfFile(path);
  QSettings store(path, QSettings::IniFormat);
  // Taken before anything is written, only to choose the error message below.
  const bool keyExisted = store.status() == QSettings::NoError && KeyIn(store, keyPath);
  QString firstWritten;
  if (folderReady && store.status() == QSettings::NoError) {
    if (!store.contains(ValuePath(keyPath, kKeyMarker))) {
      store.setValue(ValuePath(keyPath, kKeyMarker), QString());
    }
    for (const auto& [name, value] : defaults) {
      if (IsSettingName(name) && !store.contains(ValuePath(keyPath, name))) {
        store.setValue(ValuePath(keyPath, name), value);
        if (firstWritten.isEmpty()) {
          firstWritten = name;
        }
      }
    }
    store.sync();
  }
  if (!folderReady || store.status() != QSettings::NoError) {
    // A key that was new, or a failure with nothing written, reads as a key failure. Otherwise the
    // message names the first value written.
    if (!keyExisted || firstWritten.isEmpty()) {
      throw ApplicationError(QStringLiteral("Failed to create key %1").arg(keyPath));
    }
    throw ApplicationError(QStringLiteral("Failed to set data for '%1'").arg(firstWritten));
  }
}

QString ReadSetting(const QString& keyPath, const QString& name)
{
  // An absent file, an unparsable file and a missing key all read as empty text, the same as a
  // missing value.
  QSettings store(SettingsFilePath(), QSettings::IniFormat);
  if (store.status() != QSettings::NoError || !KeyIn(store, keyPath)) {
    return {};
  }
  const QVariant value = store.value(ValuePath(keyPath, name));
  if (!value.isValid()) {
    return {};
  }
  if (value.metaType().id() != QMetaType::QString) {
    throw ApplicationError(QStringLiteral("Invalid data type for '%1'").arg(name));
  }
  return value.toString();
}

std::optional<QString> SetAsideUnreadableSettingsFile()
{
  const QString path = SettingsFilePath();
  if (!QFileInfo::exists(path)) {
    return std::nullopt;
  }
  // Three checks in turn: the file opens, QSettings parses it, and its text has the layout
  // LooksLikeSettingsFile expects. Any failure sets it aside.
  QFile file(path);
  bool readable = file.open(QIODevice::ReadOnly);
  file.close();
  if (readable) {
    QSettings store(path, QSettings::IniFormat);
    readable = store.status() == QSettings::NoError;
  }
  if (readable && file.open(QIODevice::ReadOnly)) {
    readable = LooksLikeSettingsFile(file.readAll());
    file.close();
  }
  if (readable) {
    return std::nullopt;
  }

  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  QString keptPath = path + QStringLiteral(".unreadable-") + stamp;
  // A second damaged file in the same second gets "-2", then "-3" and so on, so no kept copy is
  // overwritten.
  for (int n = 2; QFileInfo::exists(keptPath); ++n) {
    keptPath = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
  }
  // When the rename fails, the file stays where it is and only the message tells the user.
  if (!QFile::rename(path, keptPath)) {
    return QStringLiteral("The settings file %1 cannot be read and cannot be moved aside; the settings are not loaded")
        .arg(path);
  }
  return QStringLiteral("The settings file %1 could not be read. It was kept as %2 and new settings were started")
      .arg(path, keptPath);
}
