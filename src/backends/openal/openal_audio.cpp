#include "backends/openal/openal_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <AL/al.h>
#include <AL/alc.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define TAVULI_QUIET_ALSA 1
#endif

namespace tavuli::desktop {
namespace {

// Enough voices for a busy moment (a contact, its after-steps, footsteps) to overlap.
constexpr int kVoices = 24;

#if TAVULI_QUIET_ALSA
// ALSA's library, which OpenAL Soft loads to probe for a device, writes its own error lines when
// there is none. Its error handler is a setting of the library, so one set here (on the same
// loaded library) quiets them; the library stays loaded for OpenAL.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void quietenAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&quietAlsa);
}
#endif

}  // namespace

OpenALAudio::OpenALAudio() {
  // OpenAL Soft writes its own error lines to standard error when there is no device; the game
  // says it once in its own words instead. A level the player set is kept.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
#if TAVULI_QUIET_ALSA
  quietenAlsa();
#endif
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return;
  }
  device_ = device;
  context_ = context;
  voices_.resize(kVoices);
  alGenSources(kVoices, voices_.data());
  if (alGetError() != AL_NO_ERROR) voices_.clear();
}

OpenALAudio::~OpenALAudio() {
  if (!device_) return;
  for (auto& [id, loop] : loops_) {
    alSourceStop(loop.source);
    alDeleteSources(1, &loop.source);
  }
  if (!voices_.empty()) {
    for (unsigned v : voices_) alSourceStop(v);
    alDeleteSources(ALsizei(voices_.size()), voices_.data());
  }
  for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.name);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void OpenALAudio::setMasterVolume(float volume) {
  AudioBackend::setMasterVolume(std::clamp(volume, 0.0f, 1.0f));
  if (device_) alListenerf(AL_GAIN, master_);
}

unsigned OpenALAudio::bufferFor(const ClipPtr& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.name;
  const std::vector<float>& samples = clip->samples();
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < pcm.size(); ++i) {
    float s = samples[i];
    if (!std::isfinite(s)) s = 0;
    pcm[i] = int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  }
  ALuint name = 0;
  alGenBuffers(1, &name);
  alBufferData(name, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)),
               ALsizei(std::max(1, clip->sampleRate)));
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &name);
    name = 0;
  }
  buffers_.emplace(clip.get(), Buffer{clip, name});
  return name;
}

void OpenALAudio::playOnce(const ClipPtr& clip, float volume) {
  if (!device_ || !clip || clip->samples().empty() || voices_.empty()) return;
  unsigned buffer = bufferFor(clip);
  if (!buffer) return;
  // a free voice, or else the oldest one (round robin)
  unsigned voice = 0;
  for (size_t k = 0; k < voices_.size() && !voice; ++k) {
    unsigned v = voices_[(nextVoice_ + k) % voices_.size()];
    ALint state = 0;
    alGetSourcei(v, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
      voice = v;
      nextVoice_ = (nextVoice_ + k + 1) % voices_.size();
    }
  }
  if (!voice) {
    voice = voices_[nextVoice_];
    nextVoice_ = (nextVoice_ + 1) % voices_.size();
  }
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, ALint(buffer));
  alSourcei(voice, AL_LOOPING, AL_FALSE);
  alSourcef(voice, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  alSourcePlay(voice);
}

void OpenALAudio::setLoop(uint64_t id, const ClipPtr& clip, float volume, bool playing) {
  if (!device_) return;
  auto it = loops_.find(id);
  if (!clip || clip->samples().empty()) {
    // a loop whose object is gone falls silent
    if (it != loops_.end() && it->second.playing) {
      alSourceStop(it->second.source);
      it->second.playing = false;
    }
    return;
  }
  if (it == loops_.end()) {
    if (!playing) return;
    Loop loop;
    alGenSources(1, &loop.source);
    it = loops_.emplace(id, loop).first;
  }
  Loop& loop = it->second;
  if (loop.clip != clip.get()) {
    alSourceStop(loop.source);
    alSourcei(loop.source, AL_BUFFER, ALint(bufferFor(clip)));
    alSourcei(loop.source, AL_LOOPING, AL_TRUE);
    loop.clip = clip.get();
    loop.playing = false;
  }
  alSourcef(loop.source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  if (playing && !loop.playing) alSourcePlay(loop.source);
  if (!playing && loop.playing) alSourceStop(loop.source);
  loop.playing = playing;
}

int OpenALAudio::voicesPlaying() const {
  if (!device_) return 0;
  int n = 0;
  for (unsigned v : voices_) {
    ALint state = 0;
    alGetSourcei(v, AL_SOURCE_STATE, &state);
    n += state == AL_PLAYING;
  }
  for (const auto& [id, loop] : loops_) n += loop.playing;
  return n;
}

}  // namespace tavuli::desktop
