/*
 * Runs the settings dialog over the program-wide copies of the output folder, MP3 quality and
 * open-folder flag, writing only changed values back on Save. Each showing refreshes the copies
 * from the file and pushes them into the controls. Later activations push again only when the
 * focus returns from another window of this program. followFocus keeps track of this from the
 * application's focus changes. BrowseClick marks its folder dialog while it runs, so closing it
 * keeps the user's unsaved choices.
 */
#include "player/SettingsForm.h"

#include "player/AboutForm.h"
#include "player/ProgramState.h"
#include "player/SettingsStore.h"
#include "shared/ErrorReport.h"
#include "shared/Look.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

namespace {

// Stored codes, in the order of the combo box entries from QualityEntries, so an entry's index is
// its code's index here.
const QStringList kQualityCodes{QStringLiteral("128k"), QStringLiteral("192k"), QStringLiteral("256k")};

}  // namespace

// Index -1 (no entry chosen) or any index past the list gives empty text, which SaveSettingsClick
// reads as nothing to save.
QString QualityCodeOfEntry(int index)
{
  return index >= 0 && index < kQualityCodes.size() ? kQualityCodes.at(index) : QString();
}

// Gives -1 for a code not in the list, such as an empty value. FormActivate then leaves the box as
// it is.
int EntryOfQualityCode(const QString& code)
{
  return static_cast<int>(kQualityCodes.indexOf(code));
}

QStringList QualityEntries()
{
  return {QStringLiteral("GOOD         128 Kbps"), QStringLiteral("EXCELLENT 192 Kbps"),
          QStringLiteral("BEST           256 Kbps")};
}

TSettingsForm::TSettingsForm(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("SettingsForm"));
  setWindowTitle(QStringLiteral("Settings"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(307, 181);
  const QFont tahoma = UiFont(QStringLiteral("Tahoma"), PointsToPixels(8));
  setFont(tahoma);

  sGroupBox1 = new QGroupBox(QStringLiteral("Default Output Folder"), this);
  sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
  sGroupBox1->setGeometry(8, 8, 289, 65);
  OutputDirectorySettings = new QLineEdit(sGroupBox1);
  OutputDirectorySettings->setObjectName(QStringLiteral("OutputDirectorySettings"));
  OutputDirectorySettings->setGeometry(16, 24, 209, 21);
  OutputDirectorySettings->setReadOnly(true);
  OutputDirectorySettings->setEnabled(false);
  OutputDirectorySettings->setFont(tahoma);
  Browse = new QPushButton(QStringLiteral("Browse"), sGroupBox1);
  Browse->setObjectName(QStringLiteral("Browse"));
  Browse->setGeometry(231, 22, 46, 25);

  sGroupBox2 = new QGroupBox(QStringLiteral("Default MP3 Quality"), this);
  sGroupBox2->setObjectName(QStringLiteral("sGroupBox2"));
  sGroupBox2->setGeometry(8, 72, 177, 65);
  MP3Quality_Settings = new QComboBox(sGroupBox2);
  MP3Quality_Settings->setObjectName(QStringLiteral("MP3Quality_Settings"));
  MP3Quality_Settings->setGeometry(16, 24, 129, 21);
  MP3Quality_Settings->addItems(QualityEntries());
  // No entry is chosen until FormActivate finds a known code in the program-wide copy.
  MP3Quality_Settings->setCurrentIndex(-1);
  MP3Quality_Settings->setFont(tahoma);

  SaveSettings = new QPushButton(QStringLiteral("Save"), this);
  SaveSettings->setObjectName(QStringLiteral("SaveSettings"));
  SaveSettings->setGeometry(220, 79, 75, 25);
  Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  Cancel->setGeometry(220, 110, 75, 25);
  OpenMP3FolderCheckBox = new QCheckBox(QStringLiteral("Open Output Folder After Conversion"), this);
  OpenMP3FolderCheckBox->setObjectName(QStringLiteral("OpenMP3FolderCheckBox"));
  OpenMP3FolderCheckBox->setGeometry(8, 143, 201, 29);
  About = new QPushButton(QStringLiteral("About"), this);
  About->setObjectName(QStringLiteral("About"));
  About->setGeometry(220, 141, 75, 25);

  for (QPushButton* button : {Browse, SaveSettings, Cancel, About}) {
    button->setAutoDefault(false);
  }
  setTabOrder(Cancel, Browse);
  setTabOrder(Browse, SaveSettings);
  setTabOrder(SaveSettings, MP3Quality_Settings);
  setTabOrder(MP3Quality_Settings, OpenMP3FolderCheckBox);
  setTabOrder(OpenMP3FolderCheckBox, About);

  connect(Browse, &QPushButton::clicked, this, [this] { RunHandler([this] { BrowseClick(); }); });
  connect(SaveSettings, &QPushButton::clicked, this, [this] { RunHandler([this] { SaveSettingsClick(); }); });
  connect(Cancel, &QPushButton::clicked, this, [this] { RunHandler([this] { CancelClick(); }); });
  connect(About, &QPushButton::clicked, this, [this] { RunHandler([this] { AboutClick(); }); });
  // Every focus change in the application reaches followFocus, so event() can tell where an
  // activation came from.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &TSettingsForm::followFocus);
}

// Records in cameFrom_ the kind of window the focus went to. The value stays until the next
// change, or until showEvent resets it.
void TSettingsForm::followFocus(QWindow* focused)
{
  // Pop-ups (menus, completion lists) belong to the window that opened them.
  if (focused != nullptr && (focused->type() == Qt::Popup || focused->type() == Qt::ToolTip)) {
    return;
  }
  if (focused == nullptr) {
    // No window of this program has the focus: the user went to another program, unless the window that
    // had it has just closed (the focus then comes back here).
    if (lastFocused_ != nullptr && lastFocused_->isVisible()) {
      cameFrom_ = CameFrom::OtherApplication;
    }
    return;
  }
  // lastFocused_ is a QPointer: once that window is destroyed it reads as null. A later loss of
  // focus is then not taken for a switch to another program.
  lastFocused_ = focused;
  if (focused == windowHandle()) {
    return;
  }
  // folderDialog_ is set only while BrowseClick's dialog runs. Because it is a widget dialog, its
  // window is one of this program's.
  if (folderDialog_ != nullptr && focused == folderDialog_->windowHandle()) {
    cameFrom_ = CameFrom::FolderDialog;
  } else {
    cameFrom_ = CameFrom::OtherWindow;
  }
}

bool TSettingsForm::event(QEvent* event)
{
  // The first activation after showing and coming back from another window of this program show the saved
  // values again; unsaved choices stay when the folder dialog closes or the user comes back from another
  // application.
  if (event->type() == QEvent::WindowActivate &&
      (cameFrom_ == CameFrom::Nowhere || cameFrom_ == CameFrom::OtherWindow)) {
    RunHandler([this] { FormActivate(); });
  }
  return QDialog::event(event);
}

// Resetting to Nowhere makes the first activation after each showing reload the controls. The
// copies are refreshed from the file before they are pushed into the controls.
void TSettingsForm::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  cameFrom_ = CameFrom::Nowhere;
  RefreshCopiesFromTheFile();
  // Activation is up to the desktop; the controls must show the saved values from the first paint on.
  RunHandler([this] { FormActivate(); });
}

