// Masking, styled texts, text height, money and copying with a notice.
#include <cmath>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/render/TextLayout.h"
#include "sdk/core/Decimal.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/core/UiPresenter.h"

namespace keltar {

namespace {

// In seconds, counted from the write to the pasteboard.
constexpr platform::Seconds kCopyNoticeDelay = 0.1;
constexpr double kDefaultFontSize = 13;

StyledText unstyled(std::string_view text) { return StyledText{std::string(text), {}}; }

}  // namespace

// Masks by value, not by position: the four units at positions 3 to 6 become a search key, and
// each match from the start of the text on is replaced. "13812345678" has the key "1234" and gives
// "138****5678"; "1111111" already matches at position 0 and gives "****111".
std::string doPhoneNumberOmit(std::string_view text) {
  const std::u16string units = platform::toUtf16(text);
  if (units.size() < 7) return std::string(text);
  const std::u16string middle = units.substr(3, 4);
  std::u16string masked;
  std::size_t at = 0;
  for (std::size_t found = units.find(middle); found != std::u16string::npos; found = units.find(middle, at)) {
    masked.append(units, at, found - at).append(u"****");
    // The key is four units long, so each round moves forward and the loop ends.
    at = found + middle.size();
  }
  masked.append(units, at);
  // A cut through a surrogate pair leaves half a character behind: keep the text as it was.
  return platform::toUtf8(masked).value_or(std::string(text));
}

StyledText getPriceAttribute(std::string_view text, std::string_view part, const StyledText::Font& font) {
  const std::u16string units = platform::toUtf16(text);
  const std::u16string partUnits = platform::toUtf16(part);
  // An empty part would be found at position 0 and add a run of length 0, so it counts as not
  // found.
  const std::size_t found = partUnits.empty() ? std::u16string::npos : units.find(partUnits);
  StyledText styled = unstyled(text);
  if (found != std::u16string::npos) styled.runs.push_back({found, partUnits.size(), font});
  return styled;
}

StyledText onModifyStr(std::string_view text, std::string_view part, const StyledText::Color& color) {
  StyledText styled = unstyled(text);
  const std::u16string units = platform::toUtf16(text);
  const std::u16string partUnits = platform::toUtf16(part);
  // An empty part would match at the same place forever, because the search below advances by the
  // part's length.
  if (units.empty() || partUnits.empty()) return styled;
  for (std::size_t found = units.find(partUnits); found != std::u16string::npos;
       found = units.find(partUnits, found + partUnits.size())) {
    // "aaaa" with the part "aa" gives runs at 0 and 2, not at 1, which keeps the runs in order and
    // free of overlaps.
    styled.runs.push_back({found, partUnits.size(), color});
  }
  return styled;
}

double getHeightWithText(std::optional<std::string_view> text, double width, double fontSize) {
  if (!text || text->empty()) return 0;
  const double size = std::isfinite(fontSize) && fontSize > 0 ? fontSize : kDefaultFontSize;
  return platform::boundingTextHeight(std::string(*text), std::isfinite(width) && width > 0 ? width : 0, size);
}

std::optional<std::string> calculateMoney(std::string_view a, std::string_view b, std::string_view way) {
  const auto left = Decimal::parse(a);
  const auto right = Decimal::parse(b);
  if (!left || !right) return std::nullopt;
  // Rounding goes down, not toward zero: "1" minus "1.235" is -0.235 and gives "-0.24".
  if (way == "-") return (*left - *right).roundedDown(2).text();
  if (way == "*") return (*left * *right).roundedDown(2).text();
  return std::nullopt;
}

void doCopyToPasteMySelfWithMsg(std::string_view text, std::optional<std::string_view> msg) {
  if (text.empty()) return;
  UiPresenter::current()->setPasteboardString(std::string(text));
  std::string notice = msg && !msg->empty() ? std::string(*msg) : std::string("信息已复制");
  platform::RunLoop::main().postAfter(kCopyNoticeDelay,
                                      [notice = std::move(notice)] { UiPresenter::current()->showSystemToast(notice); });
}

}  // namespace keltar
