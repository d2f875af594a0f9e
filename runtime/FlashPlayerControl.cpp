#include "runtime/FlashPlayerControl.h"

#include "runtime/FlashVars.h"
#include "runtime/Player.h"
#include "runtime/Trace.h"
#include "runtime/display/RepaintCover.h"
#include "runtime/swf/SwfReader.h"

#include <QBackingStore>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <utility>

namespace {

// A folder path or address as the folder URL that relative paths resolve against.
QUrl BaseFolderUrl(const QString& base)
{
  if (base.isEmpty()) {
    return {};
  }
  QUrl url = QUrl(base).scheme().isEmpty() ? QUrl::fromLocalFile(base) : QUrl(base);
  if (!url.path().endsWith(QLatin1Char('/'))) {
    url.setPath(url.path() + QLatin1Char('/'));
  }
  return url;
}

// Whether a widget is shown over `area` of `widget` (in its coordinates): one of its children, or a widget
// stacked above it or above one of its parents, up to its window.
bool WidgetsLieOver(const QWidget& widget, const QRect& area)
{
  const auto anyReaches = [](const QObjectList& objects, qsizetype from, const QRect& inParent) {
    for (qsizetype index = from; index < objects.size(); ++index) {
      const auto* other = qobject_cast<const QWidget*>(objects[index]);
      if (other != nullptr && !other->isWindow() && other->isVisible() && other->geometry().intersects(inParent)) {
        return true;
      }
    }
    return false;
  };
  if (anyReaches(widget.children(), 0, area)) {
    return true;
  }
  QRect inParent = area.translated(widget.pos());
  for (const QWidget* child = &widget; !child->isWindow() && child->parentWidget() != nullptr;
       child = child->parentWidget()) {
    const QObjectList& siblings = child->parentWidget()->children();
    if (anyReaches(siblings, siblings.indexOf(child) + 1, inParent)) {
      return true;
    }
    inParent.translate(child->parentWidget()->pos());
  }
  return false;
}

}  // namespace

TFlashPlayerControl::TFlashPlayerControl(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("FlashPlayer"));
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent covers every pixel of the area to repaint (backdrop, movie, video), so Qt need not clear it
  // first, which would cost a fill of the whole picture for every new video picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TFlashPlayerControl::~TFlashPlayerControl()
{
  if (player_) {
    player_->shutdown();
  }
  player_.reset();
  retired_.clear();
}

void TFlashPlayerControl::setBGColor(const QString& colour)
{
  const QColor parsed = QColor::fromString(colour);
  if (parsed.isValid()) {
    background_ = parsed;
    update();
  }
}

bool TFlashPlayerControl::LoadMovieFromStream(QIODevice* stream)
{
  if (stream == nullptr || !stream->isReadable()) {
    movieError_ = QStringLiteral("the movie stream cannot be read");
    return false;
  }
  const QByteArray file = stream->readAll();
  const flash::swf::ReadResult read = flash::swf::readMovie(file);
  if (!read.movie) {
    movieError_ = read.error;
    return false;
  }

  flash::Player::Host host;
  host.call = [this](const QString& request) { return hostCall(request); };
  host.openResource = [this](const QString& path) {
    QIODevice* given = nullptr;
    emit OnLoadExternalResourceAsync(path, &given);
    if (given != nullptr) {
      given->setParent(nullptr);  // owned by the movie's reader from now on
    }
    return given;
  };
  host.resourceClosing = [this](QIODevice* closing) { emit OnUnloadExternalResourceAsync(closing); };
  host.base = BaseFolderUrl(base_);
  host.mediaEngines = mediaEngines_;

  auto next = std::make_unique<flash::Player>(*read.movie, flash::parseFlashVars(flashVars_),
                                              std::make_shared<flash::utils::Clock>(clockMode_), std::move(host));
  // Bound to this movie's own stage: the movie starts (and may call them) before it replaces the old one.
  flash::display::Stage& stage = next->stage();
  stage.setDisplayStateHandler([this, &stage](bool fullScreen) { return setFullScreen(fullScreen, stage); });
  stage.setRepaintHandler([this, &stage](const QRectF& area) { update(stage.viewTransform().mapRect(area).toAlignedRect()); });
  stage.setPictureRepaintHandler(
      [this](const flash::display::DisplayObject& object, const QRectF& area,
             const flash::display::Stage::PictureDrawing& draw) { return repaintPictureAlone(object, area, draw); });
  stage.setImmediateRepaintHandler([this, &stage](const QRectF& area) {
    if (!painting_ && isVisible() && updatesEnabled()) {
      repaint(stage.viewTransform().mapRect(area).toAlignedRect());
    }
  });
  // A new movie starts in the normal display state; a host keeps its window as it is for the movie to
  // come.
  const bool wasFullScreen = fullScreen_ && !fullScreenHost_;
  if (wasFullScreen) {
    leaveFullScreenWindow();
  }
  stage.setViewSize(size());
  const QString error = next->start(classes_);
  if (!error.isEmpty()) {
    movieError_ = error;
    next->shutdown();
    if (wasFullScreen && player_) {
      player_->stage().setViewSize(size());
      player_->stage().displayStateChanged(false);
    }
    return false;
  }
  movieError_.clear();
  fullScreen_ = false;
  retire(std::exchange(player_, std::move(next)));
  update();
  return true;
}

