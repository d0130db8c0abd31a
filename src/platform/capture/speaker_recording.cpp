#include "platform/capture/speaker_recording.hpp"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/pc/run_time.hpp"
#include "platform/pc/safe_file.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform::speakerRecording {

namespace {

// Written through a temporary that becomes the file when the recording is
// complete; a FIFO or a device gets the samples as they come.
std::unique_ptr<SafeFile> file;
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

// A recording whose length is not known until it ends (a FIFO) says so with
// the largest sizes.
constexpr std::uint32_t UnknownLength = 0xFFFFFFFFu;

std::vector<unsigned char> header(std::uint32_t dataBytes) {
    std::vector<unsigned char> bytes;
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
    putLittleEndian(bytes, SampleRate, 4);
    putLittleEndian(bytes, SampleRate * 2, 4);  // bytes a second
    putLittleEndian(bytes, 2, 2);               // bytes a sample frame
    putLittleEndian(bytes, 16, 2);              // bits a sample
    tag("data");
    putLittleEndian(bytes, dataBytes, 4);
    return bytes;
}

std::string_view asText(const std::vector<unsigned char>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool writeBytes(const std::vector<unsigned char>& bytes) {
    return file->write(asText(bytes));
}

// A recording that cannot be written is given up, not the program.
void abandon() {
    writeStandardError("morv: the sound recording " + filePath +
                       " could not be written: " + std::strerror(file->error()));
    file.reset();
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

bool start(const std::string& path, int* error) {
    file = std::make_unique<SafeFile>();
    if (!file->open(path)) {
        if (error != nullptr) {
            *error = file->error();
        }
        file.reset();
        return false;
    }
    filePath = path;
    toneHz = 0;
    phase = 0.0;
    elapsedMs = 0;
    samplesWritten = 0;
    const bool streamed = file->method() == SafeFile::Method::Direct;
    if (!writeBytes(header(streamed ? UnknownLength : 0))) {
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
    if (file->method() != SafeFile::Method::Direct &&
        !file->overwrite(0, asText(header(dataBytes)))) {
        abandon();
        return;
    }
    if (!file->commit()) {
        abandon();
        return;
    }
    file.reset();
}

}  // namespace morv::platform::speakerRecording
