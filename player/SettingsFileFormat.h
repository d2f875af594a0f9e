#pragma once

#include <QByteArray>

// True for text laid out as a settings file: UTF-8 lines that are blank, comments, "[section]"
// headers or "name=value" entries.
bool LooksLikeSettingsFile(const QByteArray& content);
