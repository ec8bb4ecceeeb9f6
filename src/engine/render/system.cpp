#include "engine/render/system.h"

#include <optional>

#include "engine/core/world.h"
#include "engine/render/access.h"
#include "engine/render/draw_timing.h"
#include "engine/render/quality.h"
#include "engine/render/visibility.h"

namespace cd::engine {

namespace {
RenderSystem* currentRender = nullptr;

/// Pass numbers never repeat within the process, so a renderer's record of an earlier
/// system's pass cannot pass for one of this system's.
std::uint64_t nextPass() {
  static std::uint64_t counter = 0;
  return ++counter;
}
}  // namespace

RenderSystem::RenderSystem() {
  currentRender = this;
  if (auto* runtime = Runtime::current()) {
    runtime->addSubsystem(this);
    renderers_.serve(runtime->world());
    cameras_.serve(runtime->world());
    lights_.serve(runtime->world());
    skidMarks_.serve(runtime->world());
    particles_.serve(runtime->world());
  }
}

RenderSystem::~RenderSystem() {
  if (auto* runtime = Runtime::current()) runtime->removeSubsystem(this);
  if (currentRender == this) currentRender = nullptr;
}

RenderSystem* RenderSystem::current() { return currentRender; }

void RenderSystem::setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }

Ref<Camera> RenderSystem::mainCamera() {
  Camera* found = nullptr;
  cameras_.forEach([&found](Camera& camera) {
    if (!found && camera.enabled && camera.gameObject().tag() == Camera::mainTag) found = &camera;
  });
  return found;
}

void RenderSystem::present() {
  // The last frame's drawing, not its wall time: a window's wait for vsync says nothing of what
  // a level costs, and an offscreen run's clock is fixed.
  noteFrameTime(DrawScope::takeDrawnSeconds());
  const std::uint64_t previous = lastPass_;
  const std::uint64_t pass = nextPass();
  lastPass_ = pass;
  std::optional<Frustum> frustum;
  const Camera* camera = mainCamera().get();
  if (camera) frustum.emplace(Frustum::of(*camera));
  const World* world = Runtime::current() ? &Runtime::current()->world() : nullptr;
  renderers_.forEach([&](MeshRenderer& renderer) {
    // One that missed the last pass was on an inactive object then: it starts invisible.
    const bool was = RenderAccess::lastPass(renderer) == previous && RenderAccess::visible(renderer);
    const bool is =
        frustum && renderer.enabled && renderer.mesh && renderer.mesh->triangleCount() > 0 && world &&
        frustum->intersects(RenderAccess::bounds(renderer, world->worldPoseStamp(renderer.gameObject().id())));
    RenderAccess::lastPass(renderer) = pass;
    RenderAccess::visible(renderer) = is;
    if (is != was) tellBehaviours(renderer, is);
  });
  // The camera visibility was tested from; objects go only at the end of the frame.
  RenderScene scene{renderers_, lights_, skidMarks_, camera, particles_};
  const DrawScope drawing;
  renderer_->render(scene);
}

void RenderSystem::tellBehaviours(MeshRenderer& renderer, bool visible) {
  const GameObject object = renderer.gameObject();
  // Components are never taken off an object before it goes, so indices hold; ones a
  // handler adds wait for the next change.
  const std::size_t count = detail::componentsOf(object.id()).size();
  for (std::size_t i = 0; i < count && object.activeInHierarchy(); ++i) {
    auto* behaviour = dynamic_cast<Behaviour*>(detail::componentsOf(object.id())[i].get());
    if (!behaviour) continue;
    if (visible) {
      behaviour->onBecameVisible();
    } else {
      behaviour->onBecameInvisible();
    }
  }
}

}  // namespace cd::engine