QString TFlashPlayerControl::CallFunction(const QString& request)
{
  if (!player_) {
    return {};
  }
  return player_->externalInterface().handleInvoke(request);
}

QString TFlashPlayerControl::hostCall(const QString& request)
{
  const QString outer = std::exchange(returnValue_, QString());
  emit OnFlashCall(request);
  return std::exchange(returnValue_, outer);
}

bool TFlashPlayerControl::setFullScreen(bool fullScreen, flash::display::Stage& stage)
{
  if (fullScreen == fullScreen_) {
    return true;
  }
  if (fullScreen && !allowFullscreen_) {
    return false;
  }
  if (fullScreenHost_) {
    if (!fullScreenHost_(fullScreen)) {
      return false;
    }
    fullScreen_ = fullScreen;
  } else if (fullScreen) {
    fullScreen_ = true;
    normalParent_ = parentWidget();
    normalGeometry_ = geometry();
    setParent(nullptr, Qt::Window);
    showFullScreen();
    setFocus();
  } else {
    leaveFullScreenWindow();
  }
  stage.setViewSize(size());
  stage.displayStateChanged(fullScreen);
  return true;
}

void TFlashPlayerControl::leaveFullScreenWindow()
{
  fullScreen_ = false;
  setParent(normalParent_, normalParent_ ? Qt::Widget : Qt::Window);
  setGeometry(normalGeometry_);
  showNormal();
}

void TFlashPlayerControl::retire(std::unique_ptr<flash::Player> player)
{
  if (!player) {
    return;
  }
  player->shutdown();
  // The old movie's code may be what is running now (a call that loads the next movie): free it later.
  retired_.push_back(std::move(player));
  QTimer::singleShot(0, this, [this] { retired_.clear(); });
}

QPointF TFlashPlayerControl::toStage(QPointF viewPoint) const
{
  return player_->stage().viewTransform().inverted().map(viewPoint);
}

