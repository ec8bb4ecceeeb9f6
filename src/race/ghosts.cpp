/*
 * Two behaviours share the path of a race. GhostRecorder adds a pose and score to its track at
 * each physics step and, once the state is GAME_OVER, encodes the track and offers it to the store
 * a single time. GhostRunner decodes a kept track in start(), builds a car for it and from then on
 * moves that car in place(). Both count race time themselves and only while the state is PLAYING,
 * one in physics steps and the other in frames, so the same time means the same point of the race.
 */
#include "race/ghosts.h"

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "race/game_manager.h"
#include "state/globals.h"

namespace cd {

namespace {

bool playing() { return GameManager::gameState == GameManager::GameState::PLAYING; }

// Gives an empty reference when the scene has no such object, so callers test get() before each
// use.
Ref<GameManager> raceManager() {
  const GameObject manager = GameObject::find("GameManager");
  return manager ? manager.getComponent<GameManager>() : Ref<GameManager>{};
}

/// Every renderer of the object and its children in a colour of its own, at `alpha`; the
/// materials made go to `made`.
void seeThrough(GameObject o, float alpha, std::vector<Material*>& made) {
  std::vector<MeshRenderer*> renderers;
  o.getComponents(renderers);
  for (MeshRenderer* r : renderers) {
    const Material* shared = r->sharedMaterial();
    // A renderer without a material starts from a default one. Working on a copy keeps the new
    // alpha out of whatever else uses the shared material.
    Material own = shared ? *shared : Material{};
    own.color.a = alpha;
    // Its own material: the player's car may share the one it was built with.
    if (r->sharedMaterials.empty()) r->sharedMaterials.resize(1);
    // Only slot 0 is replaced. The renderer's shared_ptr owns the material and `made` holds a bare
    // pointer to it, so the slot must keep this material for as long as the list is used.
    r->sharedMaterials[0] = std::make_shared<Material>(own);
    made.push_back(r->sharedMaterials[0].get());
  }
  for (int i = 0; i < o.childCount(); ++i) seeThrough(o.child(i), alpha, made);
}

}  // namespace

void GhostRecorder::start() {
  // A race's physics steps, continue and clocks included, with room to spare: none allocates.
  constexpr std::size_t longestRace = 200 * 50;
  track_.reserve(longestRace);
  // A step takes about 9 bytes encoded; with room for more, the offer at game over allocates nothing.
  constexpr std::size_t bytesPerStep = 16;
  // 10000 samples at 16 bytes make 160000 bytes, which encodeInto() later fills without growing
  // the vector.
  record_.track.reserve(longestRace * bytesPerStep);
  race_ = raceManager();
}

void GhostRecorder::fixedUpdate() {
  const GameManager* race = race_.get();
  // Outside play neither the clock nor the track moves, so a wait leaves no gap in the recorded
  // times.
  if (!race || !race->ourCar || !playing()) return;
  // The clock moves before the sample is taken: with a step of 0.02 s the first sample is at 0.02,
  // not 0. Each time must be later than the last, or the track drops the sample.
  raceTime_ += Time::fixedDeltaTime();
  track_.add({raceTime_, race->ourCar.position(), race->ourCar.rotation(), race->totalScore + race->lastScore});
}

void GhostRecorder::update() {
  const GameManager* race = race_.get();
  // GAME_OVER lasts for more than one frame, so offered_ keeps the race from being offered again.
  // A race without samples is not offered.
  if (offered_ || !race || GameManager::gameState != GameManager::GameState::GAME_OVER || track_.empty()) return;
  offered_ = true;
  record_.car = Globals::selectedCar;
  // Banked points only, whereas the samples also count the pending ones.
  record_.score = race->totalScore;
  record_.paint = Globals::carColor;
  track_.encodeInto(record_.track);
  ghostStore().offer(record_);
}

void GhostRecorder::describe(FieldWriter& out) const {
  out.integer("samples", static_cast<std::int64_t>(track_.samples().size()));
  out.number("raceTime", raceTime_);
}

// The words carry the sign: 120 gives "120 AHEAD OF GHOST" and -45 gives "45 BEHIND GHOST".
std::string GhostRunner::deltaText(std::int32_t delta) {
  if (delta > 0) return std::to_string(delta) + " AHEAD OF GHOST";
  if (delta < 0) return std::to_string(-delta) + " BEHIND GHOST";
  return "LEVEL WITH GHOST";
}

void GhostRunner::start() {
  race_ = raceManager();
  if (GameObject label = GameObject::find("Label_GhostDelta")) {
    label_ = label.getComponent<Label>().get();
    // Hidden first, so that every early return below leaves no label on the HUD.
    label.setActive(false);
  }
  if (!Globals::ghosts) return;
  const std::optional<GhostRecord> record = given ? given : ghostStore().best(Globals::selectedCar);
  if (!record) return;
  std::string error;
  auto track = GhostTrack::decode(record->track, error);
  // A track that decodes but holds no samples sets no error text, hence the reason written out
  // here.
  if (!track || track->empty()) {
    Log::warning("the ghost of car " + std::to_string(record->car) + " cannot be raced (" +
                 (track ? std::string("it has no path") : error) + "); the race runs without it");
    return;
  }
  track_ = std::move(*track);
  // Samples start after time 0, and at() holds the first one before that, so the ghost begins at
  // the first recorded pose.
  const GhostSample first = track_.at(0.0f);
  ghost_ = Templates::instantiate("ghosts/car" + std::to_string(record->car), first.position, first.rotation);
  if (!ghost_) return;
  ghost_.setName("Ghost");
  seeThrough(ghost_, opacity, materials_);
  // Painted after seeThrough(), when the body's renderer has the ghost's own material and no
  // longer one the player's car may share.
  if (GameObject body = ghost_.findChild("Chassis/Body")) {
    if (Ref<MeshRenderer> renderer = body.getComponent<MeshRenderer>()) {
      renderer->setSharedMaterialColor({record->paint.r, record->paint.g, record->paint.b, opacity});
    }
  }
  if (label_) label_->gameObject().setActive(true);
  place();
}

void GhostRunner::update() {
  if (!ghost_) return;
  // Only the clock waits for play. place() still runs, so the fade goes on following the camera.
  if (playing()) raceTime_ += Time::deltaTime();
  place();
}

void GhostRunner::place() {
  const GhostSample at = track_.at(raceTime_);
  ghost_.setPosition(at.position);
  ghost_.setRotation(at.rotation);
  // Looked up each frame: the camera switch hands the tag from one camera to the other.
  if (const GameObject view = GameObject::findWithTag(Camera::mainTag)) {
    const float near = (view.position() - at.position).magnitude();
    // At 6 m the factor is (6 - 3) / (9 - 3) = 0.5 and the alpha 0.175; at 3 m or nearer it is 0.
    const float alpha = opacity * math::clamp01((near - fadeNear) / (fadeFar - fadeNear));
    for (Material* m : materials_) m->color.a = alpha;
  }
  // Both sides count banked and pending points: 1200 + 300 against a ghost at 1350 gives 150.
  // Without a race manager the last delta stays.
  if (const GameManager* race = race_.get()) delta_ = race->totalScore + race->lastScore - at.score;
  if (label_) label_->text = deltaText(delta_);
}

void GhostRunner::describe(FieldWriter& out) const {
  out.object("ghost", ghost_);
  out.number("raceTime", raceTime_);
  out.integer("delta", delta_);
}

}  // namespace cd
