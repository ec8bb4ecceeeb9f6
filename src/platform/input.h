#pragma once
// Input, latched once a frame (before the per-frame steps) from one source: the script
// in headless runs, the window's events otherwise. Positions are screen pixels with the
// origin at the bottom left.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace cd {

enum class Key {
  None,
  P,
  Escape,  // the back key
  F9,
  LeftAlt,
  LeftControl,
  Space,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
};

/// The key named as scripts and key maps spell it ("P", "Escape", "LeftAlt", "UpArrow",
/// "a" or "A"); nothing for an unknown name.
std::optional<Key> keyFromName(std::string_view name);

/// What the player does with a key of their choosing. The arrows drive as well, whatever is
/// bound; the bound pause key pauses as P does.
enum class DrivingAction { Throttle, Brake, Left, Right, Handbrake, Camera, Pause };
constexpr int drivingActionCount = 7;

/// The key's name as keyFromName reads it back ("W", "Space", "UpArrow"); "None" for none.
std::string_view nameOfKey(Key key);
/// The key as a player reads it on screen: "W", "SPACE", "UP".
std::string keyCaption(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       ///< pixels
  Vector2 deltaPosition;  ///< pixels moved since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  /// Held this frame.
  static bool getKey(Key key);
  /// Went down this frame.
  static bool getKeyDown(Key key);
  /// Went up this frame.
  static bool getKeyUp(Key key);

  /// Pointer buttons by number: the primary (left) one, the secondary (right) one and the
  /// middle one (the wheel pressed); any other number is never held.
  static constexpr int primaryButton = 0;
  static constexpr int secondaryButton = 1;
  static constexpr int middleButton = 2;

  /// The pointer's buttons and its position (touches are separate, below).
  static bool getMouseButton(int button);
  static bool getMouseButtonDown(int button);
  static bool getMouseButtonUp(int button);
  static Vector2 mousePosition();

  static int touchCount();
  /// Touch i of this frame, 0 <= i < touchCount(), in the order the fingers came down; a
  /// default touch otherwise. A lifted (ended or cancelled) touch is listed for one frame.
  static Touch getTouch(int index);

  /// Named axis; 0 for an axis nobody drives. "Horizontal" and "Vertical" lie in -1..1.
  /// "Mouse X" and "Mouse Y" are the pointer's movement this frame, one unit per
  /// pointerPixelsPerUnit pixels (up and right positive); "Mouse ScrollWheel" is the wheel's
  /// movement this frame, scrollPerNotch a notch (away from the player positive). The mouse
  /// axes are not bounded.
  static float getAxis(std::string_view name);
  static constexpr float pointerPixelsPerUnit = 10.0f;
  static constexpr float scrollPerNotch = 0.1f;

  /// Accelerometer, in units of g, device frame.
  static Vector3 acceleration();

  /// A finger has touched the screen in this launch, or the system reports a touch screen.
  static bool touchKnown();
  /// A game controller is connected or has been used in this launch.
  static bool controllerKnown();

  /// W, S, A, D, Space, C and P until bound otherwise.
  static Key boundKey(DrivingAction action);
  /// The action's key held or gone down this frame.
  static bool getAction(DrivingAction action);
  static bool getActionDown(DrivingAction action);
  /// False, and nothing changes, for a key that cannot be bound (Escape, F9, the arrows, P for
  /// anything but pause). A key bound to another action swaps with it, so no two actions share a key.
  static bool bindKey(DrivingAction action, Key key);
};

}  // namespace cd
