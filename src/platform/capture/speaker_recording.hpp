#pragma once
// The speaker as a 16-bit mono WAV file: the square wave of the current tone,
// advanced only by the delays, so the file is the exact timeline of what sounded.
#include <cstdint>
#include <string>

#include "platform/host/safe_file.hpp"
#include "platform/pc/frame.hpp"

namespace morv::platform::capture {

class SpeakerRecorder final : public FrameObserver {
  public:
    static constexpr std::uint32_t SampleRate = 44100;
    static constexpr std::int16_t Amplitude = 8000;
    static constexpr std::uint32_t HeaderSize = 44;

    // Opens the file; recording() tells whether that worked, error() why not.
    // The file appears whole when the recording finishes (a FIFO or a device
    // gets the samples as they come).
    explicit SpeakerRecorder(std::string path);
    ~SpeakerRecorder() override;
    SpeakerRecorder(const SpeakerRecorder&) = delete;
    SpeakerRecorder& operator=(const SpeakerRecorder&) = delete;

    bool recording() const { return file_.isOpen(); }
    int error() const { return error_; }

    void toneChanged(std::uint16_t hz) override;
    // Appends ms milliseconds of the current tone.
    void timePassed(std::uint16_t ms) override;
    void programEnding() override { finish(); }

    // Completes the header and closes the file; later calls record nothing.
    void finish();

  private:
    bool writeBytes(const void* bytes, std::size_t size);
    void abandon();
    std::int16_t nextSample();

    std::string path_;
    SafeFile file_;
    int error_ = 0;
    std::uint16_t toneHz_ = 0;
    double phase_ = 0.0;  // fraction of the current period
    std::uint64_t elapsedMs_ = 0;
    std::uint64_t samplesWritten_ = 0;
};

}  // namespace morv::platform::capture
