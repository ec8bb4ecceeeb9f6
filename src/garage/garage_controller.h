#pragma once
// The garage's controller: one of six cars shown at a time, its price, lock and paint, buying
// with coins, the suspension sliders, the garage's dialogs and rate-me reward, and the way
// to the race or back to the menu.

#include <cstdint>
#include <vector>

#include "garage/paint_listener.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace cd {

class CameraPathController;
class CarProperty;

/// Lives on the scene object "GarageController". Its start needs every CarProperty and the
/// paint picker started first: the scene creates them before it.
class GarageController : public PaintListener {
 public:
  static constexpr std::int32_t rateMeReward = 2500;  ///< coins, once per install

  Ref<CameraPathController> cameraPathController;
  // Set by the scene.
  GameObject freeDialog;
  GameObject shopDialog;
  GameObject congratsRewardDialog;
  GameObject congratsRewardDialog2500;
  GameObject frontRight;
  GameObject frontLeft;
  GameObject rearRight;
  GameObject rearLeft;
  /// Entry i is car i.
  std::vector<Ref<CarProperty>> carProperties;
  // Found at creation.
  GameObject carLock;
  Ref<Label> carMoneyLabel;
  // Set by the scene.
  Ref<Slider> frontSuspensionSlider;
  Ref<Slider> rearSuspensionSlider;
  // Found at creation.
  Ref<Label> totalMoney;
  Ref<Button> playButton;
  GameObject multiColorThumb;
  GameObject multiColorPanel;

  GameObject activeDialog;
  Ref<Button> rateMeButton;  ///< set by the scene
  std::int32_t curCarNo = 0;

  void awake() override;
  void start() override;
  void update() override;
  void describe(FieldWriter& out) const override;

  void nextPressed();
  void prevPressed();
  void playPressed();
  void menuPressed();
  void buyCar();
  void updateGUI();
  void OnFrontSliderChanged();
  void OnRearSliderChanged();
  /// Paints the shown car in the picker's colour, which the race will paint its car with.
  void OnMultiColorChange() override;
  void freePressed();
  void closeFreePressed();
  void shopPressed();
  void closeShopPressed();
  void closeCongratsPressed();
  void closeCongrats2500Pressed();
  void videoFinished();
  void RateMePressed();

  void openDialog(GameObject dialog);
  void closeDialog(GameObject dialog);

 private:
  CarProperty* current() const;
  /// Shows car `number` in place of the current one and repaints it from its stored position.
  void show(std::int32_t number);
  Routine waitAndOpenCongrats();
};

}  // namespace cd
