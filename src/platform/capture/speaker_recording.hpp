#pragma once
// The speaker as a 16-bit mono WAV file: the square wave of the current tone,
// advanced only by the delays, so the file is the exact timeline of what sounded.
#include <cstdint>
#include <string>

namespace morv::platform::speakerRecording {

constexpr std::uint32_t SampleRate = 44100;
constexpr std::int16_t Amplitude = 8000;
constexpr std::uint32_t HeaderSize = 44;

// Opens the file and arranges for its header to be completed on every exit.
// False (and nothing recorded) when the file cannot be created.
bool start(const std::string& path);

bool active();

// The tone from now on, 0 for silence.
void setTone(std::uint16_t hz);

// Appends ms milliseconds of the current tone.
void advance(std::uint16_t ms);

// Completes the header and closes the file; later calls record nothing.
void finish();

}  // namespace morv::platform::speakerRecording
