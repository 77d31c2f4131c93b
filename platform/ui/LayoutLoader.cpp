/*
 * Turns parsed JSON documents into live views and controllers in three passes. The first walks the
 * nodes depth first, makes their objects and records them with their ids; the second connects
 * outlets, actions and delegates, then applies constraints; the third runs the awake hooks. The
 * passes share one short-lived loader, whose records point into the document, so the document has
 * to stay alive until the last pass ends. An error in the first two passes stops the load before
 * any hook runs. Documents come from a process-wide cache, while the objects are made anew on each
 * load.
 */
#include "platform/ui/LayoutLoader.h"

#include <fstream>
#include <iterator>
#include <map>

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/Value.h"
#include "platform/ui/FileCache.h"
#include "platform/ui/LayoutProperties.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextField.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<ControlEvents> eventNamed(const std::string& name) {
  static const std::map<std::string, ControlEvents> names{
      {"touchDown", ControlEvent::touchDown}, {"touchUpInside", ControlEvent::touchUpInside},
      {"touchUpOutside", ControlEvent::touchUpOutside}, {"valueChanged", ControlEvent::valueChanged},
      {"editingDidBegin", ControlEvent::editingDidBegin}, {"editingChanged", ControlEvent::editingChanged},
      {"editingDidEnd", ControlEvent::editingDidEnd}, {"editingDidEndOnExit", ControlEvent::editingDidEndOnExit}};
  auto it = names.find(name);
  return it == names.end() ? std::nullopt : std::optional(it->second);
}

std::optional<LayoutAttribute> attributeNamed(const std::string& name) {
  static const std::map<std::string, LayoutAttribute> names{
      {"width", LayoutAttribute::width}, {"height", LayoutAttribute::height}, {"left", LayoutAttribute::left},
      {"top", LayoutAttribute::top}, {"right", LayoutAttribute::right}, {"bottom", LayoutAttribute::bottom},
      {"centerX", LayoutAttribute::centerX}, {"centerY", LayoutAttribute::centerY}};
  auto it = names.find(name);
  return it == names.end() ? std::nullopt : std::optional(it->second);
}

// One load: the objects made so far by id, and the nodes to connect once all exist.
class Load {
 public:
  // The owner is entered under its id before any node is built, so references resolve to it like
  // to an object of the file.
  Load(fs::path file, const LayoutObject* owner) : file_(std::move(file)), dir_(file_.parent_path()) {
    if (owner) ids_["owner"] = *owner;
  }

