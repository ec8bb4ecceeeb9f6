/*
 * Opens a window with its GL context, then splits SDL's event queue in two: input goes to the
 * attached SdlInput, the window's own events come back as flags. Game controllers and the
 * accelerometer are opened here too, and closed in the destructor before their subsystems quit.
 * Until attachInput is called the queue is still drained and controllers are still opened, but
 * input events are dropped. A change of size has to reach updateInputSize, because the input is
 * given both the window's size and the drawable's.
 */
#include "engine/input/game_window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/sdl_input.h"
#include "platform/log.h"

namespace cd::engine {

std::unique_ptr<GameWindow> GameWindow::open(bool fullscreen, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  // With no display SDL falls back on a window nobody sees; that counts only when asked for.
  const std::string driver = SDL_GetCurrentVideoDriver();
  // A driver named in SDL_VIDEODRIVER counts as asked for, even "dummy"; without that variable, an
  // offscreen or dummy driver makes open() fail.
  const bool invisible = (driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER");
  GlContextOptions options;
  options.fullscreen = fullscreen;
  auto context = invisible ? nullptr : GlContext::create(options, error);
  // SDL counts the initialisations of a subsystem, so this undoes just the one above, whether a
  // context was made or not.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (invisible) error = "no display to show it on";
  if (!context) return nullptr;
  auto window = std::unique_ptr<GameWindow>(new GameWindow(std::move(context)));
  window->openDevices();
  return window;
}

GameWindow::GameWindow(std::unique_ptr<GlContext> context) : context_(std::move(context)) {}

GameWindow::~GameWindow() {
  for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  if (accelerometer_) SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// Controllers plugged in now arrive as "added" events too; the accelerometer does not.
void GameWindow::openDevices() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::warning(std::string("no game controllers: ") + SDL_GetError());
  }
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;  // a computer without sensors is the usual case
  // Ends at the first accelerometer that opens; one that fails to open leaves the pointer null,
  // and the search goes on.
  for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
  }
}

void GameWindow::attachInput(InputState& input) {
  input_ = std::make_unique<SdlInput>(input);
  if (SDL_GetNumTouchDevices() > 0) input.reportTouchScreen();
  updateInputSize();
}

void GameWindow::updateInputSize() {
  if (input_) input_->setWindowSize(context_->windowWidth(), context_->windowHeight(), width(), height());
}

WindowEvents GameWindow::pumpEvents() {
  WindowEvents happened;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: happened.quit = true; continue;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) happened.focusLost = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) happened.focusGained = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) happened.resized = true;
        continue;
      case SDL_CONTROLLERDEVICEADDED:
        // In an "added" event `which` is a device index, in a "removed" one it is an instance id,
        // hence the different lookups.
        if (SDL_IsGameController(e.cdevice.which)) {
          if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
          if (input_) input_->controllerAdded();
        }
        continue;
      case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
        const auto it = std::find(controllers_.begin(), controllers_.end(), gone);
        // A controller that was never opened here gives null or is not in the list, and there is
        // nothing to close.
        if (gone && it != controllers_.end()) {
          SDL_GameControllerClose(gone);
          controllers_.erase(it);
        }
        continue;
      }
      case SDL_KEYDOWN:
        // A held F11 sends repeated key-downs, and toggling on each would make the window flicker
        // between modes. The repeats and the key-up still go to the input.
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          toggleFullscreen();
          continue;
        }
        break;
      default: break;
    }
    if (input_) input_->handle(e);
  }
  // Once a frame, whatever the events said: a change of mode or size may come with none.
  if (context_->refreshSize()) happened.resized = true;
  if (happened.resized) updateInputSize();
  return happened;
}

bool GameWindow::fullscreen() const { return (SDL_GetWindowFlags(context_->window()) & SDL_WINDOW_FULLSCREEN) != 0; }

void GameWindow::toggleFullscreen() {
  SDL_Window* window = context_->window();
  const bool leaving = fullscreen();
  // Noted before the switch, since afterwards the window has the screen's size.
  if (!leaving) windowedSize_ = {context_->windowWidth(), context_->windowHeight()};
  if (SDL_SetWindowFullscreen(window, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    Log::warning(std::string("could not switch full screen: ") + SDL_GetError());
    return;
  }
  // SDL keeps the screen's size where no window manager puts the window back as it was.
  if (leaving) SDL_SetWindowSize(window, windowedSize_.first, windowedSize_.second);
  updateInputSize();
}

float GameWindow::dpi() const {
  float diagonal = 0.0f;
  const int display = SDL_GetWindowDisplayIndex(context_->window());
  // A negative index means SDL cannot tell the window's display, so its dots per inch are not
  // asked for.
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0.0f;
  return diagonal;
}

}  // namespace cd::engine
