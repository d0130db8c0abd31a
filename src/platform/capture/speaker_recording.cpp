#include "platform/capture/speaker_recording.hpp"

#include <array>
#include <cstdio>
#include <vector>

#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform::speakerRecording {

namespace {

std::FILE* file = nullptr;
std::string filePath;
std::uint16_t toneHz = 0;
double phase = 0.0;  // fraction of the current period
std::uint64_t elapsedMs = 0;
std::uint64_t samplesWritten = 0;

void putLittleEndian(std::vector<unsigned char>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

std::vector<unsigned char> header(std::uint32_t dataBytes) {
    std::vector<unsigned char> bytes;
    const auto tag = [&bytes](const char* text) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<unsigned char>(text[i]));
        }
    };
    tag("RIFF");
    putLittleEndian(bytes, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(bytes, 16, 4);  // size of the format chunk
    putLittleEndian(bytes, 1, 2);   // PCM
    putLittleEndian(bytes, 1, 2);   // mono
    putLittleEndian(bytes, SampleRate, 4);
    putLittleEndian(bytes, SampleRate * 2, 4);  // bytes a second
    putLittleEndian(bytes, 2, 2);               // bytes a sample frame
    putLittleEndian(bytes, 16, 2);              // bits a sample
    tag("data");
    putLittleEndian(bytes, dataBytes, 4);
    return bytes;
}

bool writeBytes(const std::vector<unsigned char>& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// A recording that cannot be written is given up, not the program.
void abandon() {
    writeStandardError("morv: the sound recording " + filePath + " could not be written");
    std::fclose(file);
    file = nullptr;
}

std::int16_t nextSample() {
    if (toneHz == 0) {
        return 0;
    }
    const std::int16_t sample = phase < 0.5 ? Amplitude : static_cast<std::int16_t>(-Amplitude);
    phase += static_cast<double>(toneHz) / SampleRate;
    if (phase >= 1.0) {
        phase -= 1.0;
    }
    return sample;
}

}  // namespace

bool start(const std::string& path) {
    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    filePath = path;
    toneHz = 0;
    phase = 0.0;
    elapsedMs = 0;
    samplesWritten = 0;
    if (!writeBytes(header(0))) {
        abandon();
        return false;
    }
    addExitHook(finish);
    return true;
}

bool active() {
    return file != nullptr;
}

void setTone(std::uint16_t hz) {
    if (hz != toneHz) {
        phase = 0.0;
    }
    toneHz = hz;
}

void advance(std::uint16_t ms) {
    if (file == nullptr) {
        return;
    }
    elapsedMs += ms;
    // The sample count follows the total time, so rounding never accumulates.
    const std::uint64_t target = elapsedMs * SampleRate / 1000;
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(target - samplesWritten) * 2);
    for (; samplesWritten < target; ++samplesWritten) {
        putLittleEndian(bytes, static_cast<std::uint16_t>(nextSample()), 2);
    }
    if (!writeBytes(bytes)) {
        abandon();
    }
}

void finish() {
    if (file == nullptr) {
        return;
    }
    const auto dataBytes = static_cast<std::uint32_t>(samplesWritten * 2);
    if (std::fseek(file, 0, SEEK_SET) != 0 || !writeBytes(header(dataBytes))) {
        abandon();
        return;
    }
    if (std::fclose(file) != 0) {
        writeStandardError("morv: the sound recording " + filePath + " could not be written");
    }
    file = nullptr;
}

}  // namespace morv::platform::speakerRecording
