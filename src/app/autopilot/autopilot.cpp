#include "app/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include "app/autopilot/driving_aids.h"
#include "platform/input.h"
#include "platform/time.h"
#include "race/game_manager.h"
#include "race/pickups.h"
#include "state/globals.h"

namespace cd::app {

namespace {
// In the open a look every second step is enough: at 50 steps a second it still meets a wall
// 40 m off some 25 times before a car at 40 m/s reaches it. A wall this near gets a look
// every step.
constexpr int stepsPerLook = 2;
constexpr float nearWall = 10.0f;  // m

constexpr float keepRight = 3.5f;      // m right of the centre line on a street
constexpr float approach = 25.0f;      // m of a pickup's street the car drives before it
constexpr float linedUp = 0.95f;       // cosine: a way this near the street's own is lined up with it
constexpr float passedReach = 8.0f;    // m: a pickup behind the car and this near was driven past
constexpr float leftFor = 20.0f;       // s a pickup driven past is left out of the plans
constexpr float onTheWay = 3.0f;       // m from a stretch's line: a pickup there is driven over
constexpr float tourReach = 160.0f;    // m of route a pickup is worth leaving open ground for
constexpr float tourFromOpen = 60.0f;  // m from open ground a pickup may lie to be worth it
constexpr float nearOpen = 1.0f;       // m of route each metre from open ground costs a pickup on the tour
constexpr float tourSeconds = 25.0f;   // s of the race spent on the pickups near the open, at most
constexpr int tourPickups = 9;         // pickups that end the tour: three runs of coins
constexpr float openReplan = 1.0f;     // s between looks for a pickup worth leaving the open for
constexpr float streetReplan = 4.0f;   // s between plans on the way, for what changed meanwhile
constexpr float lastSlideEnds = GameManager::bankDelay + 0.8f;  // s left: the wheels grip again before it
constexpr float standingSpeed = 3.0f;                           // m/s under which the car turns round where it is
constexpr float turnedRound = 45.0f;                            // degrees off the way on: a car turning round is round
constexpr float jumped = 6.0f;                                  // m moved in a frame: the car was put somewhere else

/// Whether `p` lies on the stretch from `a` to `b`, within `reach` of its line.
bool onStretch(Vector2 p, Vector2 a, Vector2 b, float reach) {
  const Vector2 ab = b - a;
  const float length = ab.magnitude();
  if (length < 1.0e-3f) return false;
  const Vector2 d = ab * (1.0f / length);
  const float along = Vector2::dot(p - a, d);
  const Vector2 foot = a + d * along;
  return along >= 0.0f && along <= length && (p - foot).magnitude() < reach;
}
}  // namespace

Autopilot::Autopilot(engine::Runtime& runtime, engine::InputState& input, AutopilotDrive drive)
    : runtime_(runtime), input_(input), drive_(drive) {
  runtime_.addSubsystem(this);
}

Autopilot::~Autopilot() { runtime_.removeSubsystem(this); }

void Autopilot::beginFrame() {
  VehicleController* car = finder_.find();
  if (!car) {
    letGo();
    return;
  }
  driving_ = true;
  // Paused, the planner's clock stands still with the game's.
  const float dt = Time::deltaTime();
  const CarState state = senseCar(*car);
  const Clearance& around = clearance(*car);
  std::optional<DrivingInput> toured;
  // The plaza drive is the one the autopilot always had: it neither watches nor states the race.
  if (const GameManager* race = drive_ == AutopilotDrive::City ? watchRace(*car, state, dt) : nullptr) {
    pickupTaken_ = watchPickups();
    toured = tour(*race, state, around, dt);
  }
  lastPosition_ = state.position;
  const DrivingInput in = toured ? *toured : planner_.decide(state, around, dt);
  input_.setAxis("Vertical", in.vertical);
  input_.setAxis("Horizontal", in.horizontal);
  if (in.handbrake != handbrake_) {
    if (in.handbrake) {
      input_.keyDown(Key::Space);
    } else {
      input_.keyUp(Key::Space);
    }
    handbrake_ = in.handbrake;
  }
}

void Autopilot::fixedStep(float) { ++stepsSinceSensed_; }

void Autopilot::endFrame() {
  // At the end of the frame that ended the race, so that a run stopped at game over still has it.
  if (stated_ || !race_.alive() || GameManager::gameState != GameManager::GameState::GAME_OVER) return;
  stated_ = true;
  if (runtime_.streaming()) runtime_.emit({{"event", "autopilot"},
                 {"distance", tally_.distance},
                 {"slideSeconds", tally_.slideSeconds},
                 {"wallContacts", tally_.wallContacts},
                 {"comboLosses", tally_.comboLosses},
                 {"pointsLost", tally_.pointsLost},
                 {"pickups", tally_.pickups},
                 {"clocks", tally_.clocks},
                 {"cornersSlid", tally_.cornersSlid}});
}

const Clearance& Autopilot::clearance(VehicleController& car) {
  const GameObject o = car.gameObject();
  const Rigidbody* body = car.rigidbody().get();
  const Vector3 velocity = body ? body->velocity() : Vector3::zero();
  // A move with no physics step since the last look was made by hand, and is looked at at once.
  const bool movedByHand = stepsSinceSensed_ == 0 && (o.position() != sensedPosition_ ||
                                                      o.rotation() != sensedRotation_ || velocity != sensedVelocity_);
  const bool nearAWall = std::min(clearance_.nearest(-90.0f, 90.0f), clearance_.behind) < nearWall;
  const bool due = stepsSinceSensed_ >= stepsPerLook || (stepsSinceSensed_ > 0 && nearAWall);
  if (sensed_.get() != &car || due || movedByHand) {
    clearance_ = senseClearance(car);
    sensed_ = car;
    stepsSinceSensed_ = 0;
    sensedPosition_ = o.position();
    sensedRotation_ = o.rotation();
    sensedVelocity_ = velocity;
  }
  return clearance_;
}

const GameManager* Autopilot::watchRace(VehicleController& car, const CarState& state, float dt) {
  if (touring_.get() != &car) {
    touring_ = car;
    GameObject manager = GameObject::find("GameManager");
    const Ref<GameManager> race = manager ? manager.getComponent<GameManager>() : Ref<GameManager>{};
    if (race != race_) {
      // Another race: nothing of the last one holds.
      race_ = race;
      pickups_.clear();
      spots_.clear();
      missedAt_.clear();
      tally_ = {};
      stated_ = false;
      raceClock_ = 0.0f;
      routes_.unblockAll();
      routes_.preferNearOpen(nearOpen);
    }
    const CarHandling handling = CarHandling::of(Globals::selectedCar, car.tuning);
    driver_ = StreetDriver(handling);
    openPlanner_ = DriftPlanner(handling.open);
    openPlanner_.keepNear(routes_.graph().crossing(routes_.graph().openMiddle()).at);
    if (race_.alive()) contacts_ = car.gameObject().addComponent<WallContacts>();
    route_ = {};
    inOpen_ = false;
    lastPosition_ = state.position;
  }
  const GameManager* race = race_.get();
  if (!race) return nullptr;
  if (GameManager::gameState == GameManager::GameState::PLAYING) {
    const float moved = (state.position - lastPosition_).magnitude();
    if (moved < jumped) tally_.distance += moved;
    if (sliding(state)) tally_.slideSeconds += dt;
    if (const WallContacts* c = contacts_.get()) tally_.wallContacts = c->count;
    tally_.cornersSlid = driver_.cornersSlid();
    raceClock_ += dt;
    const PendingChange change = tally_.pending.observe(race->lastScore, race->totalScore, raceClock_);
    if (change.kind == PendingChange::Kind::Lost) {
      ++tally_.comboLosses;
      tally_.pointsLost += change.points;
    }
  }
  return race;
}

std::optional<DrivingInput> Autopilot::tour(const GameManager& race, const CarState& state, const Clearance& around,
                                            float dt) {
  if (GameManager::gameState != GameManager::GameState::PLAYING) return DrivingInput{};
  routes_.tick(dt);
  sincePlan_ += dt;
  const bool moved = (state.position - lastPosition_).magnitude() > jumped;
  if (moved) {
    // Put somewhere else: the street drive settles the car before anything is planned anew.
    inOpen_ = false;
    driver_.restart();
    openPlanner_.restart();
  }
  const bool shortOfTime = race.timeLeft < RoutePlanner::clocksFirstBelow;
  // On the way home the open drive takes over as soon as the car is well inside the open.
  const bool homeward = inOpen_ || route_.goal == Route::Goal::OpenGround;
  const bool due = sincePlan_ >= (homeward ? openReplan : streetReplan);
  if (driver_.gotStuck()) {
    const StreetGraph::Place here = routes_.graph().locate(state.position, StreetGraph::openMargin, state.travel);
    if (here.street >= 0 && !routes_.graph().onOpenGround(state.position)) routes_.block(here.street);
  }
  // A pickup driven past is not chased round and round: it is left for a while.
  bool missed = false;
  if (route_.goal == Route::Goal::Pickup && route_.pickup >= 0) {
    PickupSpot& aim = spots_[static_cast<std::size_t>(route_.pickup)];
    const Vector2 to = aim.at - state.position;
    if (!aim.taken && to.magnitude() < passedReach && Vector2::dot(to, state.travel) < 0.0f) {
      aim.missed = true;
      missedAt_[static_cast<std::size_t>(route_.pickup)] = raceClock_;
      missed = true;
    }
  }
  for (std::size_t i = 0; i < spots_.size(); ++i) {
    if (spots_[i].missed && raceClock_ - missedAt_[i] > leftFor) spots_[i].missed = false;
  }
  const bool inSlide = driver_.mode() == StreetDriver::Mode::Kick || driver_.mode() == StreetDriver::Mode::Hold;
  // Stopped after being put somewhere else, the car turns round where it stands if it must.
  const bool settled = settling_ && driver_.mode() != StreetDriver::Mode::Settle;
  settling_ = driver_.mode() == StreetDriver::Mode::Settle;
  if (route_.goal == Route::Goal::None || pickupTaken_ || missed || moved || settled || driver_.finished() ||
      driver_.gotStuck() || shortOfTime != clocksFirst_ || (due && !inSlide)) {
    clocksFirst_ = shortOfTime;
    plan(state, race);
  }
  const DrivingInput in = inOpen_ ? openPlanner_.decide(state, around, dt) : driver_.decide(state, around, dt);
  // Points still pending when the clock runs out are never banked: the last slide ends in time.
  if (race.timeLeft < lastSlideEnds) return DrivingInput{.vertical = 0.3f, .horizontal = alongTravel(state)};
  return in;
}

bool Autopilot::watchPickups() {
  if (pickups_.empty()) {
    // Made in the race manager's start: looked for until they are there.
    for (GameObject o : GameObject::findGameObjectsWithTag("pickup")) {
      pickups_.push_back(o);
      spots_.push_back({{o.position().x, o.position().z}, o.getComponent<ClockController>().alive(), false});
      missedAt_.push_back(0.0f);
    }
    return !pickups_.empty();
  }
  bool taken = false;
  for (std::size_t i = 0; i < pickups_.size(); ++i) {
    if (spots_[i].taken || pickups_[i].alive()) continue;
    spots_[i].taken = true;
    taken = true;
    ++tally_.pickups;
    if (spots_[i].clock) ++tally_.clocks;
  }
  return taken;
}

void Autopilot::plan(const CarState& state, const GameManager& race) {
  sincePlan_ = 0.0f;
  // A car turning round from rest goes on doing so, rather than the long way after all.
  turningBack_ = turningBack_ && !inOpen_ && std::fabs(driver_.wayBearing()) > turnedRound;
  const bool standing = state.speed < standingSpeed || turningBack_;
  const Situation now{state.position, state.travel, race.timeLeft, standing};
  // Past the tour only the clocks, when short, are worth leaving the open for.
  const bool touring = raceClock_ < tourSeconds && tally_.pickups < tourPickups;
  route_ = routes_.plan(now, spots_, touring ? tourReach : 0.0f, tourFromOpen);
  const StreetGraph& g = routes_.graph();
  const bool open = g.onOpenGround(state.position);
  // On open ground, and nothing worth leaving it for: round and round, from well inside it, and
  // on while a slide swings toward its edges. A slide of the open drive under way ends before
  // the car sets off.
  const bool home = route_.goal == Route::Goal::OpenGround && route_.count == 0;
  if (home && (inOpen_ ? open : g.amidOpenGround(state.position, RoutePlanner::amidOpen))) {
    inOpen_ = true;
    return;
  }
  if (inOpen_ && openPlanner_.mode() != DriftPlanner::Mode::Cruise) return;
  inOpen_ = false;
  StreetPath path;
  // From the car's street's centre line: the lanes are kept from it. On open ground straight
  // from where the car is, unless the pickup is on the street it drives along.
  const StreetGraph::Place here = g.locate(state.position, 16.0f, state.travel);
  const bool pickupAhead =
      route_.goal == Route::Goal::Pickup && route_.count == 0 && g.locate(route_.end, onTheWay).street == here.street;
  if (here.street < 0 || (open && !pickupAhead)) {
    path.add(state.position, 0.0f);
  } else {
    StreetGraph::Place foot = here;
    foot.off = 0.0f;
    path.add(g.point(foot), keepRight);
  }
  for (std::size_t i = 0; i < route_.count; ++i) path.add(g.crossing(route_.crossings[i]).at, keepRight, true);
  // A pickup is come to along its street, which lines the car up with the run it stands in.
  if (route_.goal == Route::Goal::Pickup) {
    if (const StreetGraph::Place at = g.locate(route_.end, onTheWay); at.street >= 0) {
      const Vector2 from = path.points[path.count - 1];
      const Vector2 along = g.direction(at.street);
      const Vector2 way = route_.end - from;
      const float lined = Vector2::dot(way.normalized(), along);
      const Vector2 lineUp = route_.end - along * (lined >= 0.0f ? approach : -approach);
      if (std::fabs(lined) < linedUp && way.magnitude() > approach) {
        path.add(lineUp, 0.0f);
      } else if (path.count >= 2 && way.magnitude() < approach && g.onOpenGround(from) && g.onOpenGround(lineUp)) {
        // A run just past the crossing where open ground ends: lined up on the open ground
        // before it, as there is no room for it between the crossing and the run.
        path.points[path.count - 1] = lineUp;
        path.corners[path.count - 1] = false;
      }
    }
  }
  path.add(route_.end, 0.0f);
  // Over open ground, and where a pickup lies on the way, the middle.
  for (std::size_t i = 0; i + 1 < path.count; ++i) {
    const Vector2 a = path.points[i];
    const Vector2 b = path.points[i + 1];
    bool pickup = false;
    for (const PickupSpot& p : spots_) pickup = pickup || (!p.taken && onStretch(p.at, a, b, onTheWay));
    if (pickup || (g.onOpenGround(a) && g.onOpenGround(b))) path.lanes[i] = 0.0f;
    // A slide's exit is too loose to line up with a run of pickups just round its corner.
    if (pickup && i > 0) path.corners[i] = false;
  }
  const Vector2 first = path.points[1] - path.points[0];
  turningBack_ = standing && Vector2::dot(first, state.travel) < 0.0f;
  driver_.follow(path);
}

void Autopilot::letGo() {
  sensed_ = {};
  touring_ = {};
  if (!driving_) return;
  input_.setAxis("Vertical", 0.0f);
  input_.setAxis("Horizontal", 0.0f);
  if (handbrake_) input_.keyUp(Key::Space);
  handbrake_ = false;
  driving_ = false;
  planner_ = DriftPlanner();
}

}  // namespace cd::app
