#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The player's settings live in one key of the user's settings file (an INI file in the XDG config
// folder); the key path is kept as the section name.
inline const QString SettingsKeyPath = QStringLiteral("Software\\\\Kavo FLV Player");

inline const QString LastOpenDirectoryValue = QStringLiteral("Last Open Directory");
inline const QString DefaultOutputDirectoryValue = QStringLiteral("Default Output Directory");
inline const QString Mp3QualityValue = QStringLiteral("MP3 Quality");
inline const QString OpenMp3FolderValue = QStringLiteral("Open MP3 Folder");
inline const QString VolumeValue = QStringLiteral("Volume");
inline const QString MuteValue = QStringLiteral("Mute");

// Full path of the settings file: <XDG config folder>/kavoflvplayer.ini.
QString SettingsFilePath();

// True when the key exists in the settings file: it was created, or it holds any of the four values.
bool SettingsKeyExists(const QString& keyPath);

// Creates the key; raises "Failed to create key <path>" when the file cannot be written.
void CreateSettingsKey(const QString& keyPath);

// Writes one of the value names above into an existing key (any other name is ignored); raises
// "Failed to set data for '<name>'" when the key is missing or the file cannot be written.
void WriteSetting(const QString& keyPath, const QString& name, const QString& value);

// One value of the key as this program last read or saved it, and as the user has it now.
struct SettingEdit {
  QString name;
  QString known;
  QString current;
};

// Saves the edits the user made here (those whose current text differs from the known one) into the
// existing key, as one read-modify-write of the file under its lock: values that another program saved
// meanwhile, and values not edited here, stay as the file has them. Returns the key's values after the
// save, by name. Raises "Failed to set data for '<name of the first edit>'" when the key is missing or
// the file cannot be written, whether or not anything was edited.
QHash<QString, QString> SaveEditedSettings(const QString& keyPath, const QList<SettingEdit>& edits);

// Reads a value as text; a missing key or value reads as empty text. Raises
// "Invalid data type for '<name>'" for a value that is not a plain text.
QString ReadSetting(const QString& keyPath, const QString& name);

// Gives every one of the four values that the key does not hold yet its default, creating the key
// when it is missing, all in one save, so that an interrupted first start leaves nothing blank. Raises
// "Failed to create key <path>" or "Failed to set data for '<name>'" when the file cannot be written.
void WriteMissingSettings(const QString& keyPath, const QList<QPair<QString, QString>>& defaults);

// Checks that the settings file can be read. A file that cannot be read, parsed, or is no settings file
// at all is moved aside
// (never overwritten) so that a new one can be started; the result then tells the user where the old
// one was kept. Empty when the file is fine or absent.
std::optional<QString> SetAsideUnreadableSettingsFile();
