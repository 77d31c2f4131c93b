/*
 * Checks a compositor that redraws just the damaged part of its surface by comparing its image
 * with the same tree drawn from scratch. The tests render a first frame, change a layer or move
 * the time on, render again, and then look at the damage, the pixels and the time at which the
 * next frame is due. Times are passed in as arguments, so no test has to wait. The later tests
 * cover buffers owned by the caller, and compare a shadow drawn through a mask with the same
 * shadow drawn in rings.
 */
#include "platform/render/Compositor.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/render/Drawing.h"
#include "platform/render/LayerBackings.h"
#include "platform/render/LayerRenderer.h"
#include "platform/render/ShadowMask.h"
#include "platform/render/ShapeLayer.h"
#include "platform/render/TextLayer.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

std::shared_ptr<Layer> solid(const Rect& frame, const Color& colour) {
  auto layer = std::make_shared<Layer>();
  layer->setFrame(frame);
  layer->mutableState().backgroundColor = colour;
  return layer;
}

std::shared_ptr<TextLayer> label(const Rect& frame, const std::string& words) {
  auto layer = std::make_shared<TextLayer>();
  layer->setFrame(frame);
  layer->setText(words);
  layer->setFont(Font::system(14));
  return layer;
}

// The largest difference of one channel (0-255) between two images of the same size.
int largestDifference(const Image& a, const Image& b) {
  int worst = 0;
  for (int y = 0; y < a.pixelHeight(); ++y) {
    for (int x = 0; x < a.pixelWidth(); ++x) {
      const Color p = a.pixel(x, y), q = b.pixel(x, y);
      // Channels are multiplied by alpha first, so the colour stored under a transparent pixel
      // does not count: red 1 at alpha 0 equals red 0 at alpha 0.
      for (auto [u, v] : {std::pair{p.red * p.alpha, q.red * q.alpha}, {p.green * p.alpha, q.green * q.alpha},
                          {p.blue * p.alpha, q.blue * q.alpha}, {p.alpha, q.alpha}}) {
        worst = std::max(worst, int(std::lround(std::fabs(u - v) * 255)));
      }
    }
  }
  return worst;
}

// The tree drawn directly, layer by layer, as a reference.
std::shared_ptr<Image> drawnDirectly(const Layer& root, int width, int height, double scale, Seconds time) {
  auto image = Image::blank(width, height, scale);
  cairo_t* cr = cairo_create(image->surface());
  cairo_scale(cr, scale, scale);
  drawLayerTree(cr, root, time);
  cairo_destroy(cr);
  cairo_surface_flush(image->surface());
  return image;
}

// A screen with what the renderer keeps apart: an opacity group, a rounded clip, a border, a
// shadow, texts and a fractional position.
struct Scene {
  std::shared_ptr<Layer> root = solid({0, 0, 120, 160}, Color::white(1));
  std::shared_ptr<Layer> card = solid({10, 10, 100, 60}, Color::rgb(0.9, 0.5, 0.1));
  std::shared_ptr<Layer> panel = solid({10, 80, 100, 70}, Color::rgb(0.2, 0.3, 0.8));
  std::shared_ptr<TextLayer> title = label({5, 5, 90, 20}, "礼包 Gifts");
  std::shared_ptr<TextLayer> countdown = label({5.25, 30.5, 60, 20}, "59秒");
  std::shared_ptr<Layer> dot = solid({70, 40, 20, 20}, Color::rgb(0, 0.6, 0));
  std::shared_ptr<Layer> caster = solid({4, 100, 20, 20}, Color::clear());  // casts what it holds
  std::shared_ptr<Layer> held = solid({0, 0, 10, 10}, Color::black());
  std::shared_ptr<Layer> picture = solid({60, 100, 30, 20}, Color::clear());  // opaque pixels, drawn as they are

  Scene() {
    card->mutableState().cornerRadius = 8;
    card->mutableState().shadowOpacity = 0.5;
    card->mutableState().shadowRadius = 4;
    card->mutableState().shadowOffset = {2, 3};
    card->mutableState().borderWidth = 1;
    card->mutableState().borderColor = Color::black();
    card->addSublayer(title);
    card->addSublayer(countdown);
    panel->mutableState().opacity = 0.6;
    panel->mutableState().cornerRadius = 10;
    panel->mutableState().masksToBounds = true;
    panel->addSublayer(solid({-5, -5, 40, 40}, Color::rgb(1, 0, 0)));
    panel->addSublayer(dot);
    // With a clear background the caster's shadow takes the shape of held, and falls 12 points
    // below it.
    caster->mutableState().shadowOpacity = 1;
    caster->mutableState().shadowOffset = {0, 12};
    caster->addSublayer(held);
    picture->setContents(Image::filled({30, 20}, Color::rgb(0.1, 0.7, 0.7), 2));
    root->addSublayer(picture);
    root->addSublayer(card);
    root->addSublayer(panel);
    root->addSublayer(caster);
  }
};