  std::optional<LayoutObject> build(const Value& node);
  bool connectAll();
  void awakeAll();
  // Keeps the first message only, since later ones tend to follow from it. The file name in front
  // means a recorded error is never empty, which the entry points rely on to detect failure.
  // Returning false lets a caller record and leave in one statement.
  bool fail(const std::string& what) {
    if (error_.empty()) error_ = file_.filename().string() + ": " + what;
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  // What the later passes need to know about an object. The class name is kept because outlets,
  // actions and hooks are registered by name, not by C++ type; the node is a borrowed pointer into
  // the document.
  struct Made {
    LayoutObject object;
    std::string className;
    const Value* node;
  };
  bool buildView(View& view, const Value& node);
  bool connect(const Made& made);
  std::optional<LayoutObject> lookup(const std::string& id, const std::string& what);

  fs::path file_;
  fs::path dir_;
  std::string error_;
  std::map<std::string, LayoutObject> ids_;
  std::vector<Made> made_;
  std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
};

// Used only while connecting, when the ids of the whole file are known, so a node may refer to one
// that stands later in the file.
std::optional<LayoutObject> Load::lookup(const std::string& id, const std::string& what) {
  auto it = ids_.find(id);
  if (it != ids_.end()) return it->second;
  fail(what + " names \"" + id + "\", which the file does not define");
  return std::nullopt;
}

// Makes the node's object through its registered class, then its contents by recursion. An empty
// result means that the error is already recorded, so callers just pass it up.
std::optional<LayoutObject> Load::build(const Value& node) {
  auto className = textValue(member(node, "class"));
  if (!node.is_object() || !className) return fail("a node without a class"), std::nullopt;
  const LayoutClass* info = LayoutRegistry::shared().find(*className);
  if (!info) return fail("class " + *className + " is not registered"), std::nullopt;
  Rect frame;
  // Without an array of exactly four elements the frame stays at its default.
  if (const Value* f = member(node, "frame"); f && f->is_array() && f->size() == 4) {
    frame = {doubleValue((*f)[0]), doubleValue((*f)[1]), doubleValue((*f)[2]), doubleValue((*f)[3])};
  }
  LayoutObject object = info->make(frame);
  // If an id is used twice, the later object replaces the earlier one for all references, as these
  // are resolved after building.
  if (auto id = textValue(member(node, "id"))) ids_[*id] = object;
  // Recorded before the contents are built, so a view comes ahead of its subviews, and a
  // controller ahead of its view, in both later passes.
  made_.push_back({object, *className, &node});
  if (auto view = layoutObjectAs<View>(object)) {
    if (!buildView(*view, node)) return std::nullopt;
  } else if (auto controller = layoutObjectAs<ViewController>(object)) {
    // The title is the one property read for a controller; applyLayoutProperty works on views.
    if (const Value* props = member(node, "properties")) {
      if (const Value* title = member(*props, "title")) controller->setTitle(textValue(*title).value_or(""));
    }
    if (const Value* root = member(node, "view")) {
      // From here "owner" means this controller, in place of an owner passed to the load. Actions
      // in its view that name no target therefore go to it.
      ids_["owner"] = object;
      auto built = build(*root);
      if (!built) return std::nullopt;
      auto rootView = layoutObjectAs<View>(*built);
      if (!rootView) return fail("the view of " + *className + " is no view"), std::nullopt;
      controller->setViewFromLayout(rootView);
    }
  }
  return object;
}

// Fills a view in a fixed order: its own properties, its subviews in file order, then its
// constraints.
bool Load::buildView(View& view, const Value& node) {
  if (const Value* props = member(node, "properties"); props && props->is_object()) {
    for (const auto& [name, value] : props->items()) {
      std::string why;
      if (!applyLayoutProperty(view, name, value, dir_, &why)) return fail(why);
    }
  }
  if (const Value* subs = member(node, "subviews"); subs && subs->is_array()) {
    for (const auto& sub : *subs) {
      auto built = build(sub);
      if (!built) return false;
      auto subview = layoutObjectAs<View>(*built);
      if (!subview) return fail("a subview that is no view");
      view.addSubview(subview);
    }
  }
  if (const Value* constraints = member(node, "constraints"); constraints && constraints->is_array()) {
    for (const auto& c : *constraints) {
      auto attribute = attributeNamed(textValue(member(c, "attribute")).value_or(""));
      if (!attribute) return fail("a constraint without a known attribute");
      // The constraint holds its view weakly, and the loader's own references to the constraint
      // end with the load. An outlet is what can keep it for later changes of its constant. It is
      // not applied yet, because the view may not have a superview at this point.
      auto constraint = std::make_shared<LayoutConstraint>(view.sharedView(), *attribute, doubleValue(member(c, "constant")));
      if (auto id = textValue(member(c, "id"))) ids_[*id] = constraint;
      constraints_.push_back(constraint);
    }
  }
  return true;
}

// Connects one object by its node: outlets, then actions, then the delegate. The first name that
// cannot be resolved, or object of the wrong kind, ends it.
bool Load::connect(const Made& made) {
  const Value& node = *made.node;
  auto& registry = LayoutRegistry::shared();
  if (const Value* outlets = member(node, "outlets"); outlets && outlets->is_object()) {
    for (const auto& [name, target] : outlets->items()) {
      // The search goes from the node's class up its bases, so a "TableView" node also finds
      // outlets registered for "ScrollView" or "View".
      const auto* set = registry.findOutlet(made.className, name);
      if (!set) return fail("class " + made.className + " has no outlet " + name);
      auto object = lookup(textValue(target).value_or(""), "outlet " + name);
      if (!object) return false;
      if (!(*set)(made.object, *object)) return fail("outlet " + name + " of " + made.className + " cannot hold that object");
    }
  }
  if (const Value* actions = member(node, "actions"); actions && actions->is_array()) {
    auto control = layoutObjectAs<Control>(made.object);
    if (!control) return fail("actions on " + made.className + ", which is no control");
    for (const auto& a : *actions) {
      auto event = eventNamed(textValue(member(a, "event")).value_or(""));
      if (!event) return fail("an action with an unknown event on " + made.className);
      auto target = lookup(textValue(member(a, "target")).value_or("owner"), "an action");
      if (!target) return false;
      std::string name = textValue(member(a, "action")).value_or("");
      const std::function<Control::Action(const LayoutObject&)>* make = nullptr;
      // A LayoutObject does not carry its registered class name, so the target is looked for among
      // the made objects by pointer identity to learn it. Constraints are not recorded there and
      // so cannot be action targets.
      for (const auto& m : made_) {
        if (m.object == *target) make = registry.findAction(m.className, name);
      }
      if (!make) return fail("the target of action " + name + " has no such action");
      control->addAction((*make)(*target), *event);
    }
  }
  if (auto id = textValue(member(node, "delegate"))) {
    auto object = lookup(*id, "the delegate");
    if (!object) return false;
    // Table views and text views are registered with ScrollView as their base, so they are tested
    // before the plain scroll view, whose branch would otherwise claim them and set the wrong kind
    // of delegate.
    if (auto table = layoutObjectAs<TableView>(made.object)) {
      auto d = layoutObjectAs<TableViewDelegate>(*object);
      auto source = layoutObjectAs<TableViewDataSource>(*object);
      // One role is enough: an object that is only a data source is accepted and leaves the
      // table's delegate unset.
      if (!d && !source) return fail("the delegate of a table view is neither its delegate nor its data source");
      if (d) table->setTableDelegate(d);
      if (source) table->setDataSource(source);
    } else if (auto text = layoutObjectAs<TextView>(made.object)) {
      auto d = layoutObjectAs<TextViewDelegate>(*object);
      if (!d) return fail("the delegate of a text view is no text view delegate");
      text->setTextDelegate(d);
    } else if (auto field = layoutObjectAs<TextField>(made.object)) {
      auto d = layoutObjectAs<TextFieldDelegate>(*object);
      if (!d) return fail("the delegate of a text field is no text field delegate");
      field->setDelegate(d);
    } else if (auto scroll = layoutObjectAs<ScrollView>(made.object)) {
      auto d = layoutObjectAs<ScrollViewDelegate>(*object);
      if (!d) return fail("the delegate of a scroll view is no scroll view delegate");
      scroll->setDelegate(d);
    } else {
      return fail("a delegate on " + made.className + ", which takes none");
    }
  }
  return true;
}

// Connects every object, then applies the constraints (the tree is whole by now).
bool Load::connectAll() {
  for (const auto& m : made_) {
    if (!connect(m)) return false;
  }
  // A subview's constraints were recorded before those of its superview, because buildView
  // recurses first, and they are applied in that order.
  for (const auto& c : constraints_) c->apply();
  return true;
}

// Runs at most one hook per object, that of the nearest class in its chain of bases. A subclass
// hook thus replaces a base hook, and must call the base's method itself if it needs it. The chain
// ends at a class whose base is the empty name, such as "View".
void Load::awakeAll() {
  auto& registry = LayoutRegistry::shared();
  for (const auto& m : made_) {
    for (const LayoutClass* c = registry.find(m.className); c; c = registry.find(c->base)) {
      if (c->awakeFromLayout) {
        c->awakeFromLayout(m.object);
        break;
      }
    }
  }
}

// Parsed layout files, so that a screen built again (or another built from the same file) reads
// nothing. The bundle's layouts are a few dozen files.
struct LayoutDocuments {
  FileCache<const Value> files{256};
};

// The file's document, parsed once; null, with the reason in `error`, when it cannot be read.
std::shared_ptr<const Value> readDocument(const fs::path& file, std::string* error) {
  // The reader writes its reason through the pointer unchecked, so callers have to pass a real
  // string.
  return processSingleton<LayoutDocuments>().files.get(file, [error](const fs::path& path) -> std::shared_ptr<const Value> {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      *error = path.filename().string() + ": no such layout file in " + path.parent_path().string();
      return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto doc = parseJson(bytes, &why);
    if (!doc || !doc->is_object()) {
      *error = path.filename().string() + ": not a JSON object " + why;
      return nullptr;
    }
    // Shared and const, so several loads can build from one document, and a caller's reference
    // keeps its nodes in place.
    return std::make_shared<const Value>(std::move(*doc));
  });
}

// Common exit for failed loads: logs the message, copies it out if the caller wants it, and gives
// an empty optional of the type needed.
template <class T>
std::optional<T> failed(const std::string& message, std::string* error) {
  log(LogLevel::error, "layout: " + message);
  if (error) *error = message;
  return std::nullopt;
}

}  // namespace

