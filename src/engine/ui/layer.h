#pragma once
// The UI over the drawn scene: in each frame's present step, after the render system has drawn
// the scene, it paints the toolkit's widgets and the sandboxes' screens into the context.

#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/gl/context.h"
#include "engine/ui/painter.h"
#include "engine/ui/system.h"

namespace cd::engine {

class UiLayer final : public Subsystem {
 public:
  /// Joins the current runtime's frame after the systems already there; nullptr with error
  /// set when the UI drawing cannot start on the context.
  static std::unique_ptr<UiLayer> open(UiSystem& ui, GlContext& context, std::string& error);
  ~UiLayer() override;
  UiLayer(const UiLayer&) = delete;
  UiLayer& operator=(const UiLayer&) = delete;

  void present() override;

 private:
  UiLayer(UiSystem& ui, GlContext& context, std::unique_ptr<UiPainter> painter);
  UiSystem& ui_;
  GlContext& context_;
  std::unique_ptr<UiPainter> painter_;
};

}  // namespace cd::engine
