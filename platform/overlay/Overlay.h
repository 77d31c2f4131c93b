#pragma once
// The application's windows as an overlay over a host's own frame. The host owns the pixels
// (premultiplied ARGB32) and asks for a frame once per frame of its own: the overlay draws only
// what changed since the frame it drew last into that buffer, transparent where no window is.
// The host forwards pointer, text and key input, in pixels of its surface; the hit test says
// which pointer events are the overlay's, and the edited field's frame tells where an input
// method's window goes. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/overlay/TouchRouter.h"
#include "platform/render/Geometry.h"

namespace platform {

class Compositor;

// A rectangle of whole pixels.
struct PixelFrame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelFrame&, const PixelFrame&) = default;
};

class View;

// A view's bounds on the main screen, in points.
Rect screenFrame(const View& view);

enum class PointerPhase { down, move, up, cancel };
enum class OverlayKey { returnKey, backspace, escape, tab };

class Window;

class Overlay {
 public:
  Overlay();
  ~Overlay();

  // The surface in pixels, its pixels per point and the safe area (a rectangle of the surface;
  // nothing: all of it). The main screen follows: its bounds in points, its scale and insets;
  // so does the game's window, a transparent key window standing for the game's own screen (the
  // floating button lies over it), which lets every touch through but its subviews'.
  void setSurface(int pixelWidth, int pixelHeight, double scale, const std::optional<PixelFrame>& safeArea = {});

  // Brings `pixels` up to date with the windows. False, with the buffer untouched, when nothing
  // changed since the last frame drawn into the same buffer; else true with the changed
  // rectangle. Another buffer, size or stride gets everything.
  bool render(std::uint8_t* pixels, int width, int height, int stride, PixelFrame* damage);

  // Any window shown, or a view over the game's window.
  bool isShowing() const;
  // Ends the windows' animations, lets their controllers go and drops the game's window (before
  // the process ends its windows).
  void close();
  // A pointer event at this pixel would reach a window (a view that takes touches is there).
  bool hitTest(Point pixel) const;
  // One pointer: a down where a window is starts a touch, which then takes every move and the
  // up or cancel wherever they are. True when the event was the overlay's.
  bool pointer(PointerPhase phase, Point pixel);
  // Committed text into the field being edited; false when none edits or it refused the text.
  bool text(const std::string& utf8);
  // Return, backspace and escape (ends editing) for the field being edited.
  bool key(OverlayKey key);
  // The frame of the field being edited, in pixels.
  std::optional<PixelFrame> textInputFrame() const;
  // A view's frame on the screen, in pixels.
  PixelFrame pixelFrameOf(const Rect& screenRect) const;

 private:
  Point toPoints(Point pixel) const { return {pixel.x / scale_, pixel.y / scale_}; }

  double scale_ = 2;
  std::shared_ptr<Window> gameWindow_;
  TouchRouter touches_;
  // The buffer of the last frame, and the compositor drawing into it.
  struct Target {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    friend bool operator==(const Target&, const Target&) = default;
  };
  Target target_;
  std::unique_ptr<Compositor> compositor_;
};

}  // namespace platform
