#include "engine/audio/library_logs.h"

#include <dlfcn.h>

#include <cstdlib>

namespace cd::engine {

namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void dropAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/, const char* /*format*/,
                   ...) {}

}  // namespace

void quietSoundLibraries() {
  if (std::getenv("ALSOFT_LOGLEVEL")) return;
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // OpenAL Soft loads ALSA on its own; the handler set here is on the one copy in the process,
  // which stays loaded because this handle is never closed. A machine without ALSA has nothing to quiet.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&dropAlsaError);
}

}  // namespace cd::engine
