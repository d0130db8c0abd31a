#pragma once
// The graphics facilities the display draws with, on the in-memory 640 x 480,
// 16-colour screen.
#include <cstdint>
#include <string>
#include <string_view>

namespace morv::platform {

struct PointType {
    std::int16_t x;
    std::int16_t y;
};

constexpr std::int16_t Detect = 0;
constexpr std::int16_t VGA = 9;
constexpr std::int16_t VGAHi = 2;  // 640 x 480, 16 colours

constexpr std::int16_t grOk = 0;
constexpr std::int16_t grNoInitGraph = -1;   // SetGraphMode before a successful InitGraph
constexpr std::int16_t grFileNotFound = -3;  // the font file could not be read
constexpr std::int16_t grInvalidMode = -10;  // a driver or mode other than VGA, VGAHi

// PutImage operations: how each image pixel combines with the screen pixel.
constexpr std::uint16_t CopyPut = 0;
constexpr std::uint16_t XorPut = 1;
constexpr std::uint16_t OrPut = 2;
constexpr std::uint16_t AndPut = 3;
constexpr std::uint16_t NotPut = 4;  // the inverted image replaces the pixels

// Fill patterns: the empty pattern fills with the background colour; every other
// pattern fills solid with the fill colour.
constexpr std::uint16_t EmptyFill = 0;
constexpr std::uint16_t SolidFill = 1;

void DetectGraph(std::int16_t& driver, std::int16_t& mode);
// The path names the directory of the library's support files; on this system
// the console fonts are found as the platform is set up, whatever the path says.
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path);
std::int16_t GraphResult();
// The words for a result; for the last failed InitGraph with its file and reason.
std::string GraphErrorMsg(std::int16_t result);

void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour);
// An image buffer holds the width - 1 and the height - 1 as two 16-bit numbers,
// then one byte a pixel, row by row. ImageSize is 0 for a rectangle whose image
// would not fit 64 KiB; GetImage then writes nothing.
std::uint16_t ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* buffer);
void PutImage(std::int16_t x, std::int16_t y, const void* buffer, std::uint16_t operation);

void SetBkColor(std::uint16_t colour);
void SetColor(std::uint16_t colour);
void SetFillStyle(std::uint16_t pattern, std::uint16_t colour);
void FillPoly(std::uint16_t count, const PointType* points);
void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text);

void RestoreCrtMode();
std::int16_t GetGraphMode();
void SetGraphMode(std::int16_t mode);

}  // namespace morv::platform
