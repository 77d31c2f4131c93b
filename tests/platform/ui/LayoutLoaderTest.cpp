#include "platform/ui/LayoutLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/ui/Button.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// Implements the text field delegate so that the layout can name the form itself as the delegate
// of its own text field.
class LoginForm : public View, public TextFieldDelegate {
 public:
  using View::View;
  // Weak, because the view tree owns the subviews and an outlet must not keep one alive. The
  // constraint below is held strongly, so a test can change it after the load.
  std::weak_ptr<TextField> nameF;
  std::weak_ptr<Button> loginBtn;
  std::shared_ptr<LayoutConstraint> tableHeight;
  int clicks = 0;
  bool awoke = false;
  void loginBtnClick(Button&) { ++clicks; }
  void awake() { awoke = true; }
};

class LoginScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  std::weak_ptr<View> loginView;
  std::weak_ptr<TableView> table;
  std::weak_ptr<TextView> notice;
  int numberOfRows(TableView&, int) override { return 3; }
  std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) override { return std::make_shared<TableViewCell>(); }
  bool sawOutletOnLoad = false;
  // Takes a snapshot at the moment of the call. Testing the outlet later could not tell whether it
  // was connected before or after this hook ran.
  void viewDidLoad() override { sawOutletOnLoad = !loginView.expired(); }
  void doTypeBtnClick(Button& b) { tapped = b.tag(); }
  int tapped = 0;
};

// Maps the class, outlet and action strings used in the JSON to C++ types and members. The text
// must match exactly, including the colon that ends an action name. Each test makes its own Files,
// so the same registrations run again for each test.
void registerClasses() {
  LayoutRegistry::shared()
      .registerView<LoginForm>("LoginForm")
      .outlet("nameF", &LoginForm::nameF)
      .outlet("loginBtn", &LoginForm::loginBtn)
      .outlet("tableHeight", &LoginForm::tableHeight)
      .action("loginBtnClick:", &LoginForm::loginBtnClick)
      .awakeFromLayout(&LoginForm::awake);
  LayoutRegistry::shared()
      .registerController<LoginScreen>("LoginScreen")
      .outlet("loginView", &LoginScreen::loginView)
      .outlet("table", &LoginScreen::table)
      .outlet("notice", &LoginScreen::notice)
      .action("doTypeBtnClick:", &LoginScreen::doTypeBtnClick);
}

// The ids tie the pieces together: an outlet, a delegate or an action target names the id of
// another object, and here the children point back at their parent "form". The view "table" has a
// frame 10 points high but a height constraint of 160, so a test can tell which of the two won.
const char* kForm = R"({"objects": [{
  "class": "LoginForm", "id": "form", "frame": [0, 0, 300, 270],
  "properties": {"backgroundColor": "#f6f6f6", "cornerRadius": 8},
  "outlets": {"nameF": "name", "loginBtn": "login", "tableHeight": "height"},
  "subviews": [
    {"class": "TextField", "id": "name", "frame": [20, 20, 260, 40], "delegate": "form",
     "properties": {"placeholder": "请输入账号", "keyboardType": "asciiCapable", "font": {"size": 15}}},
    {"class": "View", "id": "table", "frame": [20, 60, 260, 10], "constraints": [{"id": "height", "attribute": "height", "constant": 160}]},
    {"class": "Button", "id": "login", "frame": [20, 200, 260, 44],
     "properties": {"title": "登录", "titleColor": "white", "backgroundColor": "#ff8000", "tag": 5},
     "actions": [{"event": "touchUpInside", "target": "form", "action": "loginBtnClick:"}]}
  ]}]})";

