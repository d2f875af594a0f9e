#include "runtime/display/Bitmap.h"
#include "runtime/display/RepaintCover.h"
#include "runtime/display/Shape.h"
#include "runtime/text/TextField.h"
#include "tests/runtime/RuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace flash::display;
using runtime_test::Hex;
using runtime_test::Render;

namespace {

int Channel(QRgb colour)
{
  return qRed(colour);
}

}  // namespace

TEST(RuntimeDrawing, SolidFillsAndRoundedCorners)
{
  Sprite sprite;
  sprite.graphics().beginFill(0xFF0000);
  sprite.graphics().drawRect(2, 2, 10, 10);
  sprite.graphics().endFill();
  sprite.graphics().beginFill(0x0000FF);
  sprite.graphics().drawRoundRect(20, 0, 20, 20, 16);
  sprite.graphics().endFill();
  const QImage image = Render(sprite, 50, 30);
  EXPECT_EQ(Hex(image.pixel(7, 7)), "ff0000");
  EXPECT_EQ(Hex(image.pixel(1, 1)), "ffffff");
  EXPECT_EQ(Hex(image.pixel(30, 10)), "0000ff");
  EXPECT_EQ(Hex(image.pixel(20, 0)), "ffffff");  // cut off by the rounded corner
  EXPECT_EQ(sprite.width(), 38);
}

TEST(RuntimeDrawing, VerticalLinearGradientRunsFromTopColourToBottomColour)
{
  Shape shape;
  flash::geom::Matrix box;
  box.createGradientBox(10, 100, M_PI / 2);
  shape.graphics().beginGradientFill(GradientType::LINEAR, {0xFCFCFC, 0xBFBFBF}, {1, 1}, {0, 255}, box);
  shape.graphics().drawRect(0, 0, 10, 100);
  shape.graphics().endFill();
  const QImage image = Render(shape, 10, 100);
  EXPECT_NEAR(Channel(image.pixel(5, 0)), 0xFC, 2);
  EXPECT_NEAR(Channel(image.pixel(5, 99)), 0xBF, 2);
  EXPECT_NEAR(Channel(image.pixel(5, 50)), (0xFC + 0xBF) / 2, 3);
  EXPECT_EQ(image.pixel(0, 50), image.pixel(9, 50));  // no change across
}

TEST(RuntimeDrawing, LinesAlphaVisibilityAndScale)
{
  auto root = std::make_shared<Sprite>();
  auto line = root->addChild(std::make_shared<Shape>());
  line->graphics().lineStyle(2, 0x00FF00);
  line->graphics().moveTo(0, 5);
  line->graphics().lineTo(40, 5);
  auto veil = root->addChild(runtime_test::Box("veil", 0, 20, 10, 10, 0x000000));
  veil->setAlpha(0.5);
  auto hidden = root->addChild(runtime_test::Box("hidden", 20, 20, 10, 10, 0xFF0000));
  hidden->setVisible(false);
  auto stretched = root->addChild(runtime_test::Box("stretched", 0, 40, 10, 10, 0x0000FF));
  stretched->setWidth(40);

  const QImage image = Render(*root, 50, 60);
  EXPECT_EQ(Hex(image.pixel(20, 5)), "00ff00");
  EXPECT_NEAR(Channel(image.pixel(5, 25)), 0x80, 2);
  EXPECT_EQ(Hex(image.pixel(25, 25)), "ffffff");
  EXPECT_EQ(Hex(image.pixel(35, 45)), "0000ff");
  EXPECT_EQ(Hex(image.pixel(45, 45)), "ffffff");
}

TEST(RuntimeDrawing, BitmapsShowTheirPixelsAndStretch)
{
  auto data = std::make_shared<BitmapData>(2, 2, false, 0xFF000000);
  data->setPixel32(1, 0, 0xFFFF0000);
  data->setPixel32(0, 1, 0x8000FF00);  // opaque picture: the alpha is dropped
  EXPECT_EQ(data->getPixel32(0, 1), 0xFF00FF00);
  EXPECT_EQ(data->getPixel(1, 0), 0xFF0000u);
  Bitmap bitmap(data);
  bitmap.setScaleX(10);
  bitmap.setScaleY(10);
  const QImage image = Render(bitmap, 20, 20);
  EXPECT_EQ(Hex(image.pixel(15, 5)), "ff0000");
  EXPECT_EQ(Hex(image.pixel(5, 15)), "00ff00");
  EXPECT_EQ(Hex(image.pixel(15, 15)), "000000");
  EXPECT_EQ(bitmap.width(), 20);
}