void TSettingsForm::RefreshCopiesFromTheFile()
{
  // Each entry binds a value name to the program-wide copy it fills, so one loop serves all three.
  const struct {
    const QString& name;
    QString& copy;
  } values[] = {{DefaultOutputDirectoryValue, OutputDirectorySetting},
                {Mp3QualityValue, Mp3QualitySetting},
                {OpenMp3FolderValue, OpenMp3FolderSetting}};
  for (const auto& value : values) {
    // An ApplicationError for one value, such as a value that is not text, is swallowed so that
    // the other values are still read.
    try {
      // A value missing from the file, or not a text, leaves the copy as it was.
      const QString stored = ReadSetting(SettingsKeyPath, value.name);
      if (!stored.isEmpty()) {
        value.copy = stored;
      }
    } catch (const ApplicationError&) {
    }
  }
}

// An unknown quality code, or a flag other than exactly "true" or "false", leaves that control as
// it was. The folder text is always replaced, even by empty text.
void TSettingsForm::FormActivate()
{
  const int entry = EntryOfQualityCode(Mp3QualitySetting);
  if (entry >= 0) {
    MP3Quality_Settings->setCurrentIndex(entry);
  }
  if (OpenMp3FolderSetting == QStringLiteral("true")) {
    OpenMP3FolderCheckBox->setChecked(true);
  } else if (OpenMp3FolderSetting == QStringLiteral("false")) {
    OpenMP3FolderCheckBox->setChecked(false);
  }
  OutputDirectorySettings->setText(OutputDirectorySetting);
  update();
}

void TSettingsForm::BrowseClick()
{
  QFileDialog dialog(this, QStringLiteral("Select Directory"), OutputDirectorySettings->text());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  // The mark lets followFocus count focus returning from this dialog as FolderDialog. It is
  // cleared before the local dialog goes out of scope.
  folderDialog_ = &dialog;
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  folderDialog_ = nullptr;
  if (chosen) {
    OutputDirectorySettings->setText(dialog.selectedFiles().constFirst());
  }
}

void TSettingsForm::SaveSettingsClick()
{
  // Only what the user changed here is written: another player may have saved other values meanwhile.
  QList<SettingEdit> edits{{DefaultOutputDirectoryValue, OutputDirectorySetting, OutputDirectorySettings->text()}};
  const QString quality = QualityCodeOfEntry(MP3Quality_Settings->currentIndex());
  // With no quality entry chosen, the quality is left out of the save and its copy is kept.
  if (!quality.isEmpty()) {
    edits.append({Mp3QualityValue, Mp3QualitySetting, quality});
  }
  const QString flag = OpenMP3FolderCheckBox->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
  edits.append({OpenMp3FolderValue, OpenMp3FolderSetting, flag});
  // If the save throws, the copies stay as they were and accept() is not reached, so the dialog
  // stays open.
  const QHash<QString, QString> saved = SaveEditedSettings(SettingsKeyPath, edits);

  // The copies follow the file, which now holds this user's changes and everyone else's.
  OutputDirectorySetting = saved.value(DefaultOutputDirectoryValue, OutputDirectorySettings->text());
  if (!quality.isEmpty()) {
    Mp3QualitySetting = saved.value(Mp3QualityValue, quality);
  }
  // A fallback is used when the file's value is not plain text, since SaveEditedSettings leaves
  // such values out of its result.
  OpenMp3FolderSetting = saved.value(OpenMp3FolderValue, flag);
  accept();
}

void TSettingsForm::CancelClick()
{
  reject();
}

void TSettingsForm::AboutClick()
{
  if (aboutForm_ != nullptr) {
    aboutForm_->exec();
  }
}
