/*
 * Turns the property names and JSON values of a layout node into calls on a view.
 * applyLayoutProperty() looks a name up in one table of Setter functions, built on first use; the
 * chosen setter checks the view's class and the value's JSON type before it calls the toolkit. The
 * templates on(), flag(), text(), colour(), number(), image() and font() build those setters, and
 * all of them rest on on(), which does the class check. A setter returns false for any mismatch,
 * and applyLayoutProperty() turns that into the error message.
 */
#include "platform/ui/LayoutProperties.h"

#include <functional>
#include <map>

#include "platform/ui/Button.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace platform {

namespace {

using Setter = std::function<bool(View&, const Value&, const std::filesystem::path&)>;

// Returns -1 for a character that is no hex digit, which layoutColor() uses to refuse the whole
// string.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only a value that is no object fails. A size of zero or less becomes 17, a non-empty name wins
// over any weight, and a weight other than "bold" or "medium" gives the plain system font. So
// {"size": 20, "weight": "bold"} becomes boldSystem(20).
std::optional<Font> layoutFont(const Value& v) {
  if (!v.is_object()) return std::nullopt;
  double size = doubleValue(member(v, "size"));
  if (size <= 0) size = 17;
  auto name = textValue(member(v, "name"));
  if (name && !name->empty()) return Font::named(*name, size);
  std::string weight = textValue(member(v, "weight")).value_or("regular");
  if (weight == "bold") return Font::boldSystem(size);
  Font font = Font::system(size);
  if (weight == "medium") font.weight = FontWeight::medium;
  return font;
}

std::optional<TextAlignment> layoutAlignment(const Value& v) {
  static const std::map<std::string, TextAlignment> names{{"left", TextAlignment::left}, {"center", TextAlignment::center},
                                                          {"right", TextAlignment::right}, {"natural", TextAlignment::natural}};
  // end() stands both for a value that is no string and for an unknown name, so one test below
  // covers the two.
  auto it = v.is_string() ? names.find(v.get<std::string>()) : names.end();
  return it == names.end() ? std::nullopt : std::optional(it->second);
}

// Wraps a function for class T as a Setter for any View. The dynamic_cast makes the class check at
// run time: a property of Label set on an ImageView returns false here and `set` does not run.
// Subclasses of T pass, so View properties fit every view.
template <class T>
Setter on(std::function<bool(T&, const Value&, const std::filesystem::path&)> set) {
  return [set](View& view, const Value& v, const std::filesystem::path& dir) {
    auto* t = dynamic_cast<T*>(&view);
    return t && set(*t, v, dir);
  };
}

// Takes JSON booleans only; 1 or "true" is refused rather than converted.
template <class T>
Setter flag(void (T::*setter)(bool)) {
  return on<T>([setter](T& t, const Value& v, const std::filesystem::path&) {
    if (!v.is_boolean()) return false;
    (t.*setter)(v.get<bool>());
    return true;
  });
}

template <class T>
Setter text(std::function<void(T&, const std::string&)> set) {
  return on<T>([set](T& t, const Value& v, const std::filesystem::path&) {
    if (!v.is_string()) return false;
    set(t, v.get<std::string>());
    return true;
  });
}

// The setter runs only once the colour has parsed, so a bad value leaves the view's old colour in
// place.
template <class T>
Setter colour(std::function<void(T&, const Color&)> set) {
  return on<T>([set](T& t, const Value& v, const std::filesystem::path&) {
    auto c = layoutColor(v);
    if (c) set(t, *c);
    return c.has_value();
  });
}

// Whole and fractional JSON numbers both pass and arrive as double; setters that need an int
// convert it themselves.
template <class T>
Setter number(std::function<void(T&, double)> set) {
  return on<T>([set](T& t, const Value& v, const std::filesystem::path&) {
    if (!v.is_number()) return false;
    set(t, v.get<double>());
    return true;
  });
}

// The string is a path relative to the bundle directory. An image that cannot be found counts as a
// failure, and the view keeps the image it had.
template <class T>
Setter image(std::function<void(T&, std::shared_ptr<Image>)> set) {
  return on<T>([set](T& t, const Value& v, const std::filesystem::path& dir) {
    if (!v.is_string()) return false;
    auto found = imageNamed((dir / v.get<std::string>()).string());
    if (found) set(t, found);
    return found != nullptr;
  });
}

// Passes on layoutFont()'s verdict: a value that is no object returns false without touching the
// view.
template <class T>
Setter font(void (T::*setter)(const Font&)) {
  return on<T>([setter](T& t, const Value& v, const std::filesystem::path&) {
    auto f = layoutFont(v);
    if (f) (t.*setter)(*f);
    return f.has_value();
  });
}

// Each letter adds one flag, so "LR" frees both side margins and "WH" lets width and height follow
// the parent; order and repeats do not matter. Letters are upper case only. The mask is set after
// the whole string has been read, so an unknown letter leaves the view's old mask unchanged.
Setter autoresizing() {
  return on<View>([](View& view, const Value& v, const std::filesystem::path&) {
    if (!v.is_string()) return false;
    AutoresizingMask mask = 0;
    for (char c : v.get<std::string>()) {
      switch (c) {
        case 'L': mask |= Autoresizing::flexibleLeftMargin; break;
        case 'W': mask |= Autoresizing::flexibleWidth; break;
        case 'R': mask |= Autoresizing::flexibleRightMargin; break;
        case 'T': mask |= Autoresizing::flexibleTopMargin; break;
        case 'H': mask |= Autoresizing::flexibleHeight; break;
        case 'B': mask |= Autoresizing::flexibleBottomMargin; break;
        default: return false;
      }
    }
    view.setAutoresizingMask(mask);
    return true;
  });
}

using Setters = std::map<std::string, Setter>;

// These are registered for View itself, so they apply to whatever class the node names.
void addViewSetters(Setters& t) {
  t["backgroundColor"] = colour<View>([](View& v, const Color& c) { v.setBackgroundColor(c); });
  t["alpha"] = number<View>([](View& v, double a) { v.setAlpha(a); });
  t["hidden"] = flag<View>(&View::setHidden);
  // The conversion to int drops any fraction: 2.9 becomes tag 2.
  t["tag"] = number<View>([](View& v, double n) { v.setTag(int(n)); });
  t["cornerRadius"] = number<View>([](View& v, double r) { v.layer()->mutableState().cornerRadius = r; });
  t["clipsToBounds"] = flag<View>(&View::setClipsToBounds);
  t["borderWidth"] = number<View>([](View& v, double w) { v.layer()->mutableState().borderWidth = w; });
  t["borderColor"] = colour<View>([](View& v, const Color& c) { v.layer()->mutableState().borderColor = c; });
  t["userInteractionEnabled"] = flag<View>(&View::setUserInteractionEnabled);
  t["opaque"] = flag<View>(&View::setOpaque);
  t["accessibilityIdentifier"] = text<View>([](View& v, const std::string& s) { v.setAccessibilityIdentifier(s); });
  t["autoresizing"] = autoresizing();
}

// The table holds one setter per name, so a property shared by unrelated classes needs a single
// setter that tries each class in turn. Adding a second entry under the same name would replace
// the first and take the property away from its classes.
void addTextSetters(Setters& t) {
  t["text"] = on<View>([](View& v, const Value& value, const std::filesystem::path&) {
    if (!value.is_string()) return false;
    if (auto* l = dynamic_cast<Label*>(&v)) l->setText(value.get<std::string>());
    else if (auto* f = dynamic_cast<TextField*>(&v)) f->setText(value.get<std::string>());
    else if (auto* t = dynamic_cast<TextView*>(&v)) t->setText(value.get<std::string>());
    else return false;
    return true;
  });
  t["textColor"] = on<View>([](View& v, const Value& value, const std::filesystem::path&) {
    auto c = layoutColor(value);
    if (!c) return false;
    if (auto* l = dynamic_cast<Label*>(&v)) l->setTextColor(*c);
    else if (auto* f = dynamic_cast<TextField*>(&v)) f->setTextColor(*c);
    else if (auto* t = dynamic_cast<TextView*>(&v)) t->setTextColor(*c);
    else return false;
    return true;
  });
  // A button has no font of its own here, so the font goes to its title label.
  t["font"] = on<View>([](View& v, const Value& value, const std::filesystem::path&) {
    auto f = layoutFont(value);
    if (!f) return false;
    if (auto* l = dynamic_cast<Label*>(&v)) l->setFont(*f);
    else if (auto* field = dynamic_cast<TextField*>(&v)) field->setFont(*f);
    else if (auto* b = dynamic_cast<Button*>(&v)) b->titleLabel()->setFont(*f);
    else if (auto* t = dynamic_cast<TextView*>(&v)) t->setFont(*f);
    else return false;
    return true;
  });
  // Labels and text fields take an alignment; for other views the property fails.
  t["textAlignment"] = on<View>([](View& v, const Value& value, const std::filesystem::path&) {
    auto a = layoutAlignment(value);
    if (!a) return false;
    if (auto* l = dynamic_cast<Label*>(&v)) l->setTextAlignment(*a);
    else if (auto* f = dynamic_cast<TextField*>(&v)) f->setTextAlignment(*a);
    else return false;
    return true;
  });
  t["numberOfLines"] = number<Label>([](Label& l, double n) { l.setNumberOfLines(int(n)); });
}

void addControlSetters(Setters& t) {
  t["title"] = text<Button>([](Button& b, const std::string& s) { b.setTitle(s); });
  // Shares setTitle() with "title" but passes the selected state, so the two titles are kept
  // apart.
  t["selectedTitle"] = text<Button>([](Button& b, const std::string& s) { b.setTitle(s, ControlStates::selected); });
  t["titleColor"] = colour<Button>([](Button& b, const Color& c) { b.setTitleColor(c); });
  t["selectedTitleColor"] = colour<Button>([](Button& b, const Color& c) { b.setTitleColor(c, ControlStates::selected); });
  // Buttons and image views share this name. The matching setter is built and run on the spot; a
  // view that is neither falls through to the ImageView setter, whose class check returns false.
  t["image"] = on<View>([](View& v, const Value& value, const std::filesystem::path& dir) {
    if (auto* b = dynamic_cast<Button*>(&v)) return image<Button>([](Button& x, auto i) { x.setImage(i); })(*b, value, dir);
    return image<ImageView>([](ImageView& x, auto i) { x.setImage(i); })(v, value, dir);
  });
  t["selectedImage"] = image<Button>([](Button& b, auto i) { b.setImage(i, ControlStates::selected); });
  t["backgroundImage"] = image<Button>([](Button& b, auto i) { b.setBackgroundImage(i); });
  t["enabled"] = flag<Control>(&Control::setEnabled);
  t["selected"] = flag<Control>(&Control::setSelected);
  t["placeholder"] = text<TextField>([](TextField& f, const std::string& s) { f.setPlaceholder(s); });
  t["secureTextEntry"] = flag<TextField>(&TextField::setSecureTextEntry);
  t["keyboardType"] = on<TextField>([](TextField& f, const Value& v, const std::filesystem::path&) {
    static const std::map<std::string, KeyboardType> names{
        {"default", KeyboardType::standard}, {"numberPad", KeyboardType::numberPad},
        {"phonePad", KeyboardType::phonePad}, {"asciiCapable", KeyboardType::asciiCapable},
        {"emailAddress", KeyboardType::emailAddress}, {"decimalPad", KeyboardType::decimalPad}};
    // Unlike "borderStyle", an unknown keyboard name fails.
    auto it = v.is_string() ? names.find(v.get<std::string>()) : names.end();
    if (it == names.end()) return false;
    f.setKeyboardType(it->second);
    return true;
  });
  // Any string other than "roundedRect" and "line" means no border; only a value that is no string
  // fails.
  t["borderStyle"] = text<TextField>([](TextField& f, const std::string& s) {
    f.setBorderStyle(s == "roundedRect" ? BorderStyle::roundedRect : s == "line" ? BorderStyle::line : BorderStyle::none);
  });
  t["contentSize"] = on<ScrollView>([](ScrollView& s, const Value& v, const std::filesystem::path&) {
    // Exactly two elements, width then height: [320, 960] makes a content area 320 wide and 960
    // high.
    if (!v.is_array() || v.size() != 2) return false;
    s.setContentSize({doubleValue(v[0]), doubleValue(v[1])});
    return true;
  });
  t["pagingEnabled"] = flag<ScrollView>(&ScrollView::setPagingEnabled);
  t["editable"] = flag<TextView>(&TextView::setEditable);
  t["rowHeight"] = number<TableView>([](TableView& table, double h) { table.setRowHeight(h); });
  t["bounces"] = flag<ScrollView>(&ScrollView::setBounces);
}

// Built once, on the first call, and constant from then on. The three functions write into the
// same map, so a name used in two of them would keep only the later setter.
const Setters& setters() {
  static const Setters table = [] {
    Setters t;
    addViewSetters(t);
    addTextSetters(t);
    addControlSetters(t);
    return t;
  }();
  return table;
}

}  // namespace

