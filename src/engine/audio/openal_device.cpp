/*
 * Plays sources and one-shots through OpenAL from a fixed pool of AL sources made once. open and
 * openLoopback both lead to startOn, which makes the context current and then builds the device
 * object that uploads the clips. Each present matches the voices to the states given, sweeps out
 * those no longer wanted, frees finished one-shots and only then starts new ones. The AL sources
 * move between free_, voices_ and oneShots_ through take and release, so each handle has one owner
 * at a time.
 */
#include "engine/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/audio/clips.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

// Where a spatial sound is at full volume: about the chase camera's distance from its car.
constexpr float referenceDistance = 6.0f;
constexpr float lowestPitch = 0.05f;
constexpr float highestPitch = 4.0f;

// The null driver opens like any device, under the same name; only the setting tells.
bool silentDriver() {
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  return drivers && std::strcmp(drivers, "null") == 0;
}

// Our frame is left-handed, OpenAL's right-handed: mirroring z everywhere keeps left and right.
void alVector(ALuint source, ALenum what, Vector3 v) { alSource3f(source, what, v.x, v.y, -v.z); }

ALint stateOf(ALuint source) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

class OpenAlSoftDevice final : public OpenAlDevice {
 public:
  OpenAlSoftDevice(ALCdevice* device, ALCcontext* context, const std::vector<AudioClip>& clips,
                   LPALCRENDERSAMPLESSOFT renderSamples)
      : device_(device), context_(context), renderSamples_(renderSamples) {
    for (int i = 0; i < voiceCount; ++i) {
      ALuint source = 0;
      alGenSources(1, &source);
      // Running out of AL sources is no failure: the pool simply has as many as were made.
      if (alGetError() != AL_NO_ERROR) break;
      alSourcef(source, AL_REFERENCE_DISTANCE, referenceDistance);
      free_.push_back(source);
    }
    // clips_ is filled here alone and must not change afterwards: voices and one-shots keep
    // pointers into it.
    clips_.reserve(clips.size());
    for (const AudioClip& clip : clips) {
      ALuint buffer = 0;
      alGenBuffers(1, &buffer);
      // OpenAL copies the samples, so the clips need not outlive the constructor. The size is in
      // bytes.
      alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                   static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)), AudioClip::sampleRate);
      clips_.push_back({clip.name, buffer, clip.length()});
    }
    voices_.reserve(free_.size());
    oneShots_.reserve(free_.size());
  }

  ~OpenAlSoftDevice() override {
    // release stops each one, detaches its buffer and puts it back in free_, so the loop over
    // free_ deletes the whole pool. Sources go before buffers, which cannot be deleted while
    // attached, and the context goes after both because the AL calls act on the current one.
    for (const Voice& v : voices_) release(v.al);
    for (const OneShot& s : oneShots_) release(s.al);
    for (ALuint source : free_) alDeleteSources(1, &source);
    for (const Clip& clip : clips_) alDeleteBuffers(1, &clip.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }
  OpenAlSoftDevice(const OpenAlSoftDevice&) = delete;
  OpenAlSoftDevice& operator=(const OpenAlSoftDevice&) = delete;

  void present(const AudioListener& listener, std::span<const AudioSourceState> sources,
               std::span<const AudioOneShot> oneShots) override {
    // Starting anything now would sound through the pause.
    if (paused_) return;
    alListener3f(AL_POSITION, listener.position.x, listener.position.y, -listener.position.z);
    const ALfloat orientation[] = {listener.forward.x, listener.forward.y, -listener.forward.z,
                                   listener.up.x,      listener.up.y,      -listener.up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::clamp(listener.gain, 0.0f, 1.0f));

    // Mark and sweep: follow sets `seen` on what is still wanted, and the rest give their AL
    // source back. Sources are followed first, so one that needs a handle freed by the sweep gets
    // it no sooner than the next frame.
    for (Voice& v : voices_) v.seen = false;
    for (const AudioSourceState& s : sources) follow(s);
    std::erase_if(voices_, [this](const Voice& v) {
      if (!v.seen) release(v.al);
      return !v.seen;
    });
    // Finished one-shots are freed ahead of the new ones, which can then reuse their handles at
    // once.
    std::erase_if(oneShots_, [this](const OneShot& s) {
      const bool done = stateOf(s.al) == AL_STOPPED;
      if (done) release(s.al);
      return done;
    });
    for (const AudioOneShot& shot : oneShots) {
      const Clip* clip = find(shot.clip);
      // With no free handle the shot is dropped; nothing here keeps it for later.
      if (!clip || free_.empty()) continue;
      const ALuint al = take();
      start(al, *clip, false, 0.0f);
      place(al, shot.volume, shot.pitch, shot.spatial, shot.position);
      oneShots_.push_back({al, clip});
    }
  }

  void setPaused(bool paused) override {
    if (paused == paused_) return;
    paused_ = paused;
    auto hold = [paused](ALuint al) {
      if (!al) return;
      const ALint state = stateOf(al);
      if (paused && state == AL_PLAYING) alSourcePause(al);
      // Resumes only what the pause held: playing a stopped source would start it again from the
      // beginning.
      if (!paused && state == AL_PAUSED) alSourcePlay(al);
    };
    for (const Voice& v : voices_) hold(v.al);
    for (const OneShot& s : oneShots_) hold(s.al);
  }

  std::optional<VoiceReport> voiceOf(Id source) const override {
    for (const Voice& v : voices_) {
      if (v.source != source) continue;
      // A clip that has played out still has its entry, with al 0, and reports its name with
      // zeros; nullopt means there is no entry at all.
      VoiceReport report{v.clip->name, false, false, 0.0f, 0.0f};
      if (v.al) {
        const ALint state = stateOf(v.al);
        report.playing = state == AL_PLAYING;
        report.paused = state == AL_PAUSED;
        alGetSourcef(v.al, AL_GAIN, &report.volume);
        alGetSourcef(v.al, AL_PITCH, &report.pitch);
      }
      return report;
    }
    return std::nullopt;
  }

  float listenerGain() const override {
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
  }

  bool render(std::span<std::int16_t> frames) override {
    if (!renderSamples_) return false;
    // The span counts samples but OpenAL counts frames: 1024 values are 512 stereo frames.
    renderSamples_(device_, frames.data(), static_cast<ALCsizei>(frames.size() / 2));
    return true;
  }

  int oneShotsSounding() const override {
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [](const OneShot& s) { return stateOf(s.al) != AL_STOPPED; }));
  }

 private:
  struct Clip {
    std::string name;
    ALuint buffer;
    float length;
  };
  // A source's voice; al is 0 once a clip that does not loop has played out.
  struct Voice {
    Id source;
    ALuint al;
    std::uint32_t plays;
    const Clip* clip;
    bool seen;
  };
  struct OneShot {
    ALuint al;
    const Clip* clip;
  };

  void follow(const AudioSourceState& s) {
    // Leaving `seen` false is how a source that has stopped loses its voice in present's sweep.
    if (!s.playing) return;
    const Clip* clip = find(s.clip);
    if (!clip) return;
    auto v = std::find_if(voices_.begin(), voices_.end(), [&s](const Voice& x) { return x.source == s.source; });
    if (v == voices_.end()) {
      // No entry is made, so a source still playing tries again next frame, from its clock's time
      // by then.
      if (free_.empty()) return;
      voices_.push_back({s.source, take(), s.plays, clip, true});
      start(voices_.back().al, *clip, s.loop, s.time);
      v = voices_.end() - 1;
    } else if (v->plays != s.plays || v->clip != clip) {
      // A new play() or another clip reuses the voice. If its al was already given back and none
      // is free, the return leaves `seen` false: the entry is swept, and next frame the source is
      // treated as new.
      v->plays = s.plays;
      v->clip = clip;
      if (!v->al) {
        if (free_.empty()) return;
        v->al = take();
      }
      start(v->al, *clip, s.loop, s.time);
    }
    v->seen = true;
    if (!v->al) return;
    if (!s.loop && stateOf(v->al) == AL_STOPPED) {
      // The handle goes back but the entry stays with the same play count. Were it erased too, a
      // source still marked playing would be taken for new and started again.
      release(v->al);
      v->al = 0;
      return;
    }
    // Looping can change without a restart, so it is set each frame.
    alSourcei(v->al, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    place(v->al, s.volume, s.pitch, s.spatial, s.position);
  }

  const Clip* find(std::string_view name) {
    for (const Clip& clip : clips_) {
      if (clip.name == name) return &clip;
    }
    // Remembering the name limits the warning to one per name; follow would otherwise log it each
    // frame.
    if (std::find(unknown_.begin(), unknown_.end(), name) == unknown_.end()) {
      unknown_.emplace_back(name);
      Log::warning("audio: no clip \"" + std::string(name) + "\"; its sources stay silent");
    }
    return nullptr;
  }

  ALuint take() {
    // The caller must have checked that free_ is not empty.
    const ALuint al = free_.back();
    free_.pop_back();
    return al;
  }

  void release(ALuint al) {
    if (!al) return;
    // Stopping comes first because OpenAL refuses to change the buffer of a playing or paused
    // source.
    alSourceStop(al);
    alSourcei(al, AL_BUFFER, 0);
    free_.push_back(al);
  }

  // Starts where the source's clock says it is: a source back from a silence goes on from there.
  static void start(ALuint al, const Clip& clip, bool loop, float time) {
    alSourceStop(al);
    alSourcei(al, AL_BUFFER, static_cast<ALint>(clip.buffer));
    alSourcei(al, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // A loop's clock may be past the clip's end, and OpenAL rejects such an offset: 2.25 seconds
    // into a one-second loop becomes 0.25. A clip that does not loop is not played past its end.
    const float offset = loop && clip.length > 0.0f ? std::fmod(time, clip.length) : time;
    if (!loop && offset >= clip.length) return;
    alSourcef(al, AL_SEC_OFFSET, offset);
    alSourcePlay(al);
  }

  static void place(ALuint al, float volume, float pitch, bool spatial, Vector3 position) {
    alSourcef(al, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    alSourcef(al, AL_PITCH, std::clamp(pitch, lowestPitch, highestPitch));
    // A flat sound sits at the listener's own position, so it has no direction and no distance
    // loss.
    alSourcei(al, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    alVector(al, AL_POSITION, spatial ? position : Vector3{});
  }

  ALCdevice* device_;
  ALCcontext* context_;
  LPALCRENDERSAMPLESSOFT renderSamples_;
  std::vector<Clip> clips_;
  std::vector<ALuint> free_;
  std::vector<Voice> voices_;
  std::vector<OneShot> oneShots_;
  std::vector<std::string> unknown_;
  bool paused_ = false;
};

// The context on an open device, the clips synthesised and uploaded; nullptr and a warning
// (the device closed) when it will not start.
std::unique_ptr<OpenAlDevice> startOn(ALCdevice* device, const ALCint* attributes,
                                      LPALCRENDERSAMPLESSOFT renderSamples) {
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context || !alcMakeContextCurrent(context)) {
    Log::warning("audio: the sound device would not start; the game plays silent");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  const char* opened = alcGetString(device, ALC_DEVICE_SPECIFIER);
  const std::string openedName = opened ? opened : "";
  if (silentDriver() && !renderSamples) {
    Log::warning("audio: no sound output (ALSOFT_DRIVERS=null); sounds are mixed but not heard");
  }
  const auto began = std::chrono::steady_clock::now();
  const std::vector<AudioClip> clips = synthesiseClips();
  const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began);
  // A run mixed into memory is replayed to compare: its log, in the event stream, holds no timing.
  if (renderSamples) {
    Log::info("audio: " + std::to_string(clips.size()) + " clips synthesised; mixing into memory");
  } else {
    Log::info("audio: " + std::to_string(clips.size()) + " clips synthesised in " +
              std::to_string(std::lround(took.count())) + " ms; playing on \"" + openedName + "\"");
  }
  return std::make_unique<OpenAlSoftDevice>(device, context, clips, renderSamples);
}

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(std::string_view deviceName) {
  // The view need not end in a null character, which alcOpenDevice relies on.
  const std::string name(deviceName);
  ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
  if (!device) {
    Log::warning(name.empty() ? "audio: no sound device could be opened; the game plays silent"
                              : "audio: sound device \"" + name + "\" could not be opened; the game plays silent");
    return nullptr;
  }
  return startOn(device, nullptr, nullptr);
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::openLoopback(int sampleRate) {
  // The loopback functions are an extension's: looked up, not linked.
  const auto openLoopbackDevice =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  const auto renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = openLoopbackDevice && renderSamples ? openLoopbackDevice(nullptr) : nullptr;
  if (!device) {
    Log::warning("audio: the sound library cannot mix into memory; nothing is recorded");
    return nullptr;
  }
  // Key and value pairs ended by 0. Stereo 16-bit is what render's interleaved span expects.
  const ALCint attributes[] = {
      ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, sampleRate, 0};
  return startOn(device, attributes, renderSamples);
}

}  // namespace cd::engine
