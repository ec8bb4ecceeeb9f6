/*
 * Keeps track of the current game-services backend and sends its calls and screen changes to the
 * runtime's event stream. Each backend remembers the one before it, which its destructor restores.
 */
#include "engine/sandbox/game_services_backend.h"

#include <utility>

namespace cd::engine {

namespace {
GameServicesBackend* currentBackend = nullptr;
}  // namespace

GameServicesBackend::GameServicesBackend() : runtime_(Runtime::current()), previous_(currentBackend) {
  if (runtime_) runtime_->addSubsystem(this);
  currentBackend = this;
}

GameServicesBackend::~GameServicesBackend() {
  if (runtime_) runtime_->removeSubsystem(this);
  // A backend that is no longer current leaves the newer one in place.
  if (currentBackend == this) currentBackend = previous_;
}

GameServicesBackend* GameServicesBackend::current() { return currentBackend; }

void GameServicesBackend::emitCall(std::string_view call, std::initializer_list<CallField> fields) {
  if (!runtime_ || !runtime_->streaming()) return;
  JsonEvent event = JsonEvent::object();
  // A key given twice keeps its last value.
  for (const auto& [key, value] : fields) event[std::string(key)] = value;
  runtime_->emitSdk("services", call, std::move(event));
}

void GameServicesBackend::openScreen(Screen screen, const char* name) {
  screen_ = screen;
  if (runtime_) runtime_->emit({{"event", "screen"}, {"screen", name}});
}

}  // namespace cd::engine