// An array needs all four components, alpha included, and they are passed on without a range
// check. The three names are compared before the length test, which would otherwise refuse them.
std::optional<Color> layoutColor(const Value& v) {
  if (v.is_array() && v.size() == 4) return Color::rgb(doubleValue(v[0]), doubleValue(v[1]), doubleValue(v[2]), doubleValue(v[3]));
  if (!v.is_string()) return std::nullopt;
  std::string s = v.get<std::string>();
  if (s == "clear") return Color::clear();
  if (s == "white") return Color::white(1);
  if (s == "black") return Color::black();
  // With '#', six digits make 7 characters and eight make 9. The check also bounds the loop below:
  // k reaches at most 3, the last index of `parts`.
  if (s.size() != 7 && s.size() != 9) return std::nullopt;
  if (s[0] != '#') return std::nullopt;
  // Alpha starts at 1, so the six-digit form is opaque. For "#ff8000" the pairs at 1, 3 and 5 give
  // 255, 128 and 0, hence 1.0, about 0.502 and 0.
  double parts[4] = {0, 0, 0, 1};
  for (std::size_t i = 1, k = 0; i + 1 < s.size(); i += 2, ++k) {
    int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[k] = (hi * 16 + lo) / 255.0;
  }
  return Color::rgb(parts[0], parts[1], parts[2], parts[3]);
}

bool applyLayoutProperty(View& view, const std::string& name, const Value& value, const std::filesystem::path& bundleDir,
                         std::string* error) {
  // A name absent from the table and a setter that returned false lead to different messages, so a
  // misspelt name can be told from a wrong class or value.
  auto it = setters().find(name);
  if (it != setters().end() && it->second(view, value, bundleDir)) return true;
  if (error) {
    *error = it == setters().end() ? "unknown property \"" + name + "\""
                                   : "property \"" + name + "\" does not fit this view or the value " +
                                         value.dump(-1, ' ', false, Value::error_handler_t::replace);
  }
  return false;
}

}  // namespace platform
