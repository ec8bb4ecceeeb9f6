#include "garage/my_color_picker.h"
#include "scenes/colour_field.h"
#include "scenes/garage/garage_parts.h"
#include "scenes/ui_builder.h"

namespace cd::scenes::garage {

namespace {

constexpr Vector2 arrowSize{120.0f, 96.0f};
// Below the band in which swipes turn the camera, so painting does not also turn it.
constexpr Vector2 pickerCentre{0.0f, -300.0f};
constexpr Vector2 pickerMargin{20.0f, 20.0f};

/// "ColorPicker_Panel" holding the picker, whose own widget shows the colour field and
/// whose child "ColorPicker_Thumb" marks the paint: the thumb's local position is measured
/// from the field's centre.
void buildPicker() {
  const Vector2 field{static_cast<float>(colourFieldWidth), static_cast<float>(colourFieldHeight)};
  GameObject panelObject = panel("ColorPicker_Panel", {}, pickerCentre, field + pickerMargin, true);
  GameObject pickerObject = place("ColorPicker", panelObject, {0.0f, 0.0f});
  TexturedWidget& spectrum = pickerObject.addComponent<TexturedWidget>();
  spectrum.size = field;
  spectrum.texture = makeColourField();
  GameObject thumbObject = place("ColorPicker_Thumb", pickerObject, {0.0f, 0.0f});
  Sprite& thumb = thumbObject.addComponent<Sprite>();
  thumb.size = {20.0f, 20.0f};
  thumb.image = "picker_thumb";
  thumb.raycastTarget = false;  // a press on the thumb is a press on the field under it
  MyColorPicker& picker = pickerObject.addComponent<MyColorPicker>();
  picker.colorSpectrum = spectrum;
  picker.thumb = thumb;
}

}  // namespace

GarageInterface buildInterface(const LateController& controller) {
  GarageInterface ui;
  ui.totalMoney = label("Label_Total_Money", {}, {-540.0f, 340.0f}, "0", 36.0f);
  label("Label_Car_Money", {}, {0.0f, 330.0f}, "0", 36.0f);
  // The two numbers alone do not say which is the purse and which the car's price.
  label("Label_Total_Money_Caption", {}, {-540.0f, 308.0f}, "COINS", 18.0f);
  label("Label_Car_Money_Caption", {}, {0.0f, 298.0f}, "PRICE", 18.0f);

  // The buy control sits on the lock, so it is offered only while the car is locked.
  GameObject lock = place("Car_Lock", {}, {0.0f, 220.0f});
  Sprite& lockSprite = lock.addComponent<Sprite>();
  lockSprite.size = {96.0f, 96.0f};
  lockSprite.image = "lock";
  button("Button_BuyCar", lock, {0.0f, -100.0f}, "BUY", controller(&GarageController::buyCar));

  button("Button_Prev", {}, {-600.0f, 0.0f}, "<", controller(&GarageController::prevPressed), arrowSize);
  button("Button_Next", {}, {600.0f, 0.0f}, ">", controller(&GarageController::nextPressed), arrowSize);
  button("Button_Menu", {}, {-540.0f, 270.0f}, "MENU", controller(&GarageController::menuPressed));
  button("Button_Shop", {}, {540.0f, 340.0f}, "SHOP", controller(&GarageController::shopPressed));
  Button& free = button("Button_Free", {}, {540.0f, 270.0f}, "FREE COINS", controller(&GarageController::freePressed));
  ui.freeButton = free.gameObject();
  ui.rateMe = button("Button_RateMe", {}, {540.0f, 200.0f}, "RATE US", controller(&GarageController::RateMePressed));
  button("Button_Play", {}, {540.0f, -320.0f}, "PLAY", controller(&GarageController::playPressed), {260.0f, 80.0f});

  label("Label_FrontSuspension", {}, {-480.0f, -250.0f}, "FRONT SUSPENSION", 22.0f);
  const auto front = controller(&GarageController::OnFrontSliderChanged);
  ui.frontSuspension = slider("Slider_FrontSuspension", {}, {-480.0f, -285.0f}, 0.0f, [front](float) { front(); });
  label("Label_RearSuspension", {}, {-480.0f, -320.0f}, "REAR SUSPENSION", 22.0f);
  const auto rear = controller(&GarageController::OnRearSliderChanged);
  ui.rearSuspension = slider("Slider_RearSuspension", {}, {-480.0f, -355.0f}, 0.0f, [rear](float) { rear(); });

  buildPicker();
  return ui;
}

}  // namespace cd::scenes::garage
