#pragma once
// A font file read from its start. On the desktop the console's fonts are
// gzip-compressed and zlib reads them (passing an uncompressed file through);
// the browser build, which has no zlib, carries its fonts uncompressed.
#include <cstddef>
#include <cstdint>
#include <string>

namespace morv::platform {

class FontFile {
  public:
    explicit FontFile(const std::string& path);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // Reads exactly size bytes; false on an error or a short file.
    bool read(std::uint8_t* data, std::size_t size);

  private:
    void* handle_ = nullptr;
};

}  // namespace morv::platform
