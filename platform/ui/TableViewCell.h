#pragma once
// A row of a table view. Subviews go into its content view; the text label is made on first use.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

enum class CellSelectionStyle { none, standard };

class TableViewCell : public View {
 public:
  explicit TableViewCell(const Rect& frame = {});

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
  std::shared_ptr<View> contentView();
  std::shared_ptr<Label> textLabel();
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false);
  CellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(CellSelectionStyle style) { selectionStyle_ = style; }
  // Called before the table hands the cell out again.
  virtual void prepareForReuse() {}

  void layoutSubviews() override;

 private:
  std::string reuseIdentifier_;
  std::shared_ptr<View> content_;
  std::shared_ptr<Label> textLabel_;
  bool selected_ = false;
  CellSelectionStyle selectionStyle_ = CellSelectionStyle::standard;
};

}  // namespace platform
