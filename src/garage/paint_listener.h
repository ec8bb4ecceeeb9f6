#pragma once
// What the garage's paint picker tells of every change of its colour.

#include "platform/behaviour.h"

namespace cd {

/// The behaviour on the garage's "GarageController" object: the garage controller, which
/// paints the shown car with the picker's colour.
class PaintListener : public Behaviour {
 public:
  virtual void OnMultiColorChange() = 0;
};

}  // namespace cd
