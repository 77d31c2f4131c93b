/*
 * Checks the small helpers that style labels and text fields. Each one is run on a fresh control
 * and the properties are read back, including some that a given form must leave alone. No window
 * or test environment is needed, as nothing is shown.
 */
#include <gtest/gtest.h>

#include "platform/render/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "sdk/ui/LabelHelpers.h"
#include "sdk/ui/TextFieldHelpers.h"

namespace keltar {
namespace label_and_field_helpers_test {

using platform::Color;
using platform::Font;
using platform::Label;

const Color kRed = Color::rgb(1, 0, 0);

TEST(LabelText, FormsSetTextColourAndFont) {
  Label sized;
  // Set beforehand to a colour other than the label's likely default, so that a helper resetting
  // it would be noticed.
  sized.setTextColor(kRed);
  labelText(sized, "账号", 14);
  EXPECT_EQ(sized.text(), "账号");
  EXPECT_EQ(sized.font(), Font::system(14));
  EXPECT_EQ(sized.textColor(), kRed);  // untouched

  Label coloured;
  coloured.setFont(Font::system(9));
  labelText(coloured, "密码", kRed);
  EXPECT_EQ(coloured.text(), "密码");
  EXPECT_EQ(coloured.textColor(), kRed);
  EXPECT_EQ(coloured.font(), Font::system(9));  // untouched

  Label both;
  labelText(both, "手机", kRed, 16);
  EXPECT_EQ(both.textColor(), kRed);
  EXPECT_EQ(both.font(), Font::system(16));

  Label named;
  labelText(named, "公告", kRed, 18, "PingFang-SC-Semibold");
  EXPECT_EQ(named.font(), Font::named("PingFang-SC-Semibold", 18));
  // The label has the Semibold font at this point, so the change to Medium shows that an empty
  // name selects a default font rather than keeping the current one.
  labelText(named, "公告", kRed, 18, "");
  EXPECT_EQ(named.font(), Font::named("PingFang-SC-Medium", 18));
}

TEST(LabelRadius, FormsSetCornersClippingAndBorder) {
  Label corner;
  labelRadiusPT(corner, 4);
  EXPECT_EQ(corner.layer()->state().cornerRadius, 4);
  // The corner radius alone does not cut off a layer's contents; clipping does, so the helper has
  // to set both.
  EXPECT_TRUE(corner.clipsToBounds());

  Label bordered;
  labelRadiusPT(bordered, 3, kRed, 2);
  EXPECT_EQ(bordered.layer()->state().cornerRadius, 3);
  EXPECT_TRUE(bordered.clipsToBounds());
  EXPECT_EQ(bordered.layer()->state().borderColor, kRed);
  EXPECT_EQ(bordered.layer()->state().borderWidth, 2);
}

TEST(TextFieldPlaceText, SetsAGreyPlaceholderAndAClearButtonWhileEditing) {
  platform::TextField field;
  textFieldPlaceText(field, "请输入手机号");
  EXPECT_EQ(field.placeholder(), "请输入手机号");
  // 150 / 255 is about 0.59, a mid grey.
  EXPECT_EQ(field.placeholderColor(), Color::white(150 / 255.0));
  EXPECT_EQ(field.clearButtonMode(), platform::TextFieldViewMode::whileEditing);
}

}  // namespace label_and_field_helpers_test
}  // namespace keltar
