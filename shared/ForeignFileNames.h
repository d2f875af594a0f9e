#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QUrl;

// File names that are not valid UTF-8 (old archives, copies from other systems) cannot be named to Qt,
// which reads every name as UTF-8 and would turn the name's bytes into replacement characters. Such a
// file is reached through a link with a valid name, made in the user's runtime folder: the link is named
// as the file is shown (with replacement characters), and Qt, the engine and FFmpeg open the file through
// it. Every other name is used as it is.

bool IsValidUtf8(const QByteArray& bytes);

// A path the programs can use for the file or folder named by these bytes (relative ones from the
// current folder): the name itself when it is valid UTF-8, else a link to it, made when missing.
QString UsablePath(const QByteArray& path);

// The bytes of the path a usable path stands for: a link's target for a link made by UsablePath.
QByteArray NamedPath(const QString& usable);

// Every entry of a folder (not "." and ".."), each as a usable path; nothing when the folder cannot be
// read (QDir would read it as an empty one).
std::optional<QStringList> UsableEntries(const QString& folder);

// A local file's address, as dropped or named on a command line ("file:///bad%FF.flv"), as a usable path.
QString UsableLocalFile(const QUrl& url);
