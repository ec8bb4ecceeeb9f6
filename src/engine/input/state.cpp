/*
 * Collects input as it arrives and turns it into one steady picture per frame. Calls from the
 * source append keys, pointer changes, touches and menu moves to pending lists; latchInput replays
 * these in order over the last frame's state, works out what went down, up or moved, and empties
 * them. Axes, acceleration and bindings skip the queue and take effect at once. An attached
 * recorder hears of input when it is given, so before the frame that latches it. The static Input
 * functions read whichever state is current and give neutral or default answers when there is
 * none.
 */
#include "engine/input/state.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "engine/core/clock.h"
#include "engine/input/recorder.h"

namespace cd {

namespace {
// Not owned: the newest InputState sets it when built and clears it when destroyed, if it is still
// the current one.
engine::InputState* currentInput = nullptr;

struct KeyName {
  const char* name;
  Key key;
};
// Searched in both directions, by keyFromName and keyName. P is listed because it lies outside the
// run of letters that those two compute by offset.
constexpr std::array<KeyName, 10> namedKeys{{
    {"P", Key::P},
    {"Escape", Key::Escape},
    {"F9", Key::F9},
    {"LeftAlt", Key::LeftAlt},
    {"LeftControl", Key::LeftControl},
    {"Space", Key::Space},
    {"UpArrow", Key::UpArrow},
    {"DownArrow", Key::DownArrow},
    {"LeftArrow", Key::LeftArrow},
    {"RightArrow", Key::RightArrow},
}};
}  // namespace

// Named keys and the short arrow names must match exactly, while a single letter may be of either
// case. The short names are accepted only on the way in: "Up" gives UpArrow, which keyName spells
// "UpArrow".
std::optional<Key> keyFromName(std::string_view name) {
  for (const KeyName& k : namedKeys) {
    if (name == k.name) return k.key;
  }
  if (name == "Up") return Key::UpArrow;
  if (name == "Down") return Key::DownArrow;
  if (name == "Left") return Key::LeftArrow;
  if (name == "Right") return Key::RightArrow;
  // The cast matters: isalpha and toupper are undefined for a negative char.
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // Only a lower-case p gets this far, since "P" was found in the table.
    if (upper == 'P') return Key::P;
    // The letters follow A..O, Q..Z in the enumeration (P has its own place).
    const int offset = upper < 'P' ? upper - 'A' : upper - 'A' - 1;
    // O has offset 14 and Q has 16 - 1 = 15, so the letters stay contiguous across the missing P.
    return static_cast<Key>(static_cast<int>(Key::A) + offset);
  }
  return std::nullopt;
}

std::string_view nameOfKey(Key key) { return engine::keyName(key); }

// Keys with long names get short captions; the rest show their script name in capitals, so Space
// becomes "SPACE".
std::string keyCaption(Key key) {
  switch (key) {
    case Key::UpArrow: return "UP";
    case Key::DownArrow: return "DOWN";
    case Key::LeftArrow: return "LEFT";
    case Key::RightArrow: return "RIGHT";
    case Key::LeftAlt: return "ALT";
    case Key::LeftControl: return "CTRL";
    default: break;
  }
  std::string caption(engine::keyName(key));
  for (char& c : caption) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return caption;
}

