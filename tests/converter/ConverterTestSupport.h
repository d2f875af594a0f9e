#pragma once

#include "converter/ConverterForm.h"
#include "tests/support/EventWait.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

#include <gtest/gtest.h>

// What the user saw of one conversion in the converter's window.
struct ConverterRunRecord {
  QString message;
  QString details;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  std::optional<converter::RunOutcome> outcome;
};

// Waits until the converter has looked at its input's header (the quality list shows what it found).
inline bool WaitUntilProbed(converter::TMainForm& form)
{
  QEventLoop loop;
  QObject::connect(&form, &converter::TMainForm::inputProbed, &loop, &QEventLoop::quit);
  return RunLoopUntil(loop, [&] { return form.InputProbed(); });
}

// Presses START and answers the result message.
inline ConverterRunRecord PressStart(converter::TMainForm& form)
{
  ConverterRunRecord record;
  QObject::connect(&form, &converter::TMainForm::programEnded,
                   [&](converter::RunOutcome outcome) { record.outcome = outcome; });
  WhenModalOpens([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      record.message = box->text();
      record.details = box->informativeText();
      record.icon = box->icon();
      box->accept();
    }
  });
  form.show();
  form.Start->click();
  return record;
}

inline QStringList QualityEntries(const converter::TMainForm& form)
{
  QStringList entries;
  for (int i = 0; i < form.BitRate->count(); ++i) {
    entries << form.BitRate->itemText(i);
  }
  return entries;
}

// A test of conversions in a home of its own: videos are made in `media`, MP3 files written to `music`.
class ConverterFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    media = home.path() + "/media";
    music = home.path() + "/music";
    QDir().mkpath(media);
    QDir().mkpath(music);
  }

  static void Write(const QString& path, const QByteArray& bytes)
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  ScopedTestHome home;
  QString media;
  QString music;
};
