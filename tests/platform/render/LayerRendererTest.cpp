/*
 * Renders small layer trees to an image and checks single pixels whose colour can be worked out
 * from the layers' geometry. Each test builds a root, adds the layers it needs, and renders at a
 * given scale and time. Layers are placed in points while samples are read in pixels, so most
 * tests use scale 1, where the two agree.
 */
#include "platform/render/LayerRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/render/ReplicatorLayer.h"
#include "platform/render/ShapeLayer.h"
#include "platform/render/TextLayer.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

std::shared_ptr<Layer> box(const Rect& frame, const Color& colour) {
  auto layer = std::make_shared<Layer>();
  layer->setFrame(frame);
  layer->mutableState().backgroundColor = colour;
  return layer;
}

TEST(LayerRenderer, RoundedCornerIsClearAndBorderSitsInside) {
  keltar::testing::TestEnvironment env;
  auto root = box({0, 0, 40, 40}, Color::clear());
  auto card = box({0, 0, 40, 40}, Color::rgb(1, 0, 0));
  card->mutableState().cornerRadius = 10;
  card->mutableState().masksToBounds = true;
  card->mutableState().borderWidth = 2;
  card->mutableState().borderColor = Color::rgb(0, 0, 1);
  root->addSublayer(card);
  auto image = renderLayerTree(*root, {40, 40}, 2, clock().uptime());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 80);
  // At 2x the corner's arc is centred on pixel (20, 20) with radius 20, and pixel (0, 0) is about
  // 28 away.
  EXPECT_EQ(image->pixel(0, 0).alpha, 0);      // the cut corner
  EXPECT_EQ(image->pixel(40, 40), Color::rgb(1, 0, 0));  // the middle
  Color edge = image->pixel(40, 1);                  // inside the 2-point border, at 2x
  EXPECT_GT(edge.blue, 0.9);
  EXPECT_LT(edge.red, 0.1);
}

TEST(LayerRenderer, ALayerWithoutBackgroundCastsTheShadowOfWhatItDraws) {
  keltar::testing::TestEnvironment env;
  for (double radius : {0.0, 4.0}) {
    SCOPED_TRACE(radius);
    auto root = box({0, 0, 60, 80}, Color::clear());
    auto holder = box({10, 10, 40, 20}, Color::clear());
    holder->mutableState().shadowOpacity = 1;
    holder->mutableState().shadowRadius = radius;
    holder->mutableState().shadowOffset = {0, 30};
    // On the image it fills x 10 to 30 and y 10 to 30; the offset puts its shadow at y 40 to 60,
    // clear of the layer itself.
    holder->addSublayer(box({0, 0, 20, 20}, Color::rgb(1, 0, 0)));  // only the left half draws
    root->addSublayer(holder);
    auto image = renderLayerTree(*root, {60, 80}, 1, clock().uptime());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(20, 20), Color::rgb(1, 0, 0));
    const Color under = image->pixel(20, 50);
    EXPECT_EQ(under.red + under.green + under.blue, 0);
    EXPECT_GT(under.alpha, 0.9) << "shadow under the drawn half";
    EXPECT_EQ(image->pixel(45, 50).alpha, 0) << "no shadow under the empty half";
    EXPECT_EQ(image->pixel(40, 20).alpha, 0) << "the holder itself stays clear";
    // Pixel 31 has its centre 1.5 points past the edge at x 30: within reach of a blur of 4, and
    // untouched without one.
    const double edge = image->pixel(31, 50).alpha;  // a point right of the silhouette
    if (radius > 0) {
      EXPECT_GT(edge, 0.05);
      EXPECT_LT(edge, 0.9);
    } else {
      EXPECT_EQ(edge, 0);
    }
  }
}

TEST(LayerRenderer, OpacityHiddenAndTransformShowInPixels) {
  keltar::testing::TestEnvironment env;
  auto root = box({0, 0, 100, 50}, Color::white(1));
  auto faded = box({0, 0, 50, 50}, Color::black());
  faded->mutableState().opacity = 0.5;
  auto hidden = box({50, 0, 50, 50}, Color::black());
  hidden->mutableState().hidden = true;
  auto moved = box({0, 0, 10, 10}, Color::rgb(0, 1, 0));
  moved->setTransform(Transform::translation(80, 30));
  root->addSublayer(faded);
  root->addSublayer(hidden);
  root->addSublayer(moved);
  auto image = renderLayerTree(*root, {100, 50}, 1, clock().uptime());
  EXPECT_NEAR(image->pixel(25, 25).red, 0.5, 0.01);
  EXPECT_EQ(image->pixel(75, 10), Color::white(1));
  EXPECT_EQ(image->pixel(85, 35), Color::rgb(0, 1, 0));
  // Here the faded black lies on white, a grey whose channels are equal; a green box left behind
  // would break that.
  EXPECT_EQ(image->pixel(5, 5).green, image->pixel(5, 5).red);  // nothing green at the untransformed place
}

