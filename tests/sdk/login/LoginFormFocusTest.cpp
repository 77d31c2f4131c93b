#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/EventGenerator.h"
#include "platform/ui/TextField.h"
#include "sdk/login/VQPhoneLoginView.h"
#include "sdk/login/VQPwdLoginView.h"
#include "sdk/login/VQRandomLoginView.h"
#include "tests/sdk/login/LoginFormHarness.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

struct FocusCase {
  const char* form;
  // The fields in order: Return in each moves the focus to the next; the last only lets go.
  std::vector<std::string> fields;
};

std::vector<FocusCase> focusCases() {
  return {
      {"VQPwdLoginView", {"pwdLoginName", "pwdLoginPassword"}},
      {"VQPhoneLoginView", {"phoneLoginPhone", "phoneLoginCode", "phoneLoginPassword"}},
      {"VQRandomLoginView", {"randomLoginName", "randomLoginPassword"}},
  };
}

// A form of any class on screen, looked at through its fields only.
struct AnyForm {
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  std::shared_ptr<platform::View> form;
  explicit AnyForm(const FocusCase& c) {
    std::string error;
    form = viewFromXib<platform::View>(c.form, &error);
    EXPECT_TRUE(form) << error;
    if (form) {
      form->setFrame({{20, 150}, {300, 270}});
      window->addSubview(form);
    }
    window->makeKeyAndVisible();
  }
  std::shared_ptr<platform::TextField> field(const std::string& id) const {
    return std::dynamic_pointer_cast<platform::TextField>(form->viewWithAccessibilityIdentifier(id));
  }
};

TEST(LoginFormFocus, ReturnMovesToTheNextFieldAndTheLastOneLetsGo) {
  testing::TestEnvironment env;
  for (const auto& c : focusCases()) {
    SCOPED_TRACE(c.form);
    AnyForm screen(c);
    ASSERT_TRUE(screen.form);
    auto first = screen.field(c.fields.front());
    ASSERT_TRUE(first);
    // Only the first field is tapped. Each later one must get the focus from the Return before it,
    // and the isEditing assertion in the next turn of the loop relies on that.
    platform::tap(*first);
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      auto current = screen.field(c.fields[i]);
      ASSERT_TRUE(current);
      ASSERT_TRUE(current->isEditing()) << c.fields[i];
      EXPECT_TRUE(platform::pressReturn(*current));
      EXPECT_FALSE(current->isEditing());
      if (i + 1 < c.fields.size()) {
        EXPECT_TRUE(screen.field(c.fields[i + 1])->isEditing());
      }
    }
    // Looks at all the fields again, so a last Return that wrapped round to an earlier field would
    // be caught.
    for (const auto& id : c.fields) EXPECT_FALSE(screen.field(id)->isEditing()) << id;
  }
}

TEST(LoginFormFocus, ATouchOnTheFormClosesTheKeyboard) {
  testing::TestEnvironment env;
  for (const auto& c : focusCases()) {
    SCOPED_TRACE(c.form);
    AnyForm screen(c);
    ASSERT_TRUE(screen.form);
    auto last = screen.field(c.fields.back());
    ASSERT_TRUE(platform::type(*last, "abc"));
    ASSERT_TRUE(last->isEditing());
    // The form's origin is (20, 150), so its point (3, 266) is (23, 416) in the window: 3 from the
    // left edge and 4 above the bottom of the 270-high form. The tap must hit the form itself
    // there, not one of its parts.
    const platform::Point corner = screen.form->convertPoint({3, 266}, nullptr);
    EXPECT_EQ(platform::tapAt(*screen.window, corner), screen.form);
    EXPECT_FALSE(last->isEditing());
    EXPECT_EQ(last->text(), "abc");
  }
}

// The login panel pages between the forms in a 300 x 270 frame: each form is that size as loaded,
// and every part of it lies inside, where a touch can reach it.
TEST(LoginFormLayout, EachFormIs300By270WithEveryPartInside) {
  testing::TestEnvironment env;
  for (const auto& c : focusCases()) {
    SCOPED_TRACE(c.form);
    std::string error;
    auto form = viewFromXib<platform::View>(c.form, &error);
    ASSERT_TRUE(form) << error;
    EXPECT_EQ(form->frame().size, (platform::Size{300, 270}));
    for (const auto& part : form->subviews()) {
      const platform::Rect f = part->frame();
      EXPECT_TRUE(f.minX() >= 0 && f.minY() >= 0 && f.maxX() <= 300 && f.maxY() <= 270)
          << part->accessibilityIdentifier() << " at " << f.minX() << "," << f.minY() << " to " << f.maxX() << ","
          << f.maxY();
    }
  }
}

}  // namespace
}  // namespace keltar