namespace engine {

// Reverses keyFromName. The letters string must follow the enumeration's order, without P: offset
// 15 is Q. A key outside both the table and that run is "None", which keyFromName does not take
// back.
std::string_view keyName(Key key) {
  for (const KeyName& k : namedKeys) {
    if (k.key == key) return k.name;
  }
  static constexpr std::string_view letters = "ABCDEFGHIJKLMNOQRSTUVWXYZ";
  const int offset = static_cast<int>(key) - static_cast<int>(Key::A);
  if (offset < 0 || static_cast<std::size_t>(offset) >= letters.size()) return "None";
  // The view points into static storage, so it stays valid after the return.
  return letters.substr(static_cast<std::size_t>(offset), 1);
}

std::string_view menuMoveName(MenuMove move) {
  switch (move) {
    case MenuMove::Up: return "up";
    case MenuMove::Down: return "down";
    case MenuMove::Left: return "left";
    case MenuMove::Right: return "right";
    case MenuMove::Press: break;
  }
  return "press";
}

// Compares against menuMoveName, so the two directions cannot drift apart; a new move has to join
// this list to be found by name.
std::optional<MenuMove> menuMoveFromName(std::string_view name) {
  for (MenuMove m : {MenuMove::Up, MenuMove::Down, MenuMove::Left, MenuMove::Right, MenuMove::Press}) {
    if (menuMoveName(m) == name) return m;
  }
  return std::nullopt;
}

namespace {
// Indexed by the value of DrivingAction, as defaultBindings and bindings_ are, so the order here
// must follow that enumeration.
constexpr std::array<std::string_view, drivingActionCount> actionNames{"throttle",  "brake",  "left", "right",
                                                                       "handbrake", "camera", "pause"};
// Must equal the initial value of bindings_ in the class: setRecorder writes down only the
// bindings that differ from this table.
constexpr std::array<Key, drivingActionCount> defaultBindings{Key::W,     Key::S, Key::A, Key::D,
                                                              Key::Space, Key::C, Key::P};
}  // namespace

std::string_view drivingActionName(DrivingAction action) { return actionNames[static_cast<std::size_t>(action)]; }

std::optional<DrivingAction> drivingActionFromName(std::string_view name) {
  for (std::size_t i = 0; i < actionNames.size(); ++i) {
    if (actionNames[i] == name) return static_cast<DrivingAction>(i);
  }
  return std::nullopt;
}

InputState::InputState() {
  // Room for far more than a frame brings, so that input in play never allocates.
  constexpr std::size_t perFrame = 64;
  pendingKeys_.reserve(perFrame);
  pendingPointer_.reserve(perFrame);
  pendingTouches_.reserve(perFrame);
  // Both menu lists need the room, because latchInput swaps their buffers each frame.
  pendingMenuMoves_.reserve(perFrame);
  menuMoves_.reserve(perFrame);
  touches_.reserve(perFrame);
  currentInput = this;
  // Without a current runtime the state still works, but it is not registered as a subsystem.
  if (auto* runtime = Runtime::current()) runtime->addSubsystem(this);
}

InputState::~InputState() {
  if (auto* runtime = Runtime::current()) runtime->removeSubsystem(this);
  // A newer state may have taken over as current, and it must stay so.
  if (currentInput == this) currentInput = nullptr;
}

InputState* InputState::current() { return currentInput; }

void InputState::reportTouchScreen() {
  // Repeated reports end here, so the recorder is not told again of a screen already known.
  if (touchScreen_) return;
  touchScreen_ = true;
  if (recorder_) recorder_->touchScreen();
}

// Null stops the recording. A new recorder is first told what was settled before it came, since it
// would otherwise miss it.
void InputState::setRecorder(InputRecorder* recorder) {
  recorder_ = recorder;
  if (!recorder_) return;
  if (touchScreen_) recorder_->touchScreen();
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    if (bindings_[i] != defaultBindings[i]) recorder_->bind(static_cast<DrivingAction>(i), bindings_[i]);
  }
}

void InputState::keyDown(Key key) {
  // Presses and releases share one list, so their order within the frame survives until the latch.
  pendingKeys_.emplace_back(key, true);
  if (recorder_) recorder_->key(key, true);
}

void InputState::keyUp(Key key) {
  pendingKeys_.emplace_back(key, false);
  if (recorder_) recorder_->key(key, false);
}

void InputState::pointerDown(Vector2 pixels, int button) {
  pendingPointer_.push_back({PointerChange::Down, pixels, button});
  if (recorder_) recorder_->pointerDown(pixels, button);
}

void InputState::pointerMove(Vector2 pixels) {
  // The 0 is only a filler; the latch does not read the button of a move.
  pendingPointer_.push_back({PointerChange::Move, pixels, 0});
  if (recorder_) recorder_->pointerMove(pixels);
}

void InputState::pointerUp(Vector2 pixels, int button) {
  pendingPointer_.push_back({PointerChange::Up, pixels, button});
  if (recorder_) recorder_->pointerUp(pixels, button);
}

void InputState::scroll(float notches) {
  // Notches add up until the latch: 1, 1 and -0.5 in one frame scroll by 1.5.
  pendingScroll_ += notches;
  if (recorder_) recorder_->scroll(notches);
}

void InputState::touch(int fingerId, TouchPhase phase, Vector2 pixels) {
  pendingTouches_.push_back({fingerId, phase, pixels});
  if (recorder_) recorder_->touch(fingerId, phase, pixels);
}

// Takes effect at once and lasts until the next call, unlike queued keys. Values are clamped, so
// 1.5 is held as 1.
void InputState::setAxis(const std::string& name, float value) {
  const float held = math::clamp(value, -1.0f, 1.0f);
  // A name not seen before starts at 0, so setting it to 0 first records nothing.
  float& axis = axes_[name];
  // A driver that holds the axis every frame (the autopilot) records only its changes.
  if (recorder_ && axis != held) recorder_->axis(name, held);
  axis = held;
}

void InputState::setAcceleration(Vector3 g) {
  if (recorder_ && (g.x != acceleration_.x || g.y != acceleration_.y || g.z != acceleration_.z)) {
    recorder_->acceleration(g);
  }
  acceleration_ = g;
}

void InputState::menuMove(MenuMove move) {
  pendingMenuMoves_.push_back(move);
  if (recorder_) recorder_->menu(move);
}

