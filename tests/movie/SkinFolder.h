/*
 * Gives each test its own temporary copy of the sample skin, with helpers to read, overwrite or
 * delete one file by name.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

inline const QString kSampleSkin = QStringLiteral(KAVO_SOURCE_DIR "/resources/skins/sample");

// A copy of the sample skin that a test may break.
class SkinFolder {
 public:
  SkinFolder()
  {
    // Only plain files are copied into the fresh folder; subfolders are not.
    for (const QString& name : QDir(kSampleSkin).entryList(QDir::Files)) {
      QFile::copy(kSampleSkin + "/" + name, folder.path() + "/" + name);
    }
  }
  // An empty name gives the folder itself.
  QString path(const QString& name = {}) const { return name.isEmpty() ? folder.path() : folder.path() + "/" + name; }
  void remove(const QString& name) { QFile::remove(path(name)); }
  void write(const QString& name, const QByteArray& content)
  {
    QFile file(path(name));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
  }
  QByteArray read(const QString& name) const
  {
    QFile file(path(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }

 private:
  QTemporaryDir folder;
};