TEST(LayerRenderer, DrawsTheCurrentFrameOfAnAnimation) {
  keltar::testing::TestEnvironment env;
  auto root = box({0, 0, 100, 10}, Color::white(1));
  auto dot = box({0, 0, 10, 10}, Color::black());
  root->addSublayer(dot);
  Animation slide;
  slide.keyPath = "position.x";
  // Positions are those of the layer's centre, so 5 is where the dot rests and halfway to 95 is
  // 50: the dot then covers x 45 to 55.
  slide.from = 5.0;
  slide.to = 95.0;
  slide.duration = 1;
  Seconds start = clock().uptime();
  dot->addAnimation(slide, "slide");
  auto half = renderLayerTree(*root, {100, 10}, 1, start + 0.5);
  EXPECT_EQ(half->pixel(50, 5), Color::black());
  EXPECT_EQ(half->pixel(5, 5), Color::white(1));
  auto after = renderLayerTree(*root, {100, 10}, 1, start + 2);  // finished: the model shows again
  EXPECT_EQ(after->pixel(5, 5), Color::black());
}

TEST(LayerRenderer, ReplicatorDrawsRotatedInstancesAndShapeFills) {
  keltar::testing::TestEnvironment env;
  auto root = box({0, 0, 40, 40}, Color::white(1));
  auto ring = std::make_shared<ReplicatorLayer>();
  ring->setFrame({0, 0, 40, 40});
  ring->instanceCount = 4;
  // Each instance turns a further 90 degrees about the ring's centre (20, 20), which takes the
  // box's centre from (20, 4) to (36, 20), (20, 36) and (4, 20).
  ring->instanceTransform = Transform::rotation(M_PI / 2);
  ring->addSublayer(box({16, 0, 8, 8}, Color::black()));
  root->addSublayer(ring);
  auto shape = std::make_shared<ShapeLayer>();
  shape->setFrame({15, 15, 10, 10});
  shape->setPath(Path().addEllipse({0, 0, 10, 10}));
  shape->fillColor = Color::rgb(1, 0, 0);
  root->addSublayer(shape);
  auto image = renderLayerTree(*root, {40, 40}, 1, clock().uptime());
  for (auto [x, y] : {std::pair{20, 4}, {36, 20}, {20, 36}, {4, 20}}) EXPECT_EQ(image->pixel(x, y), Color::black()) << x << "," << y;
  EXPECT_EQ(image->pixel(20, 20), Color::rgb(1, 0, 0));
  EXPECT_EQ(image->pixel(4, 4), Color::white(1));
}

TEST(LayerRenderer, ShapeStrokesOnlyUpToItsStrokeEnd) {
  keltar::testing::TestEnvironment env;
  auto root = box({0, 0, 100, 4}, Color::white(1));
  auto bar = std::make_shared<ShapeLayer>();
  bar->setFrame({0, 0, 100, 4});
  bar->setPath(Path().moveTo({0, 2}).lineTo({100, 2}));
  // Without a fill, the red pixels can come only from the stroke.
  bar->fillColor = Color::clear();
  bar->strokeColor = Color::rgb(1, 0, 0);
  bar->lineWidth = 2;
  // Half of the line's length of 100, so the stroke stops at x 50, between the two samples.
  bar->strokeEnd = 0.5;
  root->addSublayer(bar);
  auto image = renderLayerTree(*root, {100, 4}, 1, clock().uptime());
  EXPECT_EQ(image->pixel(25, 2), Color::rgb(1, 0, 0));
  EXPECT_EQ(image->pixel(75, 2), Color::white(1));
  bar->strokeStart = 0.6;
  bar->strokeEnd = 1;
  image = renderLayerTree(*root, {100, 4}, 1, clock().uptime());
  EXPECT_EQ(image->pixel(25, 2), Color::white(1));
  EXPECT_EQ(image->pixel(75, 2), Color::rgb(1, 0, 0));
}

