/*
 * Types into a text view through a delegate that turns Return into closing the keyboard, then
 * checks the text, the change count, the content height and the read-only state. Content height is
 * read after a layout pass each time, since the comparison is between two finished layouts.
 */
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

#include "platform/ui/EventGenerator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// The base controller's rule: Return closes the keyboard and inserts nothing.
struct ReturnCloses : TextViewDelegate {
  // Goes up once for each character that went in: the two typed below give 2, though they are six
  // bytes.
  int changes = 0;
  bool textViewShouldChangeText(TextView& view, TextRange, const std::string& text) override {
    if (text == "\n") {
      view.resignFirstResponder();
      return false;
    }
    return true;
  }
  void textViewDidChange(TextView&) override { ++changes; }
};

TEST(TextView, TypesThroughTheDelegateAndGrowsItsContentWithTheText) {
  keltar::testing::TestEnvironment env;
  auto window = std::make_shared<Window>(Screen::main().bounds());
  auto notice = std::make_shared<TextView>(Rect{20, 100, 200, 100});
  auto rule = std::make_shared<ReturnCloses>();
  notice->setTextDelegate(rule);
  window->addSubview(notice);
  window->makeKeyAndVisible();
  EXPECT_TRUE(type(*notice, "公告"));
  EXPECT_EQ(notice->text(), "公告");
  EXPECT_EQ(rule->changes, 2);
  EXPECT_FALSE(pressReturn(*notice));
  EXPECT_FALSE(notice->isEditing());
  EXPECT_EQ(notice->text(), "公告");
  notice->layoutIfNeeded();
  double oneLine = notice->contentSize().height;
  // replace(0, 0, ...) removes nothing and only puts the words in front of the 180 letters. At a
  // width of 200 that has to wrap to more than two lines.
  notice->setText(std::string(60 * 3, 'x').replace(0, 0, "很长的公告内容，").append(" 结束"));
  notice->layoutIfNeeded();
  EXPECT_GT(notice->contentSize().height, 2 * oneLine);
  notice->setEditable(false);
  // Editing already ended with Return, so a true value after this tap could only come from the
  // tap.
  tap(*notice);
  EXPECT_FALSE(notice->isEditing());
}

}  // namespace
}  // namespace platform
