#pragma once

#include "player/desktop/DesktopRecentListKeeper.h"
#include "player/desktop/PlayList.h"
#include "player/desktop/RecentFiles.h"
#include "player/desktop/ResumePositions.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QFileInfo;
class TFlashPlayerControl;
class VideoGatherer;

// What the player does around the videos it is given: plays them in turn, goes to the next or previous
// one, goes on where a video was left and remembers where it is left, and keeps the recent files.
class ViewingSession : public QObject {
  Q_OBJECT
 public:
  // What the session needs of the window.
  struct Window {
    std::function<bool(const QString&)> open;  // opens one file, as the Open button does; false for no file
    std::function<QString()> currentFile;       // the file open now; empty for none
    std::function<bool()> playable;             // the file open now can be played
    std::function<std::optional<double>()> statedLength;  // the length its header states, once known
    std::function<bool()> probed;  // whether the header was read (its length known, or known to be missing)
    std::function<void(const QString&)> notice;        // a short word over the picture
    std::function<void(const QString&)> videoProblem;  // a lasting message over the picture
    std::function<void(const QString&)> problem;       // a message in the status bar
  };

  ViewingSession(TFlashPlayerControl& control, Window window, QObject* parent);

  // Several files make the play list, played from the first; a folder stands for the videos in and below
  // it, in the order a file manager shows them.
  void openFiles(const QStringList& paths);
  // The file open now cannot be played (`problem` says why): a play list goes on past it, in the direction
  // it was going. True when it does.
  bool cannotPlay(const QString& problem);
  // The next (1) or previous (-1) video: of the play list, or of the folder for a single video.
  void playNeighbour(int direction);
  // Before another file replaces the one open, and when the player closes.
  void leaveCurrent();
  // A file was opened: where to go on in it.
  void opened(const QFileInfo& file);
  // The player's list of recent files and the desktop's.
  void addToRecentLists(const QString& path);
  // The stream's status: the kept position when it starts, the next video at its end.
  void followStatus(const QString& statusCode);
  // The open file's header was read: an end reached before is judged now.
  void headerRead();
  QStringList recentFiles() const { return recent_.files(); }
  // The play list's video after the one open now, to be opened ahead; nothing without a list or at its end.
  std::optional<QString> upNext() const;

 private:
  bool endedEarly(std::optional<double> stoppedAt);
  void followEnd(std::optional<double> stoppedAt);
  void startList(const QStringList& files);
  // Opens the list's file at its place, and goes on past files that are not there.
  void openListed(std::optional<QString> file);
  // Says once a run that what the player keeps could not be saved.
  void stateNotSaved(const QString& error);

  TFlashPlayerControl& control_;
  Window window_;
  PlayList playList_;
  ResumePositions positions_;
  RecentFiles recent_;
  DesktopRecentListKeeper desktopRecent_;
  bool notSavedSaid_ = false;
  std::optional<double> pendingResume_;
  // Where the video ended, when it ended before its header was read (a short file on a busy machine).
  std::optional<std::optional<double>> endBeforeHeader_;
  // The way the play list was last travelled: 1 forwards, -1 backwards.
  int travel_ = 1;
  // Folders being walked for their videos; their list replaces the play list when the walk is done.
  VideoGatherer* gatherer_ = nullptr;
  QStringList gathered_;
};
