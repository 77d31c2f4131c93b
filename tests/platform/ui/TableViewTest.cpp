/*
 * Checks a table of 40-point rows in a view 160 points high: which rows have cells, how cells are
 * reused and who gets a touch. The table asks its data source for rows, and the source takes cells
 * from the table's reuse pool, which calls the registered factory when it has none to spare.
 * Counting the factory calls shows the reuse. Deleting a row changes the names first and then
 * reloads, so the table and its source agree again.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// Saved accounts as a drop-down shows them: a delete button in each row.
struct Accounts : TableViewDataSource, TableViewDelegate {
  std::vector<std::string> names;
  std::vector<int> selected;
  // Counts the cells the factory built, not the rows shown.
  int made = 0;
  int numberOfRows(TableView&, int) override { return int(names.size()); }
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
    auto cell = table.dequeueReusableCell("VQAccountCell");
    cell->textLabel()->setText(names[std::size_t(path.row)]);
    // A reused cell brings its button along. Without this test each reuse would put another one on
    // top of it.
    if (!cell->contentView()->viewWithTag(9)) {
      auto close = std::make_shared<Button>(Rect{200, 5, 30, 30});
      close->setTag(9);
      close->addAction([this, &table, path](Control&) {
        names.erase(names.begin() + path.row);
        table.reloadData();
      }, ControlEvent::touchUpInside);
      cell->contentView()->addSubview(close);
    }
    return cell;
  }
  void didSelectRow(TableView&, IndexPath path) override { selected.push_back(path.row); }
};

struct Dropdown {
  keltar::testing::TestEnvironment env;
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{20, 100, 260, 160});
  std::shared_ptr<Accounts> accounts = std::make_shared<Accounts>();
  Dropdown() {
    accounts->names = {"player1", "player2", "player3", "player4", "player5", "player6"};
    table->setRowHeight(40);
    // Registered before the data source is set, so the factory is in place when the first cell is
    // asked for.
    table->registerCell("VQAccountCell", [this] {
      ++accounts->made;
      return std::make_shared<TableViewCell>();
    });
    table->setDataSource(accounts);
    table->setTableDelegate(accounts);
    window->addSubview(table);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }
};

TEST(TableView, ShowsTheRowsInViewAndReusesCellsWhenScrolled) {
  Dropdown d;
  // Six rows of 40 points make the height of 240, of which 160 / 40 = 4 rows fit in view.
  EXPECT_EQ(d.table->contentSize(), (Size{260, 240}));
  EXPECT_EQ(d.table->indexPathsForVisibleRows().size(), 4u);
  EXPECT_EQ(d.accounts->made, 4);
  EXPECT_EQ(d.table->cellForRow({0, 1})->textLabel()->text(), "player2");
  // The largest offset is 240 - 160 = 80, so this drag goes exactly to the end.
  drag(*d.window, {100, 240}, {100, 160});  // scrolls by 80 points, to the end
  EXPECT_EQ(d.table->contentOffset(), (Point{0, 80}));
  // Scrolling alone moves the offset. The layout pass exchanges the cells, after which row 0 has
  // none.
  d.table->layoutIfNeeded();
  EXPECT_EQ(d.table->cellForRow({0, 0}), nullptr);
  EXPECT_EQ(d.table->cellForRow({0, 5})->textLabel()->text(), "player6");
  EXPECT_EQ(d.accounts->made, 5);  // never more cells than rows that fit at once plus one
}

TEST(TableView, TapsSelectRowsButControlsInRowsKeepTheirTouches) {
  Dropdown d;
  // 150 in the window is 50 in the table, and 50 / 40 falls in row 1.
  tapAt(*d.window, {60, 150});  // row 1
  EXPECT_EQ(d.accounts->selected, (std::vector<int>{1}));
  EXPECT_EQ(d.table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  EXPECT_TRUE(d.table->cellForRow({0, 1})->isSelected());
  // The button takes the touch, so the row under it is not selected and the list of selections
  // stays at one entry.
  tap(*d.table->cellForRow({0, 0})->contentView()->viewWithTag(9));  // the delete button of row 0
  EXPECT_EQ(d.accounts->selected.size(), 1u);
  EXPECT_EQ(d.accounts->names.front(), "player2");
  EXPECT_EQ(d.table->numberOfRows(0), 5);
  // The rows have moved up by one, and the cell of row 0 already shows the new first name.
  EXPECT_EQ(d.table->cellForRow({0, 0})->textLabel()->text(), "player2");
}

}  // namespace
}  // namespace platform
