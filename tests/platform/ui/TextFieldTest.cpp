/*
 * Drives text fields with generated typing, taps and Return, and checks what the delegate is
 * asked, which text stays and where the focus goes. Fields sets up an environment, a key window,
 * two text fields and one delegate shared by both, so the delegate's record mixes the edits of
 * both fields. A test changes the delegate's settings first, sends the input, then reads back the
 * field, the record and the first responder. Clear button checks also need a layout pass before
 * each look.
 */
#include <gtest/gtest.h>

#include "platform/ui/EventGenerator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/Application.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// A delegate like the SDK's forms: Return moves on, "\n" is refused, a length limit applies.
struct DelegateForm : TextFieldDelegate {
  // Return hands the focus to this field. When it is null the field just stops editing.
  std::shared_ptr<TextField> next;
  bool allowBegin = true;
  std::size_t limit = 100;
  std::vector<std::pair<TextRange, std::string>> changes;
  int returns = 0;
  bool textFieldShouldBeginEditing(TextField&) override { return allowBegin; }
  bool textFieldShouldChangeCharacters(TextField& f, TextRange range, const std::string& text) override {
    changes.emplace_back(range, text);
    if (text == "\n") {
      f.resignFirstResponder();
      return false;
    }
    // Adds the new text to the place where the edit starts, in UTF-16 units. With a limit of 3,
    // "3" at location 2 gives 3 and passes, while "4" at location 3 gives 4 and is refused. A
    // deletion adds 0.
    return range.location + utf16(text) <= limit;
  }
  bool textFieldShouldReturn(TextField& f) override {
    ++returns;
    // Resigning comes before the hand-over, so editing ends here even when there is no next field.
    f.resignFirstResponder();
    if (next) next->becomeFirstResponder();
    return true;
  }
  // Counts UTF-16 units in UTF-8 bytes: a continuation byte (10xxxxxx) adds nothing, another byte
  // adds one, and a lead byte from 0xF0 up adds two because its character needs a surrogate pair.
  // "ab😀" gives 1 + 1 + 2 = 4.
  static std::size_t utf16(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? (c >= 0xF0 ? 2 : 1) : 0;
    return n;
  }
};

struct Fields {
  // Has to stay the first member: it is then built before the window and the fields and destroyed
  // after them.
  keltar::testing::TestEnvironment env;
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<TextField> name = std::make_shared<TextField>(Rect{20, 100, 300, 40});
  std::shared_ptr<TextField> password = std::make_shared<TextField>(Rect{20, 160, 300, 40});
  std::shared_ptr<DelegateForm> form = std::make_shared<DelegateForm>();
  Fields() {
    window->addSubview(name);
    window->addSubview(password);
    window->makeKeyAndVisible();
    name->setDelegate(form);
    password->setDelegate(form);
    form->next = password;
  }
};

TEST(TextField, TypingAsksTheDelegateWithUtf16RangesAndReturnMovesTheFocus) {
  Fields f;
  EXPECT_TRUE(type(*f.name, "ab😀"));
  EXPECT_TRUE(f.name->isFirstResponder());
  EXPECT_EQ(f.name->text(), "ab😀");
  // The delegate is asked once for each character, not for each byte. The third question has
  // length 0 because typing replaces nothing.
  ASSERT_EQ(f.form->changes.size(), 3u);
  EXPECT_EQ(f.form->changes[2].first, (TextRange{2, 0}));
  EXPECT_TRUE(f.name->deleteBackward());
  EXPECT_EQ(f.form->changes.back().first, (TextRange{2, 2}));  // the emoji counts two units
  EXPECT_EQ(f.name->text(), "ab");
  EXPECT_TRUE(pressReturn(*f.name));
  EXPECT_EQ(f.form->returns, 1);
  EXPECT_FALSE(f.name->isEditing());
  EXPECT_TRUE(f.password->isFirstResponder());
  f.form->limit = 3;
  // type reports false as soon as one character is refused, yet the three accepted before it stay
  // in the field.
  EXPECT_FALSE(type(*f.password, "1234"));
  EXPECT_EQ(f.password->text(), "123");
  EXPECT_FALSE(f.password->insertText("\n"));  // refused, and editing ends
  EXPECT_EQ(f.password->text(), "123");
  EXPECT_FALSE(f.password->isEditing());
}

TEST(TextField, DelegateRefusalsTapsAndEndEditing) {
  Fields f;
  f.form->allowBegin = false;
  // Typing first has to start editing, so a refused begin means no character arrives.
  EXPECT_FALSE(type(*f.name, "x"));
  EXPECT_FALSE(f.name->isEditing());
  EXPECT_EQ(f.name->text(), "");
  f.form->allowBegin = true;
  tap(*f.name);
  EXPECT_TRUE(f.name->isEditing());
  tap(*f.password);  // a tap on another field moves the focus
  EXPECT_FALSE(f.name->isEditing());
  EXPECT_TRUE(f.password->isEditing());
  EXPECT_TRUE(f.window->endEditing(true));
  EXPECT_EQ(Application::shared().firstResponder(), nullptr);
  auto detached = std::make_shared<TextField>();
  EXPECT_FALSE(detached->becomeFirstResponder());  // not in a window
}

TEST(TextField, SecureEntryShowsDotsAndKeyboardsLimitWhatCanBeTyped) {
  Fields f;
  f.password->setSecureTextEntry(true);
  // Two of these four characters take three bytes each in UTF-8. Four dots show that characters
  // are counted, not bytes.
  EXPECT_TRUE(type(*f.password, "密码12"));
  EXPECT_EQ(f.password->text(), "密码12");
  EXPECT_EQ(f.password->displayedText(), "\u2022\u2022\u2022\u2022");
  f.name->setKeyboardType(KeyboardType::numberPad);
  // With no delegate, the keyboard type is all that is left to refuse the "a" below.
  f.name->setDelegate(nullptr);
  EXPECT_FALSE(type(*f.name, "13a"));
  EXPECT_EQ(f.name->text(), "13");
  int endedOnExit = 0;
  f.name->addAction([&](Control&) { ++endedOnExit; }, ControlEvent::editingDidEndOnExit);
  EXPECT_TRUE(pressReturn(*f.name));  // no delegate: yes, and the exit action ends editing
  EXPECT_EQ(endedOnExit, 1);
  EXPECT_FALSE(f.name->isEditing());
}

TEST(TextField, TheClearButtonShowsWhileEditingAndAsksTheDelegate) {
  Fields f;
  f.name->setClearButtonMode(TextFieldViewMode::whileEditing);
  EXPECT_TRUE(type(*f.name, "abc"));
  f.window->layoutIfNeeded();
  auto clear = f.name->clearButton();
  ASSERT_TRUE(clear);
  // The tap has to land on the button itself and not on the field around it.
  EXPECT_EQ(tap(*clear), clear);
  EXPECT_EQ(f.name->text(), "");
  EXPECT_TRUE(f.name->isEditing());  // clearing keeps the keyboard up
  f.window->layoutIfNeeded();
  EXPECT_FALSE(f.name->clearButton());  // nothing left to clear
  // Puts text back, so that the missing button below can be blamed on the end of editing and not
  // on an empty field.
  type(*f.name, "x");
  f.name->resignFirstResponder();
  f.window->layoutIfNeeded();
  EXPECT_FALSE(f.name->clearButton());  // only while editing
}

}  // namespace
}  // namespace platform
