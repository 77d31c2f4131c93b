#pragma once
// A table view: a scroll view of rows in sections, asking its data source for counts and cells and
// keeping only the rows in view as subviews (others go back to a pool per reuse identifier). A tap
// on a row (not on a control in it) selects it and tells the delegate.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

class TableView;

struct IndexPath {
  int section = 0;
  int row = 0;
  friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView&) { return 1; }
  virtual int numberOfRows(TableView& table, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // A row's height; below 0 means the table's row height.
  virtual double heightForRow(TableView&, IndexPath) { return -1; }
  virtual void didSelectRow(TableView&, IndexPath) {}
};

class TableView : public ScrollView {
 public:
  explicit TableView(const Rect& frame = {});

  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<TableViewDataSource>& source) { dataSource_ = source; }
  std::shared_ptr<TableViewDelegate> tableDelegate() const { return delegate_.lock(); }
  // Also the scroll view's delegate.
  void setTableDelegate(const std::shared_ptr<TableViewDelegate>& delegate);
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height) { rowHeight_ = height; }
  std::shared_ptr<View> tableHeaderView() const { return header_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  std::shared_ptr<View> tableFooterView() const { return footer_; }
  void setTableFooterView(std::shared_ptr<View> view);

  using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
  void registerCell(const std::string& identifier, CellFactory factory);
  // A pooled cell or, for a registered identifier, a new one; null otherwise.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

  // Asks the data source again and shows the rows in view.
  void reloadData();
  int numberOfSections() const { return int(sections_.size()); }
  int numberOfRows(int section) const;
  Rect rectForRow(IndexPath path) const;
  // The visible cell of a row, or null.
  std::shared_ptr<TableViewCell> cellForRow(IndexPath path) const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::optional<IndexPath> indexPathForRowAt(Point p) const;
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRow(IndexPath path);
  void deselectRow(IndexPath path, bool animated = false);

  void layoutSubviews() override;
  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;

 private:
  struct Section {
    std::vector<double> tops;  // the y of each row in the content
    std::vector<double> heights;
  };
  void measure();
  void showVisibleRows();
  void recycle(IndexPath path);

  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = 44;
  std::shared_ptr<View> header_;
  std::shared_ptr<View> footer_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::vector<Section> sections_;
  std::optional<IndexPath> selected_;
  bool loaded_ = false;
  Point touchStart_;
};

}  // namespace platform
