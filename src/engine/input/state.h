#pragma once
// Area input/: the input of a frame and the window it comes from. InputState is latched
// once a frame from one source: a script headless, or SDL events turned into keys, pointer,
// touches, axes and controllers (sdl_input.h) from the game window (game_window.h);
// recorder.h writes what a run was given as a script that gives it again, in the commands
// of script_commands.h.
//
// The input of the current frame, latched once a frame from what the source queued
// since the last latch. Headless, the script is the source; with a window, SDL events.

#include <array>
#include <map>
#include <optional>
#include <bitset>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/input.h"

namespace cd::engine {

class InputRecorder;

/// The key's name as scripts spell it ("P", "Escape", "UpArrow", "A").
std::string_view keyName(Key key);

/// A step through the focused button of menus and dialogs, from a game controller or keyboard.
enum class MenuMove { Up, Down, Left, Right, Press };

/// The move's name as scripts spell it ("up", "press").
std::string_view menuMoveName(MenuMove move);
std::optional<MenuMove> menuMoveFromName(std::string_view name);

/// The action's name as scripts spell it ("throttle", "handbrake").
std::string_view drivingActionName(DrivingAction action);
std::optional<DrivingAction> drivingActionFromName(std::string_view name);

class InputState final : public Subsystem {
 public:
  /// Registers as the current input and as a subsystem of the current runtime.
  InputState();
  ~InputState() override;
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;
  static InputState* current();

  // The source's side: changes that the next latch takes in.
  void keyDown(Key key);
  void keyUp(Key key);
  /// A press or release puts the pointer at pixels without counting as movement; only
  /// moves drive "Mouse X" and "Mouse Y".
  void pointerDown(Vector2 pixels, int button = Input::primaryButton);
  void pointerMove(Vector2 pixels);
  void pointerUp(Vector2 pixels, int button = Input::primaryButton);
  /// Turns the wheel by notches (away from the player positive).
  void scroll(float notches);
  void touch(int fingerId, TouchPhase phase, Vector2 pixels);
  /// Holds the axis at value from now on.
  void setAxis(const std::string& name, float value);
  void setAcceleration(Vector3 g);
  void menuMove(MenuMove move);
  /// The system says the screen takes touches; the player need not have touched it yet.
  void reportTouchScreen();
  /// A controller was plugged in or gave input; it stays known for the launch.
  void controllerSeen() { controller_ = true; }

  /// From now on every input given, and each frame that latches it, goes to recorder too; a
  /// reported touch screen and keys bound otherwise than by default go first, so the recording
  /// shows the same buttons and drives the same elsewhere.
  void setRecorder(InputRecorder* recorder);
  InputRecorder* recorder() const { return recorder_; }

  void latchInput() override;

  // The frame's side.
  bool key(Key k) const { return held_.contains(k); }
  bool keyWentDown(Key k) const { return down_.contains(k); }
  bool keyWentUp(Key k) const { return up_.contains(k); }
  bool pointerHeld(int button = Input::primaryButton) const;
  bool pointerWentDown(int button = Input::primaryButton) const;
  bool pointerWentUp(int button = Input::primaryButton) const;
  /// The pointer's position changed this frame, by a move, press or release.
  bool pointerMoved() const { return pointerMoved_; }
  Vector2 pointerPosition() const { return pointer_; }
  const std::vector<Touch>& touches() const { return touches_; }
  /// A value set by setAxis, or else what drives the axis this frame (keys, pointer moves,
  /// the wheel); 0 for neither.
  float axis(std::string_view name) const;
  Vector3 acceleration() const { return acceleration_; }
  /// This frame's menu moves, in the order they came.
  const std::vector<MenuMove>& menuMoves() const { return menuMoves_; }
  bool touchKnown() const { return touchScreen_ || touched_; }
  Key boundKey(DrivingAction action) const { return bindings_[static_cast<std::size_t>(action)]; }
  /// See Input::bindKey.
  bool bindKey(DrivingAction action, Key key);
  bool controllerKnown() const { return controller_; }

 private:
  struct PointerChange {
    enum Kind { Down, Move, Up } kind;
    Vector2 position;
    int button;
  };
  struct ButtonState {
    bool held = false, down = false, up = false;
  };
  static constexpr std::size_t buttonCount = 3;
  const ButtonState* buttonState(int number) const;
  struct TouchChange {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
  };

  /// Keys held or changed, as bits: a press never allocates.
  class KeySet {
   public:
    bool contains(Key k) const { return index(k) < bits_.size() && bits_[index(k)]; }
    void insert(Key k) {
      if (index(k) < bits_.size()) bits_[index(k)] = true;
    }
    void erase(Key k) {
      if (index(k) < bits_.size()) bits_[index(k)] = false;
    }
    void clear() { bits_.reset(); }

   private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    std::bitset<static_cast<std::size_t>(Key::Z) + 1> bits_;
  };

  float keyAxis(std::string_view name) const;
  float drivenAxis(std::string_view name) const;

  std::vector<std::pair<Key, bool>> pendingKeys_;
  std::vector<PointerChange> pendingPointer_;
  std::vector<TouchChange> pendingTouches_;
  float pendingScroll_ = 0.0f;
  std::vector<MenuMove> pendingMenuMoves_;

  KeySet held_, down_, up_;
  std::array<ButtonState, buttonCount> buttons_{};
  bool pointerMoved_ = false;
  Vector2 pointer_;
  Vector2 pointerTravel_;
  float scrolled_ = 0.0f;
  std::vector<Touch> touches_;
  std::map<std::string, float, std::less<>> axes_;
  Vector3 acceleration_{0.0f, -1.0f, 0.0f};
  InputRecorder* recorder_ = nullptr;
  std::vector<MenuMove> menuMoves_;
  std::array<Key, drivingActionCount> bindings_{Key::W, Key::S, Key::A, Key::D, Key::Space, Key::C, Key::P};
  bool touchScreen_ = false;
  bool touched_ = false;
  bool controller_ = false;
};

}  // namespace cd::engine
