#pragma once
// The front end of a desktop: the PC screen in a window, its keyboard, and the
// speaker through the sound card. The parts that need no window (key meanings,
// scaling, the picture, the tone) are plain functions of their own.
#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/font.hpp"
#include "platform/pc/front_end.hpp"

namespace morv::platform {

// Opens the window front end. Empty, with the reason in whyNot, when no display
// can be opened (or the console font is missing).
std::unique_ptr<FrontEnd> openWindowFrontEnd(std::string& whyNot);

namespace window {

// ---- Keys

// What one key press in the window means. Characters come through text input,
// so a key press only stands for keys that type no text.
struct WindowKey {
    enum class Kind { None, Character, Extended, CtrlBreak, ToggleFullscreen };
    Kind kind = Kind::None;
    std::uint8_t code = 0;  // the character, or the PC scan code of an Extended key

    friend bool operator==(const WindowKey&, const WindowKey&) = default;
};

// The meaning of a key press: its layout key, its physical key and the
// modifiers held (SDL_Keymod bits).
WindowKey keyForKeyDown(SDL_Keycode key, SDL_Scancode scancode, std::uint16_t modifiers);

// The PC code page 850 character of a Unicode character, when it has one.
std::optional<std::uint8_t> cp850FromCodePoint(char32_t codePoint);

// The characters of typed UTF-8 text that code page 850 can show, in order;
// control characters, characters without a cp850 code and broken bytes are dropped.
std::vector<std::uint8_t> cp850FromUtf8(std::string_view text);

// ---- Picture and scaling

// Both screens are shown as a 640 x 480 picture: graphics pixel for pixel, the
// 640 x 400 text screen stretched to the 4:3 shape of a PC monitor.
constexpr int PictureWidth = 640;
constexpr int PictureHeight = 480;
constexpr int TextPixelRows = 400;

// The largest whole factor by which the picture fits the area; at least 1.
int largestScale(int areaWidth, int areaHeight);

// Where the scaled picture goes in a drawable area: centred, black around it.
struct Placement {
    int scale = 1;
    int x = 0;
    int y = 0;
    int width = PictureWidth;
    int height = PictureHeight;

    friend bool operator==(const Placement&, const Placement&) = default;
};
Placement placePicture(int drawableWidth, int drawableHeight);

// The row of the text screen's pixels that a picture row shows (nearest neighbour).
int textPixelRowFor(int pictureRow);

// The colour number a text cell's pixels take: light grey on black.
constexpr std::uint8_t TextColour = 7;
// The cursor's lines within a 16-line character cell.
constexpr int CursorFirstLine = 13;
constexpr int CursorLastLine = 14;

// The picture of the screen model, 0xRRGGBB per pixel, row by row
// (PictureWidth * PictureHeight entries).
void composeTextPicture(std::span<std::uint32_t> picture, const PsfFont& font, bool cursorShown);
void composeGraphicsPicture(std::span<std::uint32_t> picture);

// ---- Pacing

// When the next picture may be presented: at most once per display refresh.
struct FrameClock {
    double periodMs = 1000.0 / 60.0;
    double nextFrameMs = 0;
};
bool frameDue(const FrameClock& clock, double nowMs);
void framePresented(FrameClock& clock, double nowMs);

// When the next generation of a run at a set speed may start.
struct GenerationClock {
    double periodMs = 0;
    double nextGenerationMs = 0;
};
void generationStarted(GenerationClock& clock, double nowMs);

// ---- Speaker

// A square wave that is band-limited (made of its harmonics below half the
// sample rate) and ramped in and out, so notes neither click nor alias. Its
// peaks, with the ripple of a band-limited edge, reach about 1.18 amplitude.
struct SquareWave {
    double sampleRate = 48000;
    double amplitude = 0.25;
    double rampMs = 3;
    double phase = 0;      // 0..1 within one period
    double increment = 0;  // frequency / sample rate of the tone sounding or fading
    int lastHarmonic = 1;  // the highest odd harmonic it is made of
    double gain = 0;       // the envelope, 0..1
    bool on = false;
};

// The tone from now on, 0 for silence; the phase runs on across changes.
void setTone(SquareWave& wave, std::uint16_t hz);
void renderSquareWave(SquareWave& wave, std::span<float> samples);

}  // namespace window

}  // namespace morv::platform