TEST(RuntimeDrawing, TextFieldsDrawTheirTextInTheirColourAndAlignment)
{
  flash::text::TextField field;
  field.setWidth(200);
  field.setHeight(30);
  flash::text::TextFormat format;
  format.font = QStringLiteral("Liberation Sans");
  format.size = 20;
  format.bold = true;
  format.color = 0x0000FF;
  format.align = flash::text::TextFormatAlign::CENTER;
  field.setDefaultTextFormat(format);
  field.setText(QStringLiteral("Install"));
  EXPECT_EQ(field.width(), 200);  // the box, not a scale

  const QImage image = Render(field, 200, 30);
  int left = 200;
  int right = -1;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 200; ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qBlue(pixel) > 200 && qRed(pixel) < 60) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  ASSERT_GE(right, 0) << "no blue text drawn";
  EXPECT_NEAR((left + right) / 2.0, 100, 3);
  EXPECT_NEAR(right - left, field.textWidth(), 6);  // ink inside the advance width
}

TEST(RuntimeDrawing, ChangesReportTheAreasToRepaint)
{
  auto stage = runtime_test::MakeStage(200, 100);
  QRectF dirty;
  stage->setRepaintHandler([&dirty](const QRectF& area) { dirty |= area; });
  auto box = stage->addChild(runtime_test::Box("box", 10, 10, 20, 20));
  dirty = {};
  box->setX(100);
  EXPECT_TRUE(dirty.contains(QRectF(10, 10, 20, 20)));  // where it was
  EXPECT_TRUE(dirty.contains(QRectF(100, 10, 20, 20)));  // where it is
  EXPECT_FALSE(dirty.contains(QRectF(0, 50, 200, 50)));  // not the whole stage
  dirty = {};
  box->setX(100);
  EXPECT_TRUE(dirty.isNull());  // nothing changed, nothing to paint

  // Changes of what does not show paint nothing; hiding and showing paint where it stands.
  box->setVisible(false);
  EXPECT_TRUE(dirty.contains(QRectF(100, 10, 20, 20)));
  dirty = {};
  box->setX(150);
  box->setWidth(30);
  EXPECT_TRUE(dirty.isNull());
  box->setVisible(true);
  EXPECT_TRUE(dirty.contains(QRectF(150, 10, 30, 20)));

  auto label = stage->addChild(std::make_shared<flash::text::TextField>());
  label->setText(QStringLiteral("00:01"));
  flash::text::TextFormat format;
  format.color = 0xFF8800;
  label->setTextFormat(format);
  dirty = {};
  label->setText(QStringLiteral("00:01"));
  label->setTextFormat(format);
  EXPECT_TRUE(dirty.isNull()) << "the same text in the same format";
  label->setText(QStringLiteral("00:02"));
  EXPECT_FALSE(dirty.isNull());
}

namespace {

// A box that counts how often it is painted.
class CountedBox : public Sprite {
 public:
  CountedBox(double x, double y, double w, double h)
  {
    setX(x);
    setY(y);
    graphics().beginFill(0x0000FF);
    graphics().drawRect(0, 0, w, h);
    graphics().endFill();
  }
  mutable int paints = 0;

 protected:
  void paintContent(QPainter& painter) const override
  {
    ++paints;
    Sprite::paintContent(painter);
  }
};

}  // namespace

