/*
 * Plays a progressive file or a media-server stream named by the host page or the movie's
 * parameters, and reports every status, metadata and control action back through the external
 * interface. Start-up reads the parameters, builds either the default controls or an XML skin, and
 * ends in completeStartup, which applies the parameters once the controls exist. A video opens in
 * two steps: playVideo connects, and the connection's success report makes connectStream build the
 * stream, picture and position timer. Every status listener captures the object it was attached
 * to, so that reports from a closed connection or stream are dropped. connection, stream and
 * timelineTimer are replaced as a set by clearConection and the next playVideo.
 */
#include "movie/classes/VideoPlayer.h"

#include "movie/classes/NumberText.h"
#include "movie/classes/StreamAddress.h"
#include "movie/classes/TimeLine.h"
#include "movie/classes/VersionDetect.h"
#include "movie/classes/VideoInfo.h"
#include "movie/classes/VolumeControl.h"
#include "runtime/Player.h"
#include "runtime/display/Stage.h"
#include "runtime/events/ErrorEvent.h"
#include "runtime/events/FullScreenEvent.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/events/NetStatusEvent.h"
#include "runtime/events/TimerEvent.h"
#include "runtime/media/Video.h"
#include "runtime/net/NetConnection.h"
#include "runtime/net/NetStream.h"
#include "runtime/text/TextField.h"
#include "runtime/utils/Timer.h"

#include <algorithm>
#include <cmath>

