#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// The dialog of the Open button, over `parent`, showing `folder`, with the kinds of file the player plays.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& folder);
