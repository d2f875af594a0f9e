#pragma once

#include "runtime/events/EventDispatcher.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPainter;

namespace flash::display {

class DisplayObjectContainer;
class Stage;
struct RepaintCover;

// Anything on the display list: position, scale, rotation, alpha and visibility relative to its parent.
class DisplayObject : public events::EventDispatcher {
 public:
  DisplayObject() = default;
  ~DisplayObject() override = default;

  const QString& name() const { return name_; }
  void setName(const QString& name) { name_ = name; }

  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double x);
  void setY(double y);
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScaleX(double scale);
  void setScaleY(double scale);
  // Degrees, clockwise.
  double rotation() const { return rotation_; }
  void setRotation(double degrees);
  // Size of the bounds in the parent's space; setting one changes the scale on that axis.
  virtual double width() const;
  virtual double height() const;
  virtual void setWidth(double width);
  virtual void setHeight(double height);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool visible() const { return visible_; }
  void setVisible(bool visible);

  DisplayObjectContainer* parent() const { return parent_; }
  virtual Stage* stage() const;

  // Local space → parent space.
  QTransform transform() const;
  // Local space → stage space.
  QTransform concatenatedTransform() const;
  QPointF localToGlobal(QPointF point) const;
  QPointF globalToLocal(QPointF point) const;
  // Bounds in the space of `targetSpace` (the stage space when null).
  QRectF getBounds(const DisplayObject* targetSpace) const;
  // Whether the stage point lies within the bounds, or on drawn content with `shapeFlag`.
  bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
  double mouseX() const;
  double mouseY() const;

  // Bounds of the object's own drawing and its children, in local space.
  virtual QRectF localBounds() const { return contentBounds(); }
  // Whether a local point lies on drawn content (own or of visible children).
  virtual bool hitsShape(QPointF local) const { return hitsContent(local); }
  // Paints the object with its transform and alpha onto a painter set up in the parent's space. With a
  // clip on the painter (the area to repaint), an object whose bounds lie outside it is passed over; with
  // a cover, what it hides is left out.
  void render(QPainter& painter, RepaintCover* cover = nullptr) const;
  // The part of its own drawing that it paints wholly opaque, in local space (none by default).
  virtual QRectF opaqueArea() const { return {}; }

  // Whether a local point lies on the object's own drawing, leaving out its children.
  bool hitsOwnContent(QPointF local) const { return hitsContent(local); }

  // Marks the object's area on the stage for repainting; nothing while it or a parent is hidden.
  void invalidate() const;
  // Repaints the object's area on the stage at once, where the view can paint now.
  void repaintNow() const;
  // Whether it and every parent are visible.
  bool showsOnStage() const;

 protected:
  virtual QRectF contentBounds() const { return {}; }
  virtual bool hitsContent(QPointF /*local*/) const { return false; }
  virtual void paintContent(QPainter& /*painter*/) const {}
  virtual void paintChildren(QPainter& /*painter*/, RepaintCover* /*cover*/) const {}
  virtual bool holdsChildren() const { return false; }

  events::EventDispatcher* eventParent() const override;
  void listenerAdded(const QString& type) override;

 private:
  friend class DisplayObjectContainer;
  // Antialiased edges reach into the next pixel: what an object draws lies within this margin of its bounds.
  static constexpr double kEdgeMargin = 2;

  // Whether `local`, drawn through `localToDevice`, lies wholly outside the painter's clip.
  static bool liesOutsideClip(const QPainter& painter, const QRectF& local, const QTransform& localToDevice);
  // The object's stage area with its edge margin; empty when it has none or does not show.
  QRectF areaToRepaint() const;
  void paintUncovered(QPainter& painter, RepaintCover* cover) const;
  template <class Value>
  void change(Value& field, Value value);

  QString name_;
  double x_ = 0;
  double y_ = 0;
  double scaleX_ = 1;
  double scaleY_ = 1;
  double rotation_ = 0;
  double alpha_ = 1;
  bool visible_ = true;
  DisplayObjectContainer* parent_ = nullptr;
};

}  // namespace flash::display