class CompositorTest : public ::testing::Test {
 protected:
  // Declared first, so it is set up before the clock is read and outlives the compositor.
  keltar::testing::TestEnvironment env;
  Seconds now = clock().uptime();
  Compositor compositor{240, 320, 2};

  const Damage& frame(const Layer& root, Seconds at) { return compositor.render({&root}, at); }
  // What the compositor shows matches the tree drawn directly.
  void expectMatchesDirectDrawing(const Layer& root, Seconds at) {
    // Up to 3 of 255 levels may differ, so rounding in the blending does not fail a test, while a
    // missing or misplaced layer does.
    EXPECT_LE(largestDifference(*compositor.image(), *drawnDirectly(root, 240, 320, 2, at)), 3);
  }
};

TEST_F(CompositorTest, EveryChangeShowsAsTheDirectDrawingWould) {
  Scene screen;
  frame(*screen.root, now);
  expectMatchesDirectDrawing(*screen.root, now);
  // The changes add up, so their order matters. Those to the card come before its removal, and
  // bringing the red square to the front shows because the dot was moved first: centred on (40,
  // 30.5) it spans x 30 to 50 and y 20.5 to 40.5, overlapping the square, which ends at 35 both
  // ways. In its first place, from (70, 40), it would not touch the square.
  const std::vector<std::pair<std::string, std::function<void()>>> changes{
      {"a countdown's text", [&] { screen.countdown->setText("58秒"); }},
      {"a layer moved", [&] { screen.dot->setPosition({40, 30.5}); }},
      {"an opaque picture moved under others", [&] { screen.picture->setPosition({70, 85}); }},
      {"a group's opacity", [&] { screen.panel->mutableState().opacity = 0.3; }},
      {"a border's colour", [&] { screen.card->mutableState().borderColor = Color::rgb(0, 0, 1); }},
      {"a shadow's radius", [&] { screen.card->mutableState().shadowRadius = 1; }},
      {"what a silhouette's shadow follows", [&] { screen.held->setBounds({0, 0, 16, 4}); }},
      {"a layer hidden", [&] { screen.title->mutableState().hidden = true; }},
      {"a layer removed", [&] { screen.card->removeFromSuperlayer(); }},
      {"a layer brought to the front", [&] { screen.panel->addSublayer(screen.panel->sublayers().front()); }},
      {"a layer added", [&] { screen.root->addSublayer(label({0, 140, 120, 20}, "登录成功")); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    EXPECT_FALSE(frame(*screen.root, now).isEmpty());
    expectMatchesDirectDrawing(*screen.root, now);
  }
}

TEST_F(CompositorTest, NothingChangedDrawsNothing) {
  Scene screen;
  frame(*screen.root, now);
  // Pixels the compositor did not draw stay as they are: scribble, and look after the next frame.
  std::memset(cairo_image_surface_get_data(compositor.surface()), 0x7f, 16);
  cairo_surface_mark_dirty(compositor.surface());
  EXPECT_TRUE(frame(*screen.root, now + 1).isEmpty());
  EXPECT_EQ(cairo_image_surface_get_data(compositor.surface())[0], 0x7f);
  EXPECT_EQ(compositor.nextFrameTime(), INFINITY);
  EXPECT_FALSE(compositor.needsFrame({screen.root.get()}, now + 2));
}

TEST_F(CompositorTest, DamageCoversOnlyWhatChanged) {
  Scene screen;
  frame(*screen.root, now);
  // The label starts at 10 + 5.25 = 15.25 points, or pixel 30.5, and is 120 pixels wide. Rounding
  // outwards gives 30 to 151, which is 121 pixels; vertically, 40.5 points is exactly pixel 81.
  screen.countdown->setText("58秒");
  // The countdown's frame in the card (10, 10) at 2x, and nothing else.
  EXPECT_EQ(frame(*screen.root, now).bounds(), (PixelRect{30, 81, 121, 40}));
  screen.dot->setPosition({40, 50});  // from (80, 50) in the panel at (10, 80)
  const PixelRect moved = frame(*screen.root, now).bounds();
  // The dot was at x 160 to 200 and is now at 80 to 120, so the bounds run from 80 to 200. Both
  // places start at y (80 + 40) * 2 = 240.
  EXPECT_EQ(moved, (PixelRect{80, 240, 120, 40})) << "the old and the new place";
}

TEST_F(CompositorTest, AnimationsKeepFramesComingUntilTheyEnd) {
  Scene screen;
  Animation slide;
  slide.keyPath = "position.x";
  slide.from = 100.0;
  slide.to = 60.0;
  slide.duration = 0.3;
  // Begins later than the first frame and ends at now + 0.4, on the model's own x of 60, so the
  // card does not jump at the end.
  slide.beginTime = now + 0.1;
  screen.card->addAnimation(slide, "slide");
  frame(*screen.root, now);
  EXPECT_EQ(compositor.nextFrameTime(), now + 0.1) << "a frame when it starts";
  for (Seconds t = now + 0.1; t < now + 0.4; t += 1.0 / 60) {
    EXPECT_FALSE(frame(*screen.root, t).isEmpty());
    // A running animation asks for the next frame at once, so the due time equals the time just
    // rendered.
    EXPECT_EQ(compositor.nextFrameTime(), t);
    // While it moves, its kept pixels move on whole pixels: the card's middle is where it shows.
    const double middle = screen.card->presentation(t).position.x * 2;
    const Color shown = compositor.image()->pixel(int(middle), 60);
    EXPECT_NEAR(shown.red, 0.9, 0.01);
    EXPECT_NEAR(shown.green, 0.5, 0.01);
  }
  frame(*screen.root, now + 0.5);
  expectMatchesDirectDrawing(*screen.root, now + 0.5);  // the end shows the model again
  EXPECT_EQ(compositor.nextFrameTime(), INFINITY);
  EXPECT_TRUE(frame(*screen.root, now + 0.6).isEmpty());
}

TEST_F(CompositorTest, AnAnimationUnderAnOpaqueLayerAsksForNoFrames) {
  auto root = solid({0, 0, 120, 160}, Color::white(1));
  auto spinner = solid({50, 50, 20, 20}, Color::rgb(0, 0, 1));
  Animation turn;
  turn.keyPath = "transform.rotation.z";
  turn.from = 0.0;
  turn.to = 6.28;
  turn.duration = 1;
  // It never ends, so an infinite due time below can come only from the cover hiding it.
  turn.repeatCount = INFINITY;
  spinner->addAnimation(turn, "turn");
  root->addSublayer(spinner);
  frame(*root, now);
  EXPECT_EQ(compositor.nextFrameTime(), now);
  // Over its square only: its corners turn out from under it.
  auto cover = solid({50, 50, 20, 20}, Color::rgb(0.5, 0.5, 0.5));
  // The spinner's corners reach 10 * sqrt(2), about 14.1 points, from its centre at (60, 60),
  // while the sides of this cover are 10 away.
  root->addSublayer(cover);
  frame(*root, now + 0.1);
  EXPECT_EQ(compositor.nextFrameTime(), now + 0.1);
  // Over the whole circle it turns in: nothing it does shows until a layer changes.
  cover->setFrame({40, 40, 40, 40});
  // Now the cover's sides are 20 points from the same centre, beyond the 14.1 of the corners.
  frame(*root, now + 0.2);
  EXPECT_EQ(compositor.nextFrameTime(), INFINITY);
  EXPECT_FALSE(compositor.needsFrame({root.get()}, now + 1));
  expectMatchesDirectDrawing(*root, now + 0.2);
  cover->removeFromSuperlayer();
  EXPECT_FALSE(frame(*root, now + 0.3).isEmpty());
  EXPECT_EQ(compositor.nextFrameTime(), now + 0.3);
  expectMatchesDirectDrawing(*root, now + 0.3);
}

TEST_F(CompositorTest, DrawsIntoTheCallersPixelsOnlyWhereDamaged) {
  // Rows padded past the width: the padding is the caller's and stays as it is.
  std::vector<unsigned char> pixels(416 * 50, 0x11);
  // 100 pixels of 4 bytes take 400 of the 416 bytes in a row, which leaves 16 of padding.
  Compositor into(pixels.data(), 100, 50, 416, 1);
  auto root = solid({0, 0, 100, 50}, Color::clear());
  auto dot = solid({10, 10, 10, 10}, Color::rgb(1, 0, 0));
  root->addSublayer(dot);
  into.render({root.get()}, now);
  EXPECT_EQ(pixels[4 * 0], 0) << "cleared where nothing is drawn";
  EXPECT_EQ(into.image()->pixel(15, 15), Color::rgb(1, 0, 0));
  pixels[4 * 99] = 0x22;  // outside what the next change damages
  dot->setPosition({40, 15});
  const Damage& damage = into.render({root.get()}, now);
  // The dot goes from x 10 to 20 over to x 35 to 45, so the damage is 35 wide and 10 high.
  EXPECT_EQ(damage.bounds(), (PixelRect{10, 10, 35, 10}));
  EXPECT_EQ(pixels[4 * 99], 0x22);
  EXPECT_EQ(into.image()->pixel(15, 15).alpha, 0);
  // Byte 405 lies in the padding, which starts at byte 400.
  for (int y = 0; y < 50; ++y) EXPECT_EQ(pixels[std::size_t(y) * 416 + 405], 0x11) << "row " << y;
}

TEST_F(CompositorTest, BuffersItCannotDrawIntoGetNoFrames) {
  std::vector<unsigned char> pixels(400 * 50, 0x11);
  auto root = solid({0, 0, 100, 50}, Color::rgb(1, 0, 0));
  struct Case {
    const char* what;
    unsigned char* pixels;
    int width, height, stride;
  };
  // Each case breaks one rule. The last one takes a width of 99 because its rows then need 396
  // bytes: 398 is long enough, but no multiple of 4.
  for (const Case& c : {Case{"no pixels", nullptr, 100, 50, 400}, Case{"no width", pixels.data(), 0, 50, 400},
                        Case{"no height", pixels.data(), 100, 0, 400}, Case{"rows too short", pixels.data(), 100, 50, 396},
                        Case{"rows not of whole words", pixels.data(), 99, 50, 398}}) {
    SCOPED_TRACE(c.what);
    Compositor into(c.pixels, c.width, c.height, c.stride, 1);
    EXPECT_FALSE(into.isValid());
    EXPECT_FALSE(into.needsFrame({root.get()}, now));
    EXPECT_TRUE(into.render({root.get()}, now).isEmpty());
    EXPECT_EQ(into.image(), nullptr);
  }
  EXPECT_EQ(pixels, std::vector<unsigned char>(400 * 50, 0x11));
}

TEST(ShadowMask, MatchesTheRingsDrawnInFull) {
  keltar::testing::TestEnvironment env;
  struct Case {
    Rect bounds;
    double corner, radius, scale;
  };
  // The cases strain different things: a fractional origin at 3x falls off the pixel grid, a
  // corner of 10 on a height of 20 leaves no straight part at the ends, and a corner of 0 has no
  // curve at all.
  for (const Case& c : {Case{{0, 0, 359, 98}, 8, 5, 2}, Case{{0.25, 0.5, 120.5, 40}, 4, 3, 3}, Case{{0, 0, 80, 20}, 10, 3, 1},
                        Case{{0, 0, 300, 300}, 0, 6, 2}}) {
    SCOPED_TRACE(c.bounds.size.width);
    LayerState s;
    s.bounds = c.bounds;
    s.cornerRadius = c.corner;
    s.shadowRadius = c.radius;
    s.shadowOpacity = 0.5;
    s.shadowOffset = {2, 5};
    const double r = c.radius + 1;
    // The shadow's frame grown by its radius and one spare point. For the first case that is x -4
    // to 367 and y -1 to 109, or 742 x 220 pixels at 2x.
    const Rect extent = s.bounds.offsetBy(2, 5).inset({-r, -r, -r, -r});
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, c.scale, c.scale);
    const PixelRect area = deviceBounds(extent, m);
    // Draws the shadow into an alpha-only surface the size of the area, which the caller destroys.
    // The shift comes before the scale because the area is in device pixels; the other way round
    // it would be multiplied by the scale.
    auto masked = [&](bool whole) {
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, area.width, area.height);
      cairo_t* cr = cairo_create(surface);
      cairo_translate(cr, -area.x, -area.y);
      cairo_scale(cr, c.scale, c.scale);
      whole ? drawRingShadow(cr, s) : drawShadowMask(cr, s);
      cairo_destroy(cr);
      cairo_surface_flush(surface);
      return surface;
    };
    cairo_surface_t* rings = masked(true);
    cairo_surface_t* mask = masked(false);
    int worst = 0;
    for (int y = 0; y < area.height; ++y) {
      // Rows are stepped by stride, as Cairo may pad them beyond the width.
      const unsigned char* a = cairo_image_surface_get_data(rings) + y * cairo_image_surface_get_stride(rings);
      const unsigned char* b = cairo_image_surface_get_data(mask) + y * cairo_image_surface_get_stride(mask);
      for (int x = 0; x < area.width; ++x) worst = std::max(worst, std::abs(int(a[x]) - int(b[x])));
    }
    EXPECT_LE(worst, 1);
    cairo_surface_destroy(rings);
    cairo_surface_destroy(mask);
  }
}

}  // namespace
}  // namespace platform
