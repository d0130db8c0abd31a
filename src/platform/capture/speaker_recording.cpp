/*
 * Records the speaker as a 16-bit mono WAV file made from tone changes and passing time. The
 * constructor opens the file and writes a provisional header, timePassed appends samples of the
 * current tone, and finish puts the real sizes into the header and commits. A stretch of time must
 * be reported before the tone that follows it is set, since samples take the tone in force at the
 * call. After a failed write the recording is given up, and later calls do nothing once the file
 * is closed.
 */
#include "platform/capture/speaker_recording.hpp"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/pc/system.hpp"

namespace morv::platform::capture {

namespace {

void putLittleEndian(std::vector<unsigned char>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        // Lowest byte first: 0x1234 with size 2 gives 0x34, 0x12.
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// A recording whose length is not known until it ends (a FIFO) says so with
// the largest sizes.
constexpr std::uint32_t UnknownLength = 0xFFFFFFFFu;

std::vector<unsigned char> header(std::uint32_t dataBytes) {
    std::vector<unsigned char> bytes;
    // The RIFF size leaves out its own 8 bytes, so 36 of the 44 header bytes count, and 1000 data
    // bytes give 1036. The unknown length is passed through because adding 36 would wrap it to 35.
    const std::uint32_t riffBytes = dataBytes == UnknownLength ? UnknownLength : 36 + dataBytes;
    const auto tag = [&bytes](const char* text) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<unsigned char>(text[i]));
        }
    };
    tag("RIFF");
    putLittleEndian(bytes, riffBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(bytes, 16, 4);  // size of the format chunk
    putLittleEndian(bytes, 1, 2);   // PCM
    putLittleEndian(bytes, 1, 2);   // mono
    putLittleEndian(bytes, SpeakerRecorder::SampleRate, 4);
    putLittleEndian(bytes, SpeakerRecorder::SampleRate * 2, 4);  // bytes a second
    putLittleEndian(bytes, 2, 2);                                // bytes a sample frame
    putLittleEndian(bytes, 16, 2);                               // bits a sample
    tag("data");
    putLittleEndian(bytes, dataBytes, 4);
    return bytes;
}

std::string_view asText(const void* bytes, std::size_t size) {
    return {static_cast<const char*>(bytes), size};
}

}  // namespace

SpeakerRecorder::SpeakerRecorder(std::string path) : path_(std::move(path)) {
    if (!file_.open(path_)) {
        error_ = file_.error();
        return;
    }
    // A directly written file keeps its first header, so that one must already state an unknown
    // length. Otherwise the size of 0 holds until finish replaces it.
    const bool streamed = file_.method() == SafeFile::Method::Direct;
    const std::vector<unsigned char> bytes = header(streamed ? UnknownLength : 0);
    if (!writeBytes(bytes.data(), bytes.size())) {
        abandon();
    }
}

SpeakerRecorder::~SpeakerRecorder() {
    // Completes a recording that was not finished explicitly.
    finish();
}

bool SpeakerRecorder::writeBytes(const void* bytes, std::size_t size) {
    return file_.write(asText(bytes, size));
}

// A recording that cannot be written is given up, not the program.
void SpeakerRecorder::abandon() {
    error_ = file_.error();
    writeStandardError("morv: the sound recording '" + path_ +
                       "' could not be written: " + std::strerror(error_));
    file_.abandon();
}

std::int16_t SpeakerRecorder::nextSample() {
    if (toneHz_ == 0) {
        return 0;
    }
    // A square wave: high in the first half of the cycle, low in the second. A tone at a quarter
    // of the sample rate moves the phase by 0.25, giving two high samples and then two low ones.
    const std::int16_t sample = phase_ < 0.5 ? Amplitude : static_cast<std::int16_t>(-Amplitude);
    phase_ += static_cast<double>(toneHz_) / SampleRate;
    if (phase_ >= 1.0) {
        phase_ -= 1.0;
    }
    return sample;
}

void SpeakerRecorder::toneChanged(std::uint16_t hz) {
    // Setting the same tone again keeps the phase, so the wave runs on without a break.
    if (hz != toneHz_) {
        phase_ = 0.0;
    }
    toneHz_ = hz;
}

void SpeakerRecorder::timePassed(std::uint16_t ms) {
    if (!file_.isOpen()) {
        return;
    }
    elapsedMs_ += ms;
    // The sample count follows the total time, so rounding never accumulates.
    const std::uint64_t target = elapsedMs_ * SampleRate / 1000;
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(target - samplesWritten_) * 2);
    for (; samplesWritten_ < target; ++samplesWritten_) {
        putLittleEndian(bytes, static_cast<std::uint16_t>(nextSample()), 2);
    }
    if (!writeBytes(bytes.data(), bytes.size())) {
        abandon();
    }
}

void SpeakerRecorder::finish() {
    if (!file_.isOpen()) {
        return;
    }
    const auto dataBytes = static_cast<std::uint32_t>(samplesWritten_ * 2);
    const std::vector<unsigned char> bytes = header(dataBytes);
    // The new header has the same length as the first, so writing it at offset 0 leaves the
    // samples untouched.
    if (file_.method() != SafeFile::Method::Direct &&
        !file_.overwrite(0, asText(bytes.data(), bytes.size()))) {
        abandon();
        return;
    }
    if (!file_.commit()) {
        abandon();
    }
}

}  // namespace morv::platform::capture
