#pragma once
// Frame accessors on any view. Every setter changes only the named part of the frame (or of the
// center) and keeps the rest.
#include "platform/render/Geometry.h"

namespace platform {
class View;
}

namespace keltar {

double x(const platform::View& view);
void setX(platform::View& view, double x);
double left(const platform::View& view);
void setLeft(platform::View& view, double left);
double y(const platform::View& view);
void setY(platform::View& view, double y);
double top(const platform::View& view);
void setTop(platform::View& view, double top);
double width(const platform::View& view);
void setWidth(platform::View& view, double width);
double height(const platform::View& view);
void setHeight(platform::View& view, double height);
platform::Size size(const platform::View& view);
void setSize(platform::View& view, platform::Size size);
platform::Point origin(const platform::View& view);
void setOrigin(platform::View& view, platform::Point origin);
double centerX(const platform::View& view);
void setCenterX(platform::View& view, double centerX);
double centerY(const platform::View& view);
void setCenterY(platform::View& view, double centerY);
// x + width; the setter moves the view so that its right edge is at `right`.
double right(const platform::View& view);
void setRight(platform::View& view, double right);
// y + height; the setter moves the view so that its bottom edge is at `bottom`.
double bottom(const platform::View& view);
void setBottom(platform::View& view, double bottom);

}  // namespace keltar