TEST(LayerRenderer, AnAnimatedStrokeEndShowsItsCurrentFrame) {
  keltar::testing::TestEnvironment env;
  auto root = box({0, 0, 100, 4}, Color::white(1));
  auto bar = std::make_shared<ShapeLayer>();
  bar->setFrame({0, 0, 100, 4});
  bar->setPath(Path().moveTo({0, 2}).lineTo({100, 2}));
  bar->fillColor = Color::clear();
  bar->strokeColor = Color::rgb(1, 0, 0);
  bar->lineWidth = 2;
  root->addSublayer(bar);
  Animation grow;
  grow.keyPath = "strokeEnd";
  grow.from = 0.0;
  grow.to = 1.0;
  grow.duration = 1;
  const Seconds start = clock().uptime();
  bar->addAnimation(grow, "grow");
  Animation thicken;
  thicken.keyPath = "lineWidth";
  // Equal ends keep the width at 4 for the whole animation. Around y 2 that reaches rows 0 to 3,
  // while the model's width of 2 reaches rows 1 and 2, so row 0 tells them apart.
  thicken.from = 4.0;
  thicken.to = 4.0;
  thicken.duration = 1;
  bar->addAnimation(thicken, "thicken");
  auto half = renderLayerTree(*root, {100, 4}, 1, start + 0.5);
  EXPECT_EQ(half->pixel(25, 2), Color::rgb(1, 0, 0));
  EXPECT_EQ(half->pixel(75, 2), Color::white(1));
  EXPECT_EQ(half->pixel(25, 0), Color::rgb(1, 0, 0)) << "the animated line width";
  auto after = renderLayerTree(*root, {100, 4}, 1, start + 2);  // removed: the model's full line
  EXPECT_EQ(after->pixel(75, 2), Color::rgb(1, 0, 0));
  EXPECT_EQ(after->pixel(25, 0), Color::white(1));
}

TEST(LayerRenderer, TextLayerDrawsDarkPixelsAndPngRoundTrips) {
  keltar::testing::TestEnvironment env;
  auto root = box({0, 0, 120, 40}, Color::white(1));
  auto label = std::make_shared<TextLayer>();
  label->setFrame({0, 0, 120, 40});
  label->setText("登录 Login");
  label->setFont(Font::system(18));
  root->addSublayer(label);
  auto image = renderLayerTree(*root, {120, 40}, 2, clock().uptime());
  int dark = 0;
  for (int y = 0; y < image->pixelHeight(); ++y) {
    // The comparison adds 1 for a dark pixel. The limit of 200 is a loose one out of 240 x 80, as
    // glyph shapes depend on the font.
    for (int x = 0; x < image->pixelWidth(); ++x) dark += image->pixel(x, y).red < 0.3;
  }
  EXPECT_GT(dark, 200);
  label->setRuns({{0, 2, std::nullopt, Color::rgb(1, 0, 0)}});  // "登录" in red
  image = renderLayerTree(*root, {120, 40}, 2, clock().uptime());
  int red = 0;
  for (int y = 0; y < image->pixelHeight(); ++y) {
    for (int x = 0; x < image->pixelWidth(); ++x) {
      Color c = image->pixel(x, y);
      // White has a high red too, so green must be low as well.
      red += c.red > 0.8 && c.green < 0.3;
    }
  }
  EXPECT_GT(red, 100);
  auto png = image->pngData();
  ASSERT_TRUE(png);
  // The PNG is read back with scale 2, so its 240 x 80 pixels make 120 x 40 points again.
  auto back = Image::fromPngData(*png, 2);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), (Size{120, 40}));
  EXPECT_EQ(back->pixel(0, 0), Color::white(1));
  EXPECT_FALSE(Image::fromPngData("not a png"));
  std::string huge = *png;
  // In a PNG the width and height are big-endian words at bytes 16 and 20 of the file. The length
  // 8 is given because the text holds zero bytes and would otherwise end at the first of them. At
  // 4 bytes a pixel, an image of the claimed size would take 16 GiB.
  huge.replace(16, 8, std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8));  // claims 65536 x 65536
  EXPECT_FALSE(Image::fromPngData(huge));
}

}  // namespace
}  // namespace platform
