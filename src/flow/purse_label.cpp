#include "flow/purse_label.h"

#include <string>

#include "state/globals.h"

namespace cd {

// Text only when the purse changes, so a steady menu frame builds none.
void PurseLabel::update() {
  Label* l = label.get();
  if (!l || shown_ == Globals::totalMoney) return;
  shown_ = Globals::totalMoney;
  l->text = "COINS: " + std::to_string(Globals::totalMoney);
}

}  // namespace cd