namespace classes {

using flash::display::DisplayObject;
using flash::events::Event;
using flash::events::MouseEvent;
using flash::events::NetStatusEvent;

VideoPlayer::VideoPlayer(flash::Player& player) : player_(player)
{
  player_.placeFirstFrame(*this);
  ver = std::make_shared<VersionDetect>(stageRef());
  // When the check fails, only the detector is shown: no parameters are read, no listeners are
  // added and no host callbacks exist.
  if (!ver->checkVersion()) {
    addChild(ver);
    return;
  }
  // A media server's bandwidth check, answered for every connection.
  flash::net::ServerMethods& connectionMethods = player_.netConnectionMethods();
  connectionMethods[QStringLiteral("onBWCheck")] = [](const QVariantList&) { return QVariant(0.0); };
  connectionMethods[QStringLiteral("onBWDone")] = [](const QVariantList&) { return QVariant(); };
  stageRef().setScaleMode(flash::display::StageScaleMode::NO_SCALE);
  stageRef().setAlign(flash::display::StageAlign::TOP_LEFT);
  // The parameters must be read before either start-up path runs, because initDefault ends in
  // completeStartup, which plays _url and applies the start volume, mute and hidden state.
  readParameters();
  stageRef().addEventListener(Event::RESIZE, [this](Event&) { onResizeStage(); });

  // A non-empty xml_path selects the XML skin, whose parts load later; otherwise the default
  // controls are built and start-up completes before the constructor returns.
  if (!xml_path.isEmpty()) {
    typeSkin = QStringLiteral("xml");
    startSkinLoading();
  } else {
    initDefault();
  }

  stageRef().addTypedListener<MouseEvent>(MouseEvent::MOUSE_UP, [this](MouseEvent& event) { stageMouseUp(event); });
  stageRef().addTypedListener<flash::events::FullScreenEvent>(
      flash::events::FullScreenEvent::FULL_SCREEN,
      [this](flash::events::FullScreenEvent& event) { onFullScreen(event.fullScreen()); });
  soundtransform = flash::media::SoundTransform{};
  // _setVolume also creates a transform on its own while hasSoundTransform is still false.
  hasSoundTransform = true;
  // Registered last: in the XML path the skin may still be loading, which is why hideAllControl,
  // showAllControl, playVideo and the full-screen calls check skinLoading.
  registerCallbacks();
}

VideoPlayer::~VideoPlayer()
{
  if (timelineTimer) {
    // The timer's listener captures this, so it is stopped before the player goes away.
    timelineTimer->stop();
  }
}

flash::display::Stage& VideoPlayer::stageRef() const
{
  return player_.stage();
}

SkinKind VideoPlayer::skinKind() const
{
  // Any value of typeSkin other than "xml" counts as the default skin.
  return typeSkin == QStringLiteral("xml") ? SkinKind::Xml : SkinKind::Default;
}

void VideoPlayer::readParameters()
{
  const QMap<QString, QString>& parameters = player_.parameters();
  xml_path = parameters.value(QStringLiteral("xml_path"));
  pl_path = parameters.value(QStringLiteral("pl_path"));
  if (parameters.contains(QStringLiteral("hide_control"))) {
    // Any text but "false" hides the controls and the whole movie until completeStartup makes it
    // visible again.
    _hide_control = setBoolean(parameters.value(QStringLiteral("hide_control")));
    if (_hide_control) {
      setVisible(false);
    }
  }
  if (parameters.contains(QStringLiteral("mute"))) {
    // Any non-empty value mutes at start; only an empty one does not.
    _mute_first = !parameters.value(QStringLiteral("mute")).isEmpty();
  }
  if (parameters.contains(QStringLiteral("volume"))) {
    const double level = ToNumber(parameters.value(QStringLiteral("volume")));
    // A level outside 0 to 100 is ignored and the start level stays 100; for example "150" leaves
    // 100.
    if (level >= 0 && level <= 100) {
      _volume_first = level;
    }
  }
  if (parameters.contains(QStringLiteral("auto_play"))) {
    _auto_play = setBoolean(parameters.value(QStringLiteral("auto_play")));
  }
  // url and type_video are taken only as a pair; either one alone is ignored.
  if (parameters.contains(QStringLiteral("url")) && parameters.contains(QStringLiteral("type_video"))) {
    _url = parameters.value(QStringLiteral("url"));
    _type_video = parameters.value(QStringLiteral("type_video"));
  }
}

void VideoPlayer::registerCallbacks()
{
  flash::external::ExternalInterface& external = player_.externalInterface();
  // Without an external interface the host cannot control the player, and no callbacks are
  // registered.
  if (!external.available()) {
    return;
  }
  // A missing argument becomes NaN, which setVolume's range check and seekVideo's NaN check both
  // reject, so a call such as setVolume() with no argument changes nothing.
  const auto number = [](const QVariantList& arguments, int index) {
    return arguments.value(index).isValid() ? arguments.value(index).toDouble() : std::nan("");
  };
  external.addCallback(QStringLiteral("playVideo"), [this](const QVariantList& a) {
    // The host passes the type first and the URL second; missing arguments become empty strings,
    // which match neither video type.
    playVideo(a.value(0).toString(), a.value(1).toString());
    return QVariant();
  });
  external.addCallback(QStringLiteral("pauseVideo"), [this](const QVariantList&) {
    pauseVideo();
    return QVariant();
  });
  external.addCallback(QStringLiteral("resumeVideo"), [this](const QVariantList&) {
    resumeVideo();
    return QVariant();
  });
  external.addCallback(QStringLiteral("closeVideo"), [this](const QVariantList&) {
    closeVideo();
    return QVariant();
  });
  external.addCallback(QStringLiteral("setFullScreen"), [this](const QVariantList& a) {
    setFullScreen(a.value(0).toString());
    return QVariant();
  });
  external.addCallback(QStringLiteral("setVolume"), [this, number](const QVariantList& a) {
    setVolume(number(a, 0));
    return QVariant();
  });
  external.addCallback(QStringLiteral("setMute"), [this](const QVariantList& a) {
    setMute(a.value(0).toBool());
    return QVariant();
  });
  external.addCallback(QStringLiteral("seekVideo"), [this, number](const QVariantList& a) {
    seekVideo(number(a, 0));
    return QVariant();
  });
  external.addCallback(QStringLiteral("setControlState"), [this](const QVariantList& a) {
    setControlState(a.value(0).toString(), a.value(1).toMap());
    return QVariant();
  });
  external.addCallback(QStringLiteral("hideAllControl"), [this](const QVariantList&) {
    hideAllControl();
    return QVariant();
  });
  external.addCallback(QStringLiteral("showAllControl"), [this](const QVariantList&) {
    showAllControl();
    return QVariant();
  });
  // Both getters give -1 when nothing is open; see getDuration for NaN.
  external.addCallback(QStringLiteral("getDuration"), [this](const QVariantList&) { return QVariant(getDuration()); });
  external.addCallback(QStringLiteral("getCurrPosition"),
                       [this](const QVariantList&) { return QVariant(getCurrPosition()); });
}

void VideoPlayer::callHost(const QString& name, const QVariantList& arguments)
{
  // Every call to the host is guarded; its result and its failure are of no interest.
  if (player_.externalInterface().available()) {
    player_.externalInterface().call(name, arguments);
  }
}

void VideoPlayer::completeStartup()
{
  // Setting is_loadded first ends skinLoading, so the playVideo and hideAllControl calls below are
  // no longer held back.
  is_loadded = true;
  showPreloader(false);
  if (playBtn && is_showControl) {
    playBtn->setVisible(true);
  }
  callHost(QStringLiteral("onPlayerInitComplete"));
  if (!_url.isEmpty()) {
    // With auto_play off the video is paused right after opening; onPauseBtnClick does nothing
    // while there is no stream yet.
    playVideo(_type_video, _url);
    if (!_auto_play) {
      onPauseBtnClick();
    }
  }
  setVolume(_volume_first);
  setMute(_mute_first);
  // _hide_control may have been changed by the host while the skin was loading.
  if (_hide_control) {
    hideAllControl();
  }
  // A host that showed the controls while the skin was loading undid a hidden start: show the movie too.
  setVisible(true);
}

bool VideoPlayer::skinLoading() const
{
  // Once a skin part has failed for good, calls are no longer held back, though the controls may
  // be incomplete.
  return skinKind() == SkinKind::Xml && !is_loadded && !skinFailed_;
}

bool VideoPlayer::isCurrentSource(const flash::events::EventDispatcher* source) const
{
  // A null source never matches, even when connection and stream are both null.
  return source != nullptr && (source == connection.get() || source == stream.get());
}

// Playback ------------------------------------------------------------------------------------------

void VideoPlayer::playVideo(const QString& type, const QString& url)
{
  // While loadedState holds anything, or the skin is still loading, a request to open a video is
  // ignored.
  if (!loadedState.isEmpty() || skinLoading()) {
    return;
  }
  typeVideo = type;
  const auto makeConnection = [this] {
    connection = std::make_shared<flash::net::NetConnection>(player_);
    connection->addTypedListener<NetStatusEvent>(
        NetStatusEvent::NET_STATUS,
        [this, source = connection.get()](NetStatusEvent& event) { netStatusHandler(source, event.code()); });
    connection->addTypedListener<flash::events::SecurityErrorEvent>(
        flash::events::SecurityErrorEvent::SECURITY_ERROR, [this](flash::events::SecurityErrorEvent& event) {
          securityErrorHandler({{QStringLiteral("type"), event.type()}, {QStringLiteral("text"), event.text()}});
        });
  };
  if (type == TYPE_FLV) {
    if (connection) {
      // Any open video is closed first, so its stream, timer and screen are gone before the new
      // connection exists.
      clearConection();
    }
    // Kept for connectStream, which plays it once the connection reports success.
    videoURL = url;
    makeConnection();
    connection->connect(QVariant::fromValue(nullptr));
  } else if (type == TYPE_RTMP) {
    if (connection) {
      clearConection();
    }
    makeConnection();
    connection->connect(getStream(url));
    rtpmRes = getID(url);
  }
}

void VideoPlayer::connectStream()
{
  stream = std::make_shared<flash::net::NetStream>(player_, connection);
  // The stream buffers two seconds of video before it plays.
  stream->setBufferTime(2);
  stream->addTypedListener<NetStatusEvent>(
      NetStatusEvent::NET_STATUS,
      [this, source = stream.get()](NetStatusEvent& event) { netStatusHandler(source, event.code()); });
  videoinfo = std::make_shared<VideoInfo>();
  // videoinfo receives the stream's metadata and raises ON_META_DATA_VIDEO, which fits the picture
  // and fills the length label.
  stream->setClient(videoinfo);
  videoinfo->addEventListener(VideoInfo::ON_META_DATA_VIDEO, [this](Event&) { onMetaDataVideo(); });
  // A starting size only: fitPicture resizes it once the metadata gives the picture's proportions.
  video = std::make_shared<flash::media::Video>(400, 300);
  video->attachNetStream(stream);
  const flash::net::NetStream* started = stream.get();
  stream->play(typeVideo == TYPE_FLV ? videoURL : rtpmRes);
  if (stream.get() != started) {
    // The host closed this video or opened another from inside a status report of play().
    return;
  }

  auto holder = std::make_shared<flash::display::MovieClip>();
  // The four-pixel offset matches the inset that resizeVideo adds when it centres the picture.
  holder->setX(4);
  holder->setY(4);
  holder->addEventListener(MouseEvent::CLICK, [this](Event&) { onClickScreen(); });
  holder->addChild(video);
  // The holder goes below the timeline and the volume control, the preloader just above it.
  const int below = timeline && timeline->parent() == this ? getChildIndex(timeline.get()) : numChildren();
  addChildAt(holder, below);
  if (preloader && skinKind() == SkinKind::Default) {
    addChildAt(preloader, getChildIndex(holder.get()) + 1);
  } else if (preloader && preloader->parent() == this && timeline) {
    // The skin's preloader lies above the seek bar, below the time labels.
    removeChild(preloader.get());
    addChildAt(preloader, getChildIndex(timeline.get()) + 1);
  }
  // The timer does not exist yet, so followPosition does nothing here; the timer is created and
  // started just below.
  playState(true);
  timelineTimer = std::make_shared<flash::utils::Timer>(player_.clock(), 500);
  timelineTimer->addEventListener(flash::events::TimerEvent::TIMER, [this](Event&) { onTimelineTimer(); });
  timelineTimer->start();
  // mcScreen becomes the new holder only now, so clearConection and the layout code act on the
  // current screen.
  mcScreen = holder;
  if (volume) {
    // The control's level as it holds it: setting it to the level it reports (one less) would lower
    // the volume with every new stream.
    setVolume(volume->curr_vol);
    setMute(volume->isMute());
  }
}

void VideoPlayer::netStatusHandler(const flash::events::EventDispatcher* source, const QString& code)
{
  if (!isCurrentSource(source)) {
    return;
  }
  callHost(QStringLiteral("onVideoStatus"), {code});
  // The host may have opened another video or closed this one from inside its handler.
  if (!isCurrentSource(source)) {
    return;
  }
  if (code == QStringLiteral("NetConnection.Connect.Success")) {
    // A second success report does not make a second stream.
    if (!stream) {
      connectStream();
    }
  } else if (code == QStringLiteral("NetStream.Play.Start")) {
    showPreloader(false);
    can_seek_timeline = true;
  } else if (code == QStringLiteral("NetStream.Buffer.Full")) {
    showPreloader(false);
    if (video) {
      video->setVisible(true);
    }
    can_seek_timeline = true;
  } else if (code == QStringLiteral("NetStream.Buffer.Empty")) {
    // A paused stream that runs out of buffer keeps its picture and shows no preloader.
    if (isVideoPlay) {
      // The timer stops moving the seek bar until the stream reports Play.Start or Buffer.Full
      // again.
      can_seek_timeline = false;
      if (video) {
        video->setVisible(false);
      }
      showPreloader(true);
    }
  } else if (code == QStringLiteral("NetStream.Seek.Notify")) {
    if (!isVideoPlay) {
      onTimelineTimer();  // a paused stream shows where it now stands
    }
  } else if (code == QStringLiteral("NetStream.Play.Stop")) {
    playState(false);
    showPreloader(false);
  } else if (code == QStringLiteral("NetStream.Play.Complete") || code == QStringLiteral("NetStream.Play.StreamNotFound")) {
    // The end of a video and a missing stream only stop the play state; the preloader is left as
    // it is.
    playState(false);
  } else if (code == QStringLiteral("NetStream.Play.Failed")) {
    // The stream gave up (its server went silent): it plays no more, nor does it buffer.
    playState(false);
    showPreloader(false);
  }
}

void VideoPlayer::showPreloader(bool shown)
{
  if (preloader) {
    preloader->setVisible(shown);
  }
}

void VideoPlayer::onMetaDataVideo()
{
  // The info object is held so that a replacement made from inside the host's handler can be
  // detected below.
  const std::shared_ptr<VideoInfo> info = videoinfo;
  const QVariantMap metadata = info->getMetaData();
  callHost(QStringLiteral("onMetaData"), {metadata});
  if (videoinfo != info || !timeFull) {
    // Another video was opened from inside the host's handler, or there are no labels to update.
    if (videoinfo == info) {
      fitPicture();
    }
    return;
  }
  if (metadata.contains(QStringLiteral("duration"))) {
    const double duration = metadata.value(QStringLiteral("duration")).toDouble();
    timeFull->setText(LengthClockText(duration, skinKind()));
    if (timeline) {
      timeline->setDuration(duration);
    }
  } else {
    // Without a duration, the length shows the zero clock and the seek bar gets a length of 0.
    timeFull->setText(ZeroClockText(skinKind()));
    if (timeline) {
      timeline->setDuration(0);
    }
  }
  timeFull->setTextFormat(timeFullformat);
  if (!isVideoPlay) {
    onTimelineTimer();  // the elapsed time shown is bounded by the length, which has just changed
  }
  fitPicture();
}

void VideoPlayer::followPosition(bool playing)
{
  if (!timelineTimer) {
    return;
  }
  // The position moves only while the stream plays: the timer sleeps meanwhile, the last position shown.
  if (playing) {
    timelineTimer->start();
  } else if (timelineTimer->running()) {
    timelineTimer->stop();
    onTimelineTimer();
  }
}

void VideoPlayer::onTimelineTimer()
{
  if (!stream) {
    return;
  }
  if (timeCurr) {
    // A stream may run a little past the length its metadata gives: the elapsed time never shows more.
    const double total = getDuration();
    // getDuration gives -1 or NaN without a usable length, and then the raw time is shown; with a
    // length of 120 and a stream time of 120.4, the label shows 120.
    const double elapsed = total > 0 ? std::min(stream->time(), total) : stream->time();
    timeCurr->setText(ClockText(elapsed, skinKind()));
    timeCurr->setTextFormat(timeCurrformat);
  }
  // can_seek_timeline is false while the user drags the bar and while the buffer is empty, so the
  // knob is not pulled back meanwhile.
  if (can_seek_timeline && timeline) {
    timeline->setPos(stream->time());
  }
}

void VideoPlayer::playState(bool playing)
{
  isVideoPlay = playing;
  followPosition(playing);
  // In full screen, or with the controls hidden, the buttons are left alone; showStreamState and
  // _showAllControl set them when the controls come back.
  if (stageRef().displayState() == flash::display::StageDisplayState::FULL_SCREEN || !is_showControl) {
    return;
  }
  setButtonShown(playBtn, QStringLiteral("playBtn"), !playing);
  setButtonShown(pauseBtn, QStringLiteral("pauseBtn"), playing);
}

void VideoPlayer::setButtonShown(const std::shared_ptr<DisplayObject>& button, const QString& skinEntry, bool shown)
{
  if (!button) {
    return;
  }
  if (skinKind() == SkinKind::Xml) {
    // A skin may keep a button hidden for good: only a button whose entry is visible follows the state.
    const QVariant visibleFlag = skins.value(skinEntry).toMap().value(QStringLiteral("visible"));
    if (visibleFlag.isValid() && visibleFlag.toString() == QStringLiteral("false")) {
      return;
    }
  }
  button->setVisible(shown);
}

void VideoPlayer::onPauseBtnClick()
{
  // Without a stream, neither the stream nor the host is told anything.
  if (!stream) {
    return;
  }
  stream->pause();
  playState(false);
  callHost(QStringLiteral("onPauseBtnClick"));
}

void VideoPlayer::onPlayBtnClick()
{
  if (!stream) {
    return;
  }
  stream->resume();
  playState(true);
  callHost(QStringLiteral("onPlayBtnClick"));
}

void VideoPlayer::onClickScreen()
{
  if (isVideoPlay) {
    onPauseBtnClick();
  } else {
    onPlayBtnClick();
  }
}

void VideoPlayer::pauseVideo()
{
  onPauseBtnClick();
}

void VideoPlayer::resumeVideo()
{
  onPlayBtnClick();
}

void VideoPlayer::seekVideo(double seconds)
{
  if (!stream || std::isnan(seconds)) {
    return;
  }
  stream->seek(seconds);
  if (timeline) {
    // The bar moves at once, before the stream reports where it stands; unlike onChangeTimeline,
    // the host is not told.
    timeline->setPos(seconds);
  }
  if (!isVideoPlay) {
    // A seek can start a paused stream playing, so it is paused again to keep the play state.
    stream->pause();
  }
}

void VideoPlayer::onChangeTimeline()
{
  if (!stream) {
    return;
  }
  // The timer leaves the bar alone until the stream reports Play.Start or Buffer.Full, so the knob
  // does not jump back to the old position.
  can_seek_timeline = false;
  const double position = timeline->getPosition();
  stream->seek(position);
  if (!isVideoPlay) {
    stream->pause();
  }
  callHost(QStringLiteral("onSeekPosition"), {position});
}

void VideoPlayer::closeVideo()
{
  if (connection) {
    clearConection();
  }
}

void VideoPlayer::clearConection()
{
  if (!connection) {
    return;
  }
  // The timer stops first so that no tick reads a stream that is being closed.
  if (timelineTimer) {
    timelineTimer->stop();
  }
  if (video && video->parent() != nullptr) {
    video->parent()->removeChild(video.get());
  }
  if (mcScreen && mcScreen->parent() == this) {
    removeChild(mcScreen.get());
  }
  if (stream) {
    // The stream is closed before its connection.
    stream->close();
  }
  connection->close();
  // Resetting both pointers makes any late report from the closed objects fail isCurrentSource.
  stream.reset();
  connection.reset();
}

void VideoPlayer::_setVolume(double level)
{
  if (!stream) {
    return;
  }
  if (!hasSoundTransform) {
    soundtransform = flash::media::SoundTransform{};
    hasSoundTransform = true;
  }
  // Levels run from 0 to 100 and the transform from 0 to 1: a level of 50 gives 0.5.
  soundtransform.volume = level / 100;
  stream->setSoundTransform(soundtransform);
}

void VideoPlayer::setVolume(double level)
{
  // Written as a negated range check so that NaN is rejected too.
  if (!(level >= 0 && level <= 100)) {
    return;
  }
  _setVolume(level);
  if (volume) {
    // The control is updated even when there is no stream to apply the level to.
    volume->setVolume(level);
  }
}

void VideoPlayer::setMute(bool mute)
{
  // Without a volume control, mute requests are ignored.
  if (!volume) {
    return;
  }
  volume->setMute(mute);
  // Muting applies a level of 0; unmuting restores the control's own level.
  _setVolume(volume->isMute() ? 0 : volume->getVolume());
}

void VideoPlayer::onVolumeChange()
{
  _setVolume(volume->getVolume());
  callHost(QStringLiteral("onVolumeChange"), {volume->getVolume()});
}

void VideoPlayer::onVolumeMute()
{
  _setVolume(volume->isMute() ? 0 : volume->getVolume());
  callHost(QStringLiteral("onVolumeMute"), {volume->isMute()});
}

double VideoPlayer::getDuration() const
{
  if (!videoinfo) {
    return -1;
  }
  // The result is NaN when the metadata has no duration or one that is not a number.
  const QVariant duration = videoinfo->getMetaDateInfo(QStringLiteral("duration"));
  bool ok = false;
  const double seconds = duration.toDouble(&ok);
  return duration.isValid() && ok ? seconds : std::nan("");
}

double VideoPlayer::getCurrPosition() const
{
  return stream ? stream->time() : -1;
}

void VideoPlayer::securityErrorHandler(const QVariantMap& event)
{
  callHost(QStringLiteral("onSecuretyError"), {event});
  // After a security error the player stops its play state and the position timer.
  playState(false);
}

}  // namespace classes
