#pragma once

#include <QString>

class QWidget;

// Sets a window's caption. An empty caption leaves the title bar empty: the platform would otherwise put
// the application's name in its place.
void SetCaption(QWidget& window, const QString& caption);