// Null for a number outside 0 to 2, which the three pointer queries below answer with false.
const InputState::ButtonState* InputState::buttonState(int number) const {
  if (number < 0 || static_cast<std::size_t>(number) >= buttonCount) return nullptr;
  return &buttons_[static_cast<std::size_t>(number)];
}

bool InputState::pointerHeld(int number) const {
  const ButtonState* b = buttonState(number);
  return b && b->held;
}

bool InputState::pointerWentDown(int number) const {
  const ButtonState* b = buttonState(number);
  return b && b->down;
}

bool InputState::pointerWentUp(int number) const {
  const ButtonState* b = buttonState(number);
  return b && b->up;
}

float InputState::axis(std::string_view name) const {
  auto it = axes_.find(name);
  const float set = it == axes_.end() ? 0.0f : it->second;
  // Exactly 0 counts as released, so a stick resting in its dead zone leaves the axis to the keys.
  return set != 0.0f ? set : drivenAxis(name);
}

// The mouse axes give this frame's travel and wheel turn, so they fall back to 0 in a frame
// without movement.
float InputState::drivenAxis(std::string_view name) const {
  if (name == "Mouse X") return pointerTravel_.x / Input::pointerPixelsPerUnit;
  if (name == "Mouse Y") return pointerTravel_.y / Input::pointerPixelsPerUnit;
  if (name == "Mouse ScrollWheel") return scrolled_ * Input::scrollPerNotch;
  return keyAxis(name);
}

// The arrows and the bound driving keys drive the driving axes whenever nothing holds them off centre.
float InputState::keyAxis(std::string_view name) const {
  struct KeyAxis {
    std::string_view name;
    Key negativeArrow;
    DrivingAction negative;
    Key positiveArrow;
    DrivingAction positive;
  };
  static constexpr KeyAxis keyAxes[] = {
      {"Horizontal", Key::LeftArrow, DrivingAction::Left, Key::RightArrow, DrivingAction::Right},
      {"Vertical", Key::DownArrow, DrivingAction::Brake, Key::UpArrow, DrivingAction::Throttle},
  };
  for (const KeyAxis& a : keyAxes) {
    if (a.name != name) continue;
    const bool negative = key(a.negativeArrow) || key(boundKey(a.negative));
    const bool positive = key(a.positiveArrow) || key(boundKey(a.positive));
    // Opposite keys held together cancel out: 1 - 1 = 0. An arrow and its bound key together still
    // count as 1.
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
  }
  return 0.0f;
}

// Gives the action the key, and hands the action's old key to whichever action had the new one.
// Binding Brake to W under the defaults leaves Throttle on S, so no two actions come to share a
// key.
bool InputState::bindKey(DrivingAction action, Key key) {
  // The game reads these itself: bound to driving they would also go back, shoot or pause; the
  // arrows always drive, so bound elsewhere they would do two things at once.
  if (key == Key::None || key == Key::Escape || key == Key::F9) return false;
  if (key == Key::UpArrow || key == Key::DownArrow || key == Key::LeftArrow || key == Key::RightArrow) return false;
  if (key == Key::P && action != DrivingAction::Pause) return false;
  const auto it = std::find(bindings_.begin(), bindings_.end(), key);
  Key& own = bindings_[static_cast<std::size_t>(action)];
  // Already bound this way: it counts as success, and nothing is recorded.
  if (own == key) return true;
  if (it != bindings_.end()) *it = own;
  own = key;
  // Only the request is recorded; the swap follows again when the same call is made on the same
  // bindings.
  if (recorder_) recorder_->bind(action, key);
  return true;
}