// The environment is a member, so it is ready before the constructor body registers the classes.
struct Files {
  keltar::testing::TestEnvironment env;
  Files() { registerClasses(); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the loader opens the file.
  void write(const std::string& name, const std::string& text) { std::ofstream(env.bundleDir() / name) << text; }
};

TEST(LayoutLoader, BuildsViewsAndConnectsOutletsActionsDelegatesAndConstraints) {
  Files f;
  f.write("LoginForm.layout.json", kForm);
  std::string error;
  auto form = viewFromLayout<LoginForm>(f.env.bundleDir(), "LoginForm", &error);
  ASSERT_TRUE(form) << error;
  EXPECT_TRUE(form->awoke);
  auto name = form->nameF.lock();
  ASSERT_TRUE(name);
  EXPECT_EQ(name->placeholder(), "请输入账号");
  EXPECT_EQ(name->keyboardType(), KeyboardType::asciiCapable);
  EXPECT_EQ(name->font().size, 15);
  // The cast is needed because the delegate base sits at a different address from the View base
  // within the same form.
  EXPECT_EQ(name->delegate().get(), static_cast<TextFieldDelegate*>(form.get()));
  EXPECT_EQ(form->viewWithTag(5), form->loginBtn.lock());
  EXPECT_EQ(form->loginBtn.lock()->currentTitle(), "登录");
  EXPECT_EQ(form->subviews()[1]->frame().size.height, 160);  // the constraint applies at load
  // No layout pass is requested here, so the new constant has to reach the frame within the call
  // itself.
  form->tableHeight->setConstant(40);
  EXPECT_EQ(form->subviews()[1]->frame().size.height, 40);
  auto window = std::make_shared<Window>(Screen::main().bounds());
  window->addSubview(form);
  window->makeKeyAndVisible();
  tap(*form->loginBtn.lock());
  EXPECT_EQ(form->clicks, 1);
}

TEST(LayoutLoader, AnythingMissingFailsTheLoadWithAClearMessage) {
  Files f;
  // Each case breaks one thing, and the message is the part of the error that must name it. In the
  // fourth case, for example, the id "f" does exist, but it belongs to a LoginForm, which a
  // TextField outlet cannot hold.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"objects": [{"class": "Nope"}]})", "class Nope is not registered"},
      {R"({"objects": [{"class": "LoginForm", "outlets": {"pwdF": "x"}}]})", "class LoginForm has no outlet pwdF"},
      {R"({"objects": [{"class": "LoginForm", "outlets": {"nameF": "ghost"}}]})", "outlet nameF names \"ghost\""},
      {R"({"objects": [{"class": "LoginForm", "id": "f", "outlets": {"nameF": "f"}}]})", "outlet nameF of LoginForm cannot hold"},
      {R"({"objects": [{"class": "LoginForm", "id": "f", "subviews": [{"class": "Button", "actions": [{"event": "touchUpInside", "target": "f", "action": "gone:"}]}]}]})",
       "has no such action"},
      {R"({"objects": [{"class": "Label", "properties": {"colour": "#fff"}}]})", "unknown property \"colour\""},
      {R"({"objects": [{"class": "Label", "properties": {"title": "x"}}]})", "property \"title\" does not fit"},
      {R"([1, 2])", "not a JSON object"},
  };
  for (const auto& c : cases) {
    // Every case overwrites the same file, so a loader that remembered a layout by its name would
    // report the error of an earlier case.
    f.write("Broken.layout.json", c.text);
    std::string error;
    EXPECT_FALSE(viewFromLayout<View>(f.env.bundleDir(), "Broken", &error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // error begins with the file name.
    EXPECT_EQ(error.rfind("Broken.layout.json: ", 0), 0u) << error;
  }
  std::string error;
  EXPECT_FALSE(viewFromLayout<View>(f.env.bundleDir(), "Absent", &error));
  EXPECT_NE(error.find("Absent.layout.json: no such layout file"), std::string::npos);
  // The failure must reach the log too, for callers that pass no error string.
  EXPECT_TRUE(f.env.log().contains("layout: Absent.layout.json"));
}

// A layout file is parsed once: a second load builds from memory, even with the file's bytes
// changed behind its back (same size, time and inode); a file that changed is parsed again.
TEST(LayoutLoader, ParsesAFileOnceAndAgainWhenItChanges) {
  Files f;
  const auto file = f.env.bundleDir() / "Tag.layout.json";
  auto tagOf = [&] {
    auto label = viewFromLayout<Label>(f.env.bundleDir(), "Tag");
    return label ? label->tag() : -1;
  };
  f.write("Tag.layout.json", R"({"objects": [{"class": "Label", "properties": {"tag": 1}}]})");
  EXPECT_EQ(tagOf(), 1);
  const auto written = std::filesystem::last_write_time(file);
  f.write("Tag.layout.json", R"({"objects": [{"class": "Label", "properties": {"tag": 2}}]})");
  std::filesystem::last_write_time(file, written);
  EXPECT_EQ(tagOf(), 1) << "built from the parsed file, not read again";
  EXPECT_NE(tagOf(), 2);
  std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
  EXPECT_EQ(tagOf(), 2);
}

TEST(LayoutLoader, InstantiatesAStoryboardSceneWithItsOutletsReadyWhenTheViewLoads) {
  Files f;
  // The target "owner" stands for the controller of the scene, which has no id of its own in the
  // file. The outlets name views at different depths, and the button is found later by its tag 11.
  f.write("UserShow.storyboard.json", R"({"scenes": {"LoginScreen": {
    "class": "LoginScreen", "properties": {"title": "登录"},
    "outlets": {"loginView": "panel", "table": "accounts", "notice": "notice"},
    "view": {"class": "View", "frame": [0, 0, 375, 667], "subviews": [
      {"class": "TableView", "id": "accounts", "frame": [0, 500, 375, 120], "delegate": "owner",
       "properties": {"rowHeight": 40}},
      {"class": "TextView", "id": "notice", "frame": [0, 0, 375, 100],
       "properties": {"text": "公告", "editable": false, "font": {"size": 14}}},
      {"class": "View", "id": "panel", "frame": [37, 180, 300, 310], "subviews": [
        {"class": "Button", "frame": [0, 0, 100, 40], "properties": {"tag": 11},
         "actions": [{"event": "touchUpInside", "target": "owner", "action": "doTypeBtnClick:"}]}]}]}}}})");
  std::string error;
  auto scene = instantiateScene(f.env.bundleDir(), "UserShow", "LoginScreen", &error);
  // The cast gives null both for a failed load and for a scene of another class, so the one
  // assertion below covers both.
  auto screen = std::dynamic_pointer_cast<LoginScreen>(scene);
  ASSERT_TRUE(screen) << error;
  EXPECT_EQ(screen->title(), "登录");
  // Making the scene does not build its view. That happens once the window needs it, and the
  // outlets must be connected by the time viewDidLoad runs.
  EXPECT_FALSE(screen->isViewLoaded());
  auto window = std::make_shared<Window>(Screen::main().bounds());
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  EXPECT_TRUE(screen->sawOutletOnLoad);
  window->layoutIfNeeded();
  EXPECT_EQ(screen->table.lock()->numberOfRows(0), 3);  // the controller is its data source
  EXPECT_EQ(screen->table.lock()->rowHeight(), 40);
  EXPECT_EQ(screen->notice.lock()->text(), "公告");
  EXPECT_FALSE(screen->notice.lock()->isEditable());
  // The handler stores the tag of its sender, so 11 shows both that the action arrived and which
  // button sent it.
  tap(*screen->view()->viewWithTag(11));
  EXPECT_EQ(screen->tapped, 11);
  EXPECT_FALSE(instantiateScene(f.env.bundleDir(), "UserShow", "Missing", &error));
  EXPECT_NE(error.find("no scene \"Missing\""), std::string::npos);
}

}  // namespace
}  // namespace platform