bool preloadLayoutFile(const fs::path& file) {
  std::string why;
  // The reason is dropped here and nothing is logged by this function; a later load reports it if
  // the file still cannot be read.
  return readDocument(file, &why) != nullptr;
}

std::optional<std::vector<LayoutObject>> loadLayoutFile(const fs::path& file, const LayoutObject* owner, std::string* error) {
  std::string why;
  auto doc = readDocument(file, &why);
  if (!doc) return failed<std::vector<LayoutObject>>(why, error);
  // The loader borrows nodes from the document, which the local pointer above holds until the
  // function returns.
  Load load(file, owner);
  std::vector<LayoutObject> top;
  const Value* objects = member(*doc, "objects");
  // An empty list is valid and gives an empty result, not a failure.
  if (!objects || !objects->is_array()) {
    load.fail("no \"objects\" list");
  } else {
    for (const auto& node : *objects) {
      auto built = load.build(node);
      if (!built) break;
      top.push_back(*built);
    }
  }
  // The error is tested first, so a half-built file is never connected. When connectAll fails
  // instead, it has filled in the message by the time it is read here.
  if (!load.error().empty() || !load.connectAll()) return failed<std::vector<LayoutObject>>(load.error(), error);
  // Hooks come last so that they find outlets set and constraints applied.
  load.awakeAll();
  return top;
}

std::shared_ptr<ViewController> instantiateScene(const fs::path& bundleDir, const std::string& storyboard,
                                                 const std::string& identifier, std::string* error) {
  fs::path file = bundleDir / (storyboard + ".storyboard.json");
  std::string why;
  auto doc = readDocument(file, &why);
  // The empty optional becomes a null pointer, which is how this function reports failure.
  if (!doc) return failed<std::shared_ptr<ViewController>>(why, error).value_or(nullptr);
  const Value* scenes = member(*doc, "scenes");
  const Value* scene = scenes ? member(*scenes, identifier) : nullptr;
  Load load(file, nullptr);
  if (!scene) load.fail("no scene \"" + identifier + "\"");
  auto built = scene ? load.build(*scene) : std::nullopt;
  auto controller = built ? layoutObjectAs<ViewController>(*built) : nullptr;
  // Recording the error is enough, as the test below then ends the load.
  if (built && !controller) load.fail("scene \"" + identifier + "\" is no controller");
  if (!load.error().empty() || !load.connectAll()) {
    return failed<std::shared_ptr<ViewController>>(load.error(), error).value_or(nullptr);
  }
  load.awakeAll();
  return controller;
}

}  // namespace platform