void TFlashPlayerControl::updateCursor()
{
  const bool hand = player_ && player_->stage().mouseInput().showsHandCursor();
  setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool TFlashPlayerControl::repaintPictureAlone(const flash::display::DisplayObject& object, const QRectF& stageArea,
                                              const flash::display::Stage::PictureDrawing& draw)
{
  QWidget* const top = window();
  QWindow* const handle = top->windowHandle();
  QBackingStore* const store = top->backingStore();
  if (!player_ || painting_ || !isVisible() || !updatesEnabled() || handle == nullptr || !handle->isExposed() ||
      store == nullptr || !qFuzzyCompare(top->devicePixelRatioF(), 1.0)) {
    return false;
  }
  // Only where the object's picture is all that shows there: it hides what lies under it, nothing of the
  // movie is painted over it, and no other widget lies over it.
  const flash::display::Stage& stage = player_->stage();
  const QTransform view = stage.viewTransform();
  const QRectF onDevice = view.mapRect(stageArea);
  const QRect area(onDevice.topLeft().toPoint(), onDevice.size().toSize());
  if (area.isEmpty() || !rect().contains(area) || !stage.showsAlone(object, view, area) ||
      WidgetsLieOver(*this, area)) {
    return false;
  }
  const QRect inWindow = area.translated(mapTo(top, QPoint(0, 0)));
  store->beginPaint(QRegion(inWindow));
  QPaintDevice* const device = store->paintDevice();
  bool drawn = false;
  if (device != nullptr && device->devType() == QInternal::Image) {
    QImage& image = *static_cast<QImage*>(device);
    if (image.format() == QImage::Format_ARGB32_Premultiplied && !handle->format().hasAlpha()) {
      // The backing store of an opaque window keeps a fourth byte that nothing shows: the picture goes in
      // as colours alone, which spares mpv making and packing an alpha plane for every picture.
      QImage colours(image.bits(), image.width(), image.height(), image.bytesPerLine(), QImage::Format_RGB32);
      drawn = draw(colours, inWindow);
    } else {
      drawn = draw(image, inWindow);
    }
  }
  store->endPaint();
  if (drawn) {
    store->flush(QRegion(inWindow), handle);
  }
  return drawn;
}

void TFlashPlayerControl::paintEvent(QPaintEvent* event)
{
  const QScopedValueRollback painting(painting_, true);
  QPainter painter(this);
  QColor backdrop = background_;
  if (!backdrop.isValid()) {
    backdrop = player_ && player_->movieFile().backgroundColor ? QColor(QRgb(*player_->movieFile().backgroundColor))
                                                               : QColor(Qt::white);
  }
  // The movie paints only what reaches into the area to repaint, and nothing under a playing video.
  flash::display::RepaintCover cover;
  if (player_) {
    cover = flash::display::FindRepaintCover(player_->stage(), player_->stage().viewTransform());
  }
  painter.setClipRegion(event->region().subtracted(cover.area));
  painter.fillRect(rect(), backdrop);
  if (!player_) {
    return;
  }
  painter.setClipRegion(event->region());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setTransform(player_->stage().viewTransform());
  player_->stage().render(painter, &cover);
}

void TFlashPlayerControl::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  if (player_) {
    flash::runGuarded(QStringLiteral("a resize listener"), [this] { player_->stage().setViewSize(size()); });
  }
}

void TFlashPlayerControl::mousePressEvent(QMouseEvent* event)
{
  if (player_ && event->button() == Qt::LeftButton) {
    const QPointF point = toStage(event->position());
    flash::runGuarded(QStringLiteral("a mouseDown listener"), [this, point] { player_->stage().mouseInput().press(point); });
  }
  updateCursor();
}

void TFlashPlayerControl::mouseReleaseEvent(QMouseEvent* event)
{
  if (player_ && event->button() == Qt::LeftButton) {
    const QPointF point = toStage(event->position());
    flash::runGuarded(QStringLiteral("a mouseUp listener"), [this, point] { player_->stage().mouseInput().release(point); });
  }
  updateCursor();
}

void TFlashPlayerControl::mouseMoveEvent(QMouseEvent* event)
{
  if (player_) {
    const QPointF point = toStage(event->position());
    flash::runGuarded(QStringLiteral("a mouseMove listener"), [this, point] { player_->stage().mouseInput().move(point); });
  }
  updateCursor();
}

void TFlashPlayerControl::leaveEvent(QEvent* event)
{
  QWidget::leaveEvent(event);
  if (player_) {
    flash::runGuarded(QStringLiteral("a rollOut listener"), [this] { player_->stage().mouseInput().leave(); });
  }
  updateCursor();
}

void TFlashPlayerControl::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Escape && fullScreen_) {
    flash::runGuarded(QStringLiteral("a fullScreen listener"), [this] {
      if (player_) {
        setFullScreen(false, player_->stage());
      } else if (fullScreenHost_) {
        fullScreen_ = !fullScreenHost_(false);
      } else {
        leaveFullScreenWindow();
      }
    });
    return;
  }
  QWidget::keyPressEvent(event);
}