// A repaint paints only the objects that reach into the area to repaint (at the painter's zoom), and
// still paints those whose edge or stroke alone reaches in.
TEST(RuntimeDrawing, ARepaintPassesOverWhatLiesOutsideItsArea)
{
  auto stage = runtime_test::MakeStage(200, 100);
  auto inside = stage->addChild(std::make_shared<CountedBox>(10, 10, 10, 10));
  auto outside = stage->addChild(std::make_shared<CountedBox>(100, 40, 20, 20));
  // 1 px beyond the area at 2×, so that its antialiased edge may reach in.
  auto edge = stage->addChild(std::make_shared<CountedBox>(25.5, 5, 10, 10));
  auto group = stage->addChild(std::make_shared<Sprite>());
  group->setX(60);
  auto nestedIn = group->addChild(std::make_shared<CountedBox>(-40, 10, 5, 5));
  auto nestedOut = group->addChild(std::make_shared<CountedBox>(40, 10, 5, 5));
  auto stroke = stage->addChild(std::make_shared<CountedBox>(0, 0, 0, 0));
  stroke->graphics().lineStyle(24, 0x00FF00);
  stroke->graphics().moveTo(0, 36);  // the line lies outside the area, half its stroke reaches in
  stroke->graphics().lineTo(20, 36);
  const std::vector<std::shared_ptr<CountedBox>> boxes = {inside, outside, edge, nestedIn, nestedOut, stroke};

  QImage image(400, 200, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setClipRect(QRect(0, 0, 50, 50));
  painter.scale(2, 2);
  stage->render(painter);
  painter.end();
  EXPECT_EQ(inside->paints, 1);
  EXPECT_EQ(outside->paints, 0);
  EXPECT_EQ(edge->paints, 1);
  EXPECT_EQ(nestedIn->paints, 1);
  EXPECT_EQ(nestedOut->paints, 0);
  EXPECT_EQ(stroke->paints, 1);
  EXPECT_EQ(Hex(image.pixel(30, 30)), "0000ff");
  EXPECT_EQ(Hex(image.pixel(20, 49)), "00ff00");

  // Without an area to repaint, everything is painted.
  for (const auto& box : boxes) {
    box->paints = 0;
  }
  Render(*stage, 400, 200, 2);
  for (const auto& box : boxes) {
    EXPECT_EQ(box->paints, 1);
  }
}

namespace {

// Claims its box as opaque but draws nothing, so that the picture shows what the repaint left out under it.
class ClaimedOpaque : public CountedBox {
 public:
  using CountedBox::CountedBox;
  QRectF opaqueArea() const override { return QRectF(0, 0, 40, 40); }

 protected:
  void paintContent(QPainter&) const override { ++paints; }
};

}  // namespace

// What an opaque object (a playing video) hides is left out of a repaint: wholly hidden objects are not
// painted, partly hidden ones only around it, and whatever comes after it is painted over it.
TEST(RuntimeDrawing, ARepaintLeavesOutWhatAnOpaqueObjectHides)
{
  auto stage = runtime_test::MakeStage(200, 100);
  auto hidden = stage->addChild(std::make_shared<CountedBox>(25, 25, 10, 10));
  auto partly = stage->addChild(std::make_shared<CountedBox>(0, 0, 100, 60));
  auto opaque = stage->addChild(std::make_shared<ClaimedOpaque>(20, 10, 0, 0));
  auto above = stage->addChild(std::make_shared<CountedBox>(30, 20, 5, 5));
  above->graphics().clear();
  above->graphics().beginFill(0xFF0000);
  above->graphics().drawRect(0, 0, 5, 5);
  above->graphics().endFill();

  const QTransform zoom = QTransform::fromScale(2, 2);
  flash::display::RepaintCover cover = flash::display::FindRepaintCover(*stage, zoom);
  ASSERT_EQ(cover.object, opaque.get());
  EXPECT_EQ(cover.area, QRect(40, 20, 80, 80));

  QImage image(400, 200, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setClipRect(image.rect());
  painter.setTransform(zoom);
  stage->render(painter, &cover);
  painter.end();
  EXPECT_EQ(hidden->paints, 0);
  EXPECT_EQ(partly->paints, 1);
  EXPECT_EQ(Hex(image.pixel(20, 20)), "0000ff");   // the partly hidden box around the opaque area
  EXPECT_EQ(Hex(image.pixel(100, 90)), "ffffff");  // nothing painted under it
  EXPECT_EQ(Hex(image.pixel(65, 45)), "ff0000");   // what comes after it shows over it
  EXPECT_EQ(Hex(image.pixel(130, 50)), "0000ff");

  // A covering object must show: visible, at full opacity and neither turned nor sheared.
  const struct {
    const char* name;
    std::function<void()> change;
  } notCovering[] = {
      {"hidden", [&] { opaque->setVisible(false); }},
      {"translucent", [&] { opaque->setAlpha(0.5); }},
      {"turned", [&] { opaque->setRotation(10); }},
  };
  for (const auto& c : notCovering) {
    SCOPED_TRACE(c.name);
    opaque->setVisible(true);
    opaque->setAlpha(1);
    opaque->setRotation(0);
    c.change();
    EXPECT_EQ(flash::display::FindRepaintCover(*stage, zoom).object, nullptr);
  }
}
