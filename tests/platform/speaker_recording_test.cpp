/*
 * Checks the WAV file that a speaker recorder writes while tones are played through Sound, NoSound
 * and Delay. The fixture makes a temporary file, opens a recorder on it and registers it as an
 * observer, so the tests drive it just by calling those functions. They then call finished(),
 * which ends the recording and reads the file back into a Wav, whose accessors pick header fields
 * and samples out of the bytes. Only delays add samples, 44100 for a second, so the expected
 * counts are exact.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/speaker_recording.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/frame.hpp"
#include "platform/pc/front_end.hpp"

namespace morv::platform {
namespace {

using capture::SpeakerRecorder;

struct Wav {
    std::vector<unsigned char> bytes;

    std::uint32_t u32(std::size_t at) const {
        // The top byte is widened to unsigned before the shift; as an int, a value of 128 or more
        // would run into the sign bit.
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    }
    std::uint16_t u16(std::size_t at) const {
        return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }
    std::string tag(std::size_t at) const {
        return std::string(bytes.begin() + static_cast<long>(at),
                           bytes.begin() + static_cast<long>(at) + 4);
    }
    std::size_t sampleCount() const { return (bytes.size() - 44) / 2; }
    std::int16_t sample(std::size_t i) const { return static_cast<std::int16_t>(u16(44 + 2 * i)); }
};

class SpeakerRecording : public ::testing::Test {
  protected:
    void SetUp() override {
        setFrontEnd(nullptr);
        // mkstemp writes the final name over the X's, so this must be an array of its own and not
        // a pointer to a literal.
        char pattern[] = "/tmp/morv-speaker-XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = pattern;
        recorder_.emplace(path_);
        ASSERT_TRUE(recorder_->recording());
        addObserver(*recorder_);
    }
    void TearDown() override {
        // The recorder must leave the observers before it is destroyed, or they would keep a
        // reference to a dead object.
        removeObserver(*recorder_);
        recorder_.reset();
        std::remove(path_.c_str());
    }

    Wav finished() {
        recorder_->finish();
        std::ifstream in(path_, std::ios::binary);
        return Wav{{std::istreambuf_iterator<char>(in), {}}};
    }

    std::string path_;
    std::optional<SpeakerRecorder> recorder_;
};

TEST_F(SpeakerRecording, HeaderDescribes16BitMonoAt44100) {
    Sound(440);
    Delay(200);
    NoSound();
    Delay(100);
    const Wav wav = finished();
    ASSERT_EQ(wav.bytes.size(), 44u + 2u * 13230u);  // 300 ms of samples
    EXPECT_EQ(wav.tag(0), "RIFF");
    EXPECT_EQ(wav.u32(4), wav.bytes.size() - 8);
    EXPECT_EQ(wav.tag(8), "WAVE");
    EXPECT_EQ(wav.tag(12), "fmt ");
    EXPECT_EQ(wav.u32(16), 16u);
    EXPECT_EQ(wav.u16(20), 1u);  // PCM
    EXPECT_EQ(wav.u16(22), 1u);  // mono
    EXPECT_EQ(wav.u32(24), 44100u);
    EXPECT_EQ(wav.u32(28), 88200u);
    EXPECT_EQ(wav.u16(32), 2u);
    EXPECT_EQ(wav.u16(34), 16u);
    EXPECT_EQ(wav.tag(36), "data");
    EXPECT_EQ(wav.u32(40), 2u * 13230u);
}

TEST_F(SpeakerRecording, ToneIsASquareWaveOfItsPeriodThenSilence) {
    Sound(440);
    Delay(200);
    NoSound();
    Delay(100);
    const Wav wav = finished();
    ASSERT_EQ(wav.sampleCount(), 13230u);
    const std::size_t toneSamples = 8820;
    // Two levels only, in runs of half a period (44100 / 440 / 2 = 50.1 samples).
    std::vector<std::size_t> rises;
    std::size_t run = 1;
    for (std::size_t i = 1; i < toneSamples; ++i) {
        ASSERT_EQ(std::abs(wav.sample(i)), SpeakerRecorder::Amplitude) << "sample " << i;
        if (wav.sample(i) == wav.sample(i - 1)) {
            ++run;
            continue;
        }
        // A run is checked when the level changes, so the last one, which the end of the tone may
        // cut short, is not.
        EXPECT_TRUE(run == 50 || run == 51) << "a half period of " << run << " at " << i;
        run = 1;
        if (wav.sample(i) > 0) {
            rises.push_back(i);
        }
    }
    ASSERT_GE(rises.size(), 80u);
    // Averaged over some 87 periods, a rounding of one sample at the ends is about 0.01, so a
    // slightly wrong pitch shows here even where each run is 50 or 51.
    const double period =
        static_cast<double>(rises.back() - rises.front()) / static_cast<double>(rises.size() - 1);
    EXPECT_NEAR(period, 44100.0 / 440.0, 0.05);
    for (std::size_t i = toneSamples; i < wav.sampleCount(); ++i) {
        ASSERT_EQ(wav.sample(i), 0) << "sample " << i;
    }
}

TEST_F(SpeakerRecording, FrequenciesUpTo18HzChangeNothing) {
    Sound(880);
    Sound(18);  // the 880 Hz tone goes on
    Delay(10);
    NoSound();
    Sound(5);  // silence goes on
    Delay(10);
    const Wav wav = finished();
    // Each 10 ms delay is 441 samples, so the tone must fill samples 0 to 440 and silence the
    // rest.
    ASSERT_EQ(wav.sampleCount(), 882u);
    EXPECT_NE(wav.sample(0), 0);
    EXPECT_NE(wav.sample(440), 0);
    for (std::size_t i = 441; i < 882; ++i) {
        ASSERT_EQ(wav.sample(i), 0);
    }
}

// One millisecond is 44.1 samples. Rounding each delay down would give 44000 in all, so the
// fraction has to be carried from one delay to the next.
TEST_F(SpeakerRecording, ManyShortDelaysAddUpExactly) {
    Sound(1000);
    for (int i = 0; i < 1000; ++i) {
        Delay(1);
    }
    EXPECT_EQ(finished().sampleCount(), 44100u);
}

TEST_F(SpeakerRecording, OnlyDelaysAdvanceTheRecording) {
    Sound(300);
    NoSound();
    Sound(600);
    EXPECT_EQ(finished().sampleCount(), 0u);
}

TEST(SpeakerRecordingStart, FailsForAFileThatCannotBeCreated) {
    const SpeakerRecorder recorder("/nonexistent-directory/tune.wav");
    EXPECT_FALSE(recorder.recording());
}

}  // namespace
}  // namespace morv::platform