// Builds the new frame from the pending lists. Edges such as down, up and travel are reset first
// and last one frame, while held keys, held buttons and positions carry over.
void InputState::latchInput() {
  // Recorded before anything is latched, so the recording has the frame right after the input that
  // belongs to it.
  if (auto* runtime = Runtime::current(); recorder_ && runtime) recorder_->frame(runtime->clock().unscaledDeltaTime());
  down_.clear();
  up_.clear();
  // A press counts only if the key was up, and a release only if it was held. A tap within one
  // frame sets both down and up and leaves the key not held.
  for (auto [key, pressed] : pendingKeys_) {
    if (pressed && !held_.contains(key)) {
      held_.insert(key);
      down_.insert(key);
    } else if (!pressed && held_.contains(key)) {
      held_.erase(key);
      up_.insert(key);
    }
  }
  pendingKeys_.clear();
  // The race pauses on P; a pause key of the player's choosing goes down as P does.
  if (const Key pause = boundKey(DrivingAction::Pause); pause != Key::P && down_.contains(pause)) down_.insert(Key::P);

  for (ButtonState& b : buttons_) b.down = b.up = false;
  pointerMoved_ = false;
  pointerTravel_ = {};
  for (const PointerChange& c : pendingPointer_) {
    // Compared with the position before this change, so a pointer that moves away and back in one
    // frame still counts as moved.
    if (c.position.x != pointer_.x || c.position.y != pointer_.y) pointerMoved_ = true;
    // Has to run before pointer_ is updated. From x = 10, a move to 15, a press at 30 and a move
    // to 32 travel 5 + 2 = 7; the jump to the press is left out.
    if (c.kind == PointerChange::Move) pointerTravel_ = pointerTravel_ + (c.position - pointer_);
    pointer_ = c.position;
    // Moves, and buttons without a state here, have already placed the pointer and change nothing
    // more.
    if (c.kind == PointerChange::Move || c.button < 0 || static_cast<std::size_t>(c.button) >= buttonCount) continue;
    ButtonState& b = buttons_[static_cast<std::size_t>(c.button)];
    if (c.kind == PointerChange::Down && !b.held) {
      b.held = true;
      b.down = true;
    } else if (c.kind == PointerChange::Up && b.held) {
      b.held = false;
      b.up = true;
    }
  }
  pendingPointer_.clear();
  scrolled_ = pendingScroll_;
  pendingScroll_ = 0.0f;

  // Touches that ended last frame are gone; held ones report stationary unless told otherwise.
  std::erase_if(touches_,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  // Runs before the new changes are applied, so that those overwrite the stationary phase.
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // Stays set from the first touch on, which keeps touchKnown true.
  if (!pendingTouches_.empty()) touched_ = true;
  for (const TouchChange& c : pendingTouches_) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == c.fingerId; });
    if (it == touches_.end()) {
      // There is nothing to end for a finger that is not down.
      if (c.phase == TouchPhase::Ended || c.phase == TouchPhase::Canceled) continue;
      // The first change of an unknown finger begins a touch, whatever phase it came with.
      touches_.push_back({c.fingerId, c.position, {}, TouchPhase::Began});
      continue;
    }
    // Changes within a frame add up: x going from 10 to 14 to 13 gives 4 - 1 = 3. The last one
    // decides the phase.
    it->deltaPosition = it->deltaPosition + (c.position - it->position);
    it->position = c.position;
    it->phase = c.phase;
  }
  pendingTouches_.clear();

  // The swap publishes this frame's moves and the clear drops the previous ones, with both buffers
  // kept for reuse.
  menuMoves_.swap(pendingMenuMoves_);
  pendingMenuMoves_.clear();
}

}  // namespace engine

namespace {
// May be null, so the functions below test it before use.
const engine::InputState* input() { return engine::InputState::current(); }
}  // namespace

bool Input::getKey(Key key) { return input() && input()->key(key); }
bool Input::getKeyDown(Key key) { return input() && input()->keyWentDown(key); }
bool Input::getKeyUp(Key key) { return input() && input()->keyWentUp(key); }
bool Input::getMouseButton(int button) { return input() && input()->pointerHeld(button); }
bool Input::getMouseButtonDown(int button) { return input() && input()->pointerWentDown(button); }
bool Input::getMouseButtonUp(int button) { return input() && input()->pointerWentUp(button); }
Vector2 Input::mousePosition() { return input() ? input()->pointerPosition() : Vector2{}; }
int Input::touchCount() { return input() ? static_cast<int>(input()->touches().size()) : 0; }
Touch Input::getTouch(int index) {
  // An index out of range gives an empty Touch rather than reading past the list.
  if (!input() || index < 0 || index >= touchCount()) return {};
  return input()->touches()[static_cast<std::size_t>(index)];
}
float Input::getAxis(std::string_view name) { return input() ? input()->axis(name) : 0.0f; }
// Without a state, gravity points straight down at 1 g, as in a new InputState.
Vector3 Input::acceleration() { return input() ? input()->acceleration() : Vector3{0.0f, -1.0f, 0.0f}; }
bool Input::touchKnown() { return input() && input()->touchKnown(); }
bool Input::controllerKnown() { return input() && input()->controllerKnown(); }

Key Input::boundKey(DrivingAction action) {
  // Without an input state nothing is held: the defaults stand.
  return input() ? input()->boundKey(action) : engine::defaultBindings[static_cast<std::size_t>(action)];
}
// Goes through the current binding, so a rebound key counts from the next query on.
bool Input::getAction(DrivingAction action) { return getKey(boundKey(action)); }
bool Input::getActionDown(DrivingAction action) { return getKeyDown(boundKey(action)); }
bool Input::bindKey(DrivingAction action, Key key) {
  engine::InputState* state = engine::InputState::current();
  // False means either that there is no input state or that the key was refused.
  return state && state->bindKey(action, key);
}

}  // namespace cd
