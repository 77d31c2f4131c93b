/*
 * Shows rows from a data source inside a scroll view and holds cells only for rows that meet the
 * visible bounds. A reload recycles the cells, measures every row into tables of tops and heights,
 * then fills the view; later layout passes reuse those tables and only exchange cells. Row counts,
 * row rectangles and hit testing read the same tables, so new counts or heights take effect only
 * after a reload. The first layout pass does the first load if nothing else has.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace platform {

TableView::TableView(const Rect& frame) : ScrollView(frame) { setBackgroundColor(Color::white(1)); }

void TableView::setTableDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
  // The table keeps its own typed weak pointer for heights and selection; the base class gets the
  // same object for scrolling events.
  delegate_ = delegate;
  setDelegate(delegate);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (header_) header_->removeFromSuperview();
  header_ = std::move(view);
  if (header_) addSubview(header_);
  // A different header height moves every row, so a loaded table measures again; before the first
  // load there is nothing to move.
  if (loaded_) reloadData();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (footer_) footer_->removeFromSuperview();
  footer_ = std::move(view);
  if (footer_) addSubview(footer_);
  if (loaded_) reloadData();
}

void TableView::registerCell(const std::string& identifier, CellFactory factory) { factories_[identifier] = std::move(factory); }

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
  // A pooled cell may still carry the content of its former row, so the data source has to fill it
  // again.
  auto& pool = pool_[identifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    return cell;
  }
  auto it = factories_.find(identifier);
  if (it == factories_.end() || !it->second) return nullptr;
  auto cell = it->second();
  // The identifier is what later leads recycle to the right pool.
  if (cell) cell->setReuseIdentifier(identifier);
  return cell;
}

int TableView::numberOfRows(int section) const {
  // An unknown section counts as empty, which lets callers pass paths from before a reload.
  return section >= 0 && section < int(sections_.size()) ? int(sections_[std::size_t(section)].tops.size()) : 0;
}

Rect TableView::rectForRow(IndexPath path) const {
  if (path.row < 0 || path.row >= numberOfRows(path.section)) return {};
  const Section& s = sections_[std::size_t(path.section)];
  return {0, s.tops[std::size_t(path.row)], bounds().size.width, s.heights[std::size_t(path.row)]};
}

// Row positions from the data source and delegate, the header on top and the footer below.
void TableView::measure() {
  sections_.clear();
  auto source = dataSource();
  auto delegate = tableDelegate();
  // Rows stack without gaps from here: a header of 50 and two rows of 44 give tops 50 and 94, and
  // the footer starts at 138.
  double y = header_ ? header_->frame().size.height : 0;
  if (header_) header_->setFrame({0, 0, bounds().size.width, y});
  int count = source ? std::max(0, source->numberOfSections(*this)) : 0;
  for (int s = 0; s < count; ++s) {
    Section section;
    int rows = std::max(0, source->numberOfRows(*this, s));
    for (int r = 0; r < rows; ++r) {
      double h = delegate ? delegate->heightForRow(*this, {s, r}) : -1;
      if (h < 0) h = rowHeight_;
      section.tops.push_back(y);
      section.heights.push_back(h);
      y += h;
    }
    sections_.push_back(std::move(section));
  }
  if (footer_) {
    footer_->setFrame({0, y, bounds().size.width, footer_->frame().size.height});
    y += footer_->frame().size.height;
  }
  setContentSize({bounds().size.width, y});
}

void TableView::recycle(IndexPath path) {
  auto it = visible_.find(path);
  if (it == visible_.end()) return;
  // This copy keeps the cell alive once the map and the superview have let go of it.
  auto cell = it->second;
  visible_.erase(it);
  cell->removeFromSuperview();
  cell->setSelected(false);
  cell->prepareForReuse();
  // A cell without an identifier could not be asked for again, so it is not pooled.
  if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::showVisibleRows() {
  Rect shown = bounds();
  // Paths are gathered first because recycle erases from the map this loop walks.
  std::vector<IndexPath> gone;
  for (const auto& [path, cell] : visible_) {
    if (!rectForRow(path).intersects(shown)) gone.push_back(path);
  }
  for (const auto& path : gone) recycle(path);
  auto source = dataSource();
  if (!source) return;
  for (int s = 0; s < numberOfSections(); ++s) {
    for (int r = 0; r < numberOfRows(s); ++r) {
      IndexPath path{s, r};
      Rect row = rectForRow(path);
      if (!row.intersects(shown)) continue;
      if (auto it = visible_.find(path); it != visible_.end()) {
        it->second->setFrame(row);
        continue;
      }
      auto cell = source->cellForRow(*this, path);
      if (!cell) continue;
      cell->setFrame(row);
      // Selection is remembered by path, not by cell, so a selected row that scrolls out and back
      // shows as selected again.
      cell->setSelected(selected_ == path);
      insertSubview(cell, 0);
      visible_[path] = cell;
    }
  }
}

void TableView::reloadData() {
  // The data source and delegate are called during the reload and could drop the last outside
  // reference to the table.
  auto keep = sharedView();
  loaded_ = true;
  std::vector<IndexPath> all;
  for (const auto& entry : visible_) all.push_back(entry.first);
  for (const auto& path : all) recycle(path);
  measure();
  // A vanished section has 0 rows, so this test covers it too. With three rows left, a selected
  // row 4 is forgotten and row 2 stays selected.
  if (selected_ && selected_->row >= numberOfRows(selected_->section)) selected_.reset();
  showVisibleRows();
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  if (!loaded_) return reloadData();
  showVisibleRows();
}

std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath path) const {
  auto it = visible_.find(path);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> out;
  for (const auto& entry : visible_) out.push_back(entry.first);
  return out;
}

std::optional<IndexPath> TableView::indexPathForRowAt(Point p) const {
  // The point is in content coordinates, like the row tops; one over the header, footer or empty
  // space matches no row.
  for (int s = 0; s < numberOfSections(); ++s) {
    for (int r = 0; r < numberOfRows(s); ++r) {
      if (rectForRow({s, r}).contains(p)) return IndexPath{s, r};
    }
  }
  return std::nullopt;
}

void TableView::selectRow(IndexPath path) {
  // At most one row is selected. A row out of view has no cell to mark, so only its path is stored
  // until its cell is made.
  if (selected_) deselectRow(*selected_);
  selected_ = path;
  if (auto cell = cellForRow(path)) cell->setSelected(true);
}

void TableView::deselectRow(IndexPath path, bool animated) {
  if (auto cell = cellForRow(path)) cell->setSelected(false, animated);
  if (selected_ == path) selected_.reset();
}

void TableView::touchesBegan(const Touches& touches, const Event& event) {
  touchStart_ = touches.front()->windowLocation();
  ScrollView::touchesBegan(touches, event);
}

// A touch that ends near where it began is a tap on the row under it.
void TableView::touchesEnded(const Touches& touches, const Event& event) {
  auto keep = sharedView();
  Point end = touches.front()->windowLocation();
  // Window coordinates do not shift when the content scrolls. A finger that ends 6 across and 7
  // down is about 9.2 points away and taps; 6 and 8 make 10 and do not.
  bool tap = std::hypot(end.x - touchStart_.x, end.y - touchStart_.y) < kDragThreshold;
  ScrollView::touchesEnded(touches, event);
  if (!tap) return;
  auto path = indexPathForRowAt(touches.front()->locationIn(this));
  if (!path) return;
  // Selecting comes before the delegate is told, so the delegate may deselect the row at once.
  selectRow(*path);
  if (auto d = tableDelegate()) d->didSelectRow(*this, *path);
}

}  // namespace platform
