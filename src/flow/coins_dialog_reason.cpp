/*
 * Keeps the dialog's label and rating button in step with the menu. show() runs on enable and on
 * update, and has reasonFor() word the label when the menu's flags or the purse have changed.
 */
#include "flow/coins_dialog_reason.h"

#include "state/globals.h"

namespace cd {

std::string CoinsDialogReason::reasonFor(bool fromShop, bool fromLevel, const std::string& cityName,
                                         std::int32_t cityPrice, std::int32_t purse) {
  const std::string have = "YOU HAVE " + std::to_string(purse) + " COINS";
  if (fromShop) return "NOT ENOUGH COINS FOR THAT. " + have;
  if (fromLevel && purse >= cityPrice) return cityName + " IS NOT OPEN YET. " + have;
  if (fromLevel) return cityName + " COSTS " + std::to_string(cityPrice) + " COINS. " + have;
  return have;
}

// Text only when what it says changes, so a steady menu frame builds none.
void CoinsDialogReason::show() {
  const MenuManager* m = menu.get();
  Label* l = label.get();
  if (!m || !l) return;
  if (Button* rate = rateButton.get()) {
    const Button* own = m->rateMeButton.get();
    // Set ahead of the early return below, so it follows the menu even while the text stays the
    // same.
    rate->enabled = own && own->enabled;
  }
  const Shown now{m->openedBuyCoinsFromNoCoins, m->openedBuyCoinsFromNoCoinsToLevel, Globals::totalMoney};
  // shown_ starts with a purse of -1, so the first call writes the text even for an empty purse.
  if (now == shown_) return;
  shown_ = now;
  l->text = reasonFor(now.fromShop, now.fromLevel, cityName, cityPrice, now.purse);
}

}  // namespace cd
