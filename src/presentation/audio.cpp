/*
 * Gives the audio component empty methods, so calls play nothing.
 */
#include "presentation/audio.h"

namespace tavuli {

void Audio::audioPlay(const std::string&) {}
void Audio::SetaudioLoop(const std::string&) {}
void Audio::bind(Binder&) {}

}  // namespace tavuli
