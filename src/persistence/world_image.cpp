/*
 * Converts between a world and a PNG image whose colours are the cell states and whose text holds
 * the rules, the insurrection switch and the edges. Reading goes in stages, from signature and
 * chunk lengths through header, palette and text to one row of pixels at a time, and a failure at
 * any stage ends it with the reason in words. Writing goes from worldText and the field's rows to
 * a string of bytes. libpng leaves on errors by a long jump, so the calls that read and write the
 * image sit in functions that set up the jump themselves, while their callers own the buffers.
 * CellColours serves both directions: its entry k is the state '0' + k.
 */
#include "persistence/world_image.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <variant>
#include <vector>

#include "simulation/rule_notation.hpp"

namespace morv::persistence {

using simulation::CellState;
using simulation::Edges;
using simulation::Field;
using simulation::RuleSet;

namespace {

struct Colour {
    std::uint8_t r, g, b;
};

// The cell colours of the game's screen, in the order of the states '0'..'4'.
constexpr std::array<Colour, 5> CellColours{{
    {0x00, 0x00, 0xAA},  // empty: the field's blue
    {0x00, 0xAA, 0x00},  // goods: green
    {0xAA, 0x00, 0x00},  // bads: red
    {0xFF, 0xFF, 0xFF},  // military goods: white
    {0x00, 0x00, 0x00},  // military bads: black
}};

// Takes the colour with the smallest squared distance in red, green and blue. For 200,30,20 red is
// 900 + 900 + 400 = 2200 away and black 41300, so the cell is bads. A tie goes to the lower state,
// as only a smaller distance replaces the best. The starting distance lies above the largest
// possible, 3 * 255 * 255 = 195075, so the first colour is always taken.
CellState nearestState(int r, int g, int b) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int k = 0; k < 5; ++k) {
        const Colour& c = CellColours[static_cast<std::size_t>(k)];
        const int dr = r - c.r, dg = g - c.g, db = b - c.b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return static_cast<CellState>('0' + best);
}

// What the first look at a PNG finds, filled under libpng's error jump.
struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    int paletteSize = 0;
    std::array<Colour, 256> palette{};
    std::string text;  // the "morv" text, if any
    bool hasText = false;
};

// libpng holds this object's address as its error and read pointer, so it must not move while png
// is in use. The bytes are only a view, and their owner must outlive it. The destructor frees
// libpng's structures on whichever return worldFromPng takes.
struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string_view bytes;
    std::size_t offset = 0;
    char message[200] = "";

    ~Reader() {
        if (png != nullptr) {
            // png can exist without info when the second allocation failed; libpng takes a null
            // for the missing one.
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        }
    }
};

void readerError(png_structp png, png_const_charp message) {
    // libpng requires that an error handler does not return, so this one jumps back to the setjmp
    // of readHeader or readRow. The message is copied first, cut to 199 characters if need be, for
    // worldFromPng to put into its reason.
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message);
    png_longjmp(png, 1);
}

// Drops warnings, for the reader and the writer alike; without a handler libpng would print them
// to the standard error stream.
void readerWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // Compares with what is left and does not add length to the offset, a sum that could overflow.
    // The offset never passes the size, so the subtraction cannot wrap. png_error does not return.
    if (reader->bytes.size() - reader->offset < length) {
        png_error(png, "the file ends early");
    }
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
}

// libpng asks for a chunk's memory by the length the chunk declares, before it
// reads it: a length past the end of the bytes, or a chunk beside the image data
// larger than any world's text, is refused here first. What a chunk holds is
// libpng's to read.
std::optional<std::string> chunkProblem(std::string_view bytes) {
    // 1 MiB, the same bound that readHeader gives to libpng for a chunk's memory.
    constexpr std::uint32_t LargestOtherChunk = 1u << 20;
    // Starts behind the eight bytes of the signature, which worldFromPng has already tested.
    std::size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
        const std::uint32_t length = (std::uint32_t{byte(0)} << 24) |
                                     (std::uint32_t{byte(1)} << 16) |
                                     (std::uint32_t{byte(2)} << 8) | byte(3);
        const std::string_view type = bytes.substr(at + 4, 4);
        // The loop's condition makes sure that at + 8 is within the bytes, so this subtraction
        // cannot wrap.
        if (length > bytes.size() - at - 8) {
            return "the file ends early";
        }
        // Image data is exempt, because the pixels of a large world can rightly take more than
        // this.
        if (type != "IDAT" && length > LargestOtherChunk) {
            return "a " + std::string(type) + " chunk of " + std::to_string(length) +
                   " bytes, more than 1 MiB";
        }
        if (type == "IEND") {
            break;
        }
        // Length and type take 8 bytes and the checksum after the data 4, so an IHDR chunk of 13
        // bytes moves the position from 8 to 33.
        at += std::size_t{12} + length;
    }
    return std::nullopt;
}

// Only plain data between the jump's set-up and libpng's calls: nothing here
// has a destructor that a jump could skip.
bool readHeader(Reader& reader, Header& header, ColourMatch match) {
    png_structp png = reader.png;
    png_infop info = reader.info;
    // setjmp gives 0 when it is called and 1 when readerError jumps back, with the reader's
    // message already filled.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Set before the header is read, so that libpng itself refuses a side above the maximum as an
    // error. worldFromPng therefore has only the minimum left to test.
    png_set_user_limits(png, Field::MaximumSide, Field::MaximumSide);
    png_set_chunk_malloc_max(png, 1 << 20);
    png_set_read_fn(png, &reader, readBytes);
    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colourType,
                 &header.interlace, nullptr, nullptr);
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count) != 0) {
        header.paletteSize = count;
        for (int k = 0; k < count && k < 256; ++k) {
            header.palette[static_cast<std::size_t>(k)] = {palette[k].red, palette[k].green,
                                                           palette[k].blue};
        }
    }
    // png_read_info stops at the image data, so only text chunks in front of the pixels are found.
    // If the keyword comes more than once, the last one counts.
    png_textp texts = nullptr;
    int textCount = 0;
    png_get_text(png, info, &texts, &textCount);
    for (int k = 0; k < textCount; ++k) {
        if (std::strcmp(texts[k].key, WorldTextKeyword.data()) == 0 && texts[k].text != nullptr) {
            header.text.assign(texts[k].text, texts[k].text_length);
            header.hasText = true;
        }
    }
    // Exact keeps the palette indices and only unpacks them to one byte a pixel. Nearest turns
    // whatever colour type the image has into three bytes a pixel, red, green and blue, without
    // alpha.
    if (match == ColourMatch::Exact) {
        png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
    }
    // Puts the conversions above into effect, so that png_get_rowbytes later gives the length of a
    // converted row. It has to follow them.
    png_read_update_info(png, info);
    return true;
}

bool readRow(Reader& reader, png_bytep row) {
    // Set up anew for each row: a jump may only go to a function that is still running, and
    // readHeader has returned by now.
    if (setjmp(png_jmpbuf(reader.png))) {
        return false;
    }
    png_read_row(reader.png, row, nullptr);
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

std::array<std::int16_t*, 10> ruleFields(RuleSet& r) {
    // The order carries meaning: the goods' rules are 0 to 4 and the bads' 5 to 9, and the callers
    // flip the sign by k < 5. The pointers lead into r, which has to outlive them.
    return {&r.goodSurvivalMin,  &r.goodSurvivalMax, &r.goodBirthMin,   &r.goodBirthMax,
            &r.goodMilitaryNeed, &r.badSurvivalMin,  &r.badSurvivalMax, &r.badBirthMin,
            &r.badBirthMax,      &r.badMilitaryNeed};
}

// PNG's writer, into a string; its errors jump back.
void writerError(png_structp png, png_const_charp) {
    // The message is not kept, since worldPngBytes throws the same exception whatever libpng says.
    png_longjmp(png, 1);
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// Does nothing but has to be passed: given a null, libpng falls back on a flush that takes the
// write pointer for a FILE.
void flushNothing(png_structp) {}

bool writeImage(png_structp png, png_infop info, const Field& field, const std::string& text,
                std::string& out, std::vector<CellState>& cells, std::vector<png_byte>& row) {
    // The text and the buffers come from the caller, so that no object with a destructor is made
    // between here and a jump. cells and row must both be as long as the field is wide.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    // Four bits a pixel is the least PNG depth that holds five palette entries, as two bits end at
    // four. A row of 101 cells packs into 51 bytes.
    png_set_IHDR(png, info, static_cast<png_uint_32>(field.width()),
                 static_cast<png_uint_32>(field.height()), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, 5> palette{};
    for (std::size_t k = 0; k < 5; ++k) {
        palette[k] = {CellColours[k].r, CellColours[k].g, CellColours[k].b};
    }
    png_set_PLTE(png, info, palette.data(), 5);
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    // libpng's structure wants pointers to plain char, but png_set_text makes its own copy and
    // leaves the originals unchanged.
    chunk.key = const_cast<char*>(WorldTextKeyword.data());
    chunk.text = const_cast<char*>(text.c_str());
    chunk.text_length = text.size();
    png_set_text(png, info, &chunk, 1);
    png_write_info(png, info);
    // Lets the loop below hand over one byte a pixel, which libpng packs two to a byte. Such
    // conversions are set after png_write_info when writing.
    png_set_packing(png);
    for (int y = 0; y < field.height(); ++y) {
        field.readRow(y, cells);
        for (std::size_t x = 0; x < cells.size(); ++x) {
            // State '3' becomes palette index 3, since the palette was filled in the order of the
            // states.
            row[x] = static_cast<png_byte>(cells[x] - '0');
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool looksLikePng(std::string_view bytes) {
    // The size is tested first because the comparison reads eight bytes.
    return bytes.size() >= 8 &&
           png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

std::string worldText(const Field& field, bool withRules) {
    std::string text;
    const simulation::TypedRules typed = simulation::typedRules(field.ruleSet);
    // The notation is chosen only when all ten typed values lie in its range. readWorldText tells
    // the two forms apart by their first character.
    const bool notation = std::all_of(typed.begin(), typed.end(), [](int v) {
        return v >= simulation::LowestRuleValue && v <= simulation::HighestRuleValue;
    });
    if (withRules && notation) {
        // The notation holds the insurrection switch too.
        text +=
            "rules " + simulation::ruleNotation(simulation::Rules{typed, field.insurrectionOff});
    } else {
        // Values past what the notation (and a picture file) holds, as ten numbers.
        if (withRules) {
            // In int: a stored -32768 is a typed 32768.
            RuleSet r = field.ruleSet;
            const auto fields = ruleFields(r);
            text += "rules";
            for (std::size_t k = 0; k < fields.size(); ++k) {
                const int value = *fields[k];
                // The bads' rules are stored negative and written with the sign turned, so a
                // stored 2 of the goods and a stored -2 of the bads both come out as 2.
                text += " " + std::to_string(k < 5 ? value : -value);
            }
            text += "; ";
        }
        text += std::string("insurrection ") + (field.insurrectionOff ? "off" : "on");
    }
    text += "; edges " + std::string(simulation::edgesName(field.edges()));
    return text;
}

bool readWorldText(std::string_view text, RuleSet& rules, bool& hasRules, bool& insurrectionOff,
                   std::optional<Edges>& edges, std::string& why) {
    // The items may come in any order, empty ones are passed over, and a repeated one replaces the
    // earlier. The switch and the edges keep the caller's values when the text does not name them.
    // On false some results may already be set, so the caller has to drop them all.
    hasRules = false;
    while (!text.empty()) {
        // find gives npos when no semicolon is left; min turns that into the end of the text, so
        // the last item needs no semicolon. The min below does the same for the step past it.
        const std::size_t end = std::min(text.find(';'), text.size());
        const std::string_view item = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (item.empty()) {
            continue;
        }
        const std::size_t space = std::min(item.find(' '), item.size());
        const std::string_view key = item.substr(0, space);
        const std::string_view value = trimmed(item.substr(space));
        // A digit or a minus in front means ten plain numbers, anything else the notation. An
        // empty value falls through to the numbers and fails there at the first one.
        if (key == "rules" && !value.empty() && (value[0] < '0' || value[0] > '9') &&
            value[0] != '-') {
            auto notation = simulation::parseRuleNotation(value);
            if (const auto* wrong = std::get_if<std::string>(&notation)) {
                why = "its rules do not read: " + *wrong;
                return false;
            }
            const auto& parsed = std::get<simulation::Rules>(notation);
            rules = simulation::storedRuleSet(parsed.typed);
            insurrectionOff = parsed.insurrectionOff;
            hasRules = true;
        } else if (key == "rules") {
            // Filled apart from the caller's rules, which change only once all ten numbers have
            // been read and nothing follows them.
            RuleSet read;
            auto fields = ruleFields(read);
            std::string_view rest = value;
            for (std::size_t k = 0; k < fields.size(); ++k) {
                rest = trimmed(rest);
                int v = 0;
                const auto [stop, error] =
                    std::from_chars(rest.data(), rest.data() + rest.size(), v);
                const int stored = k < 5 ? v : -v;
                // The range is tested after the sign is turned: 32768 is good for the bads, stored
                // as -32768, but not for the goods. A number must also end at a space or at the
                // end of the value, so 3x is refused.
                if (error != std::errc{} || stored < -32768 || stored > 32767 ||
                    (stop != rest.data() + rest.size() && *stop != ' ')) {
                    why = "its rules are not ten whole numbers of 16 bits: \"" +
                          std::string(value) + "\"";
                    return false;
                }
                *fields[k] = static_cast<std::int16_t>(stored);
                rest.remove_prefix(static_cast<std::size_t>(stop - rest.data()));
            }
            if (!trimmed(rest).empty()) {
                why = "its rules hold more than ten numbers: \"" + std::string(value) + "\"";
                return false;
            }
            rules = read;
            hasRules = true;
        } else if (key == "insurrection" && (value == "on" || value == "off")) {
            insurrectionOff = value == "off";
        } else if (key == "edges" && simulation::edgesNamed(value)) {
            edges = simulation::edgesNamed(value);
        } else {
            // An unknown key, or a known one with a value that does not read, refuses the whole
            // text and is not skipped.
            why = "its text does not read: \"" + std::string(item) + "\"";
            return false;
        }
    }
    return true;
}

std::optional<WorldImage> worldFromPng(std::string_view bytes, ColourMatch match,
                                       std::string& why) {
    if (!looksLikePng(bytes)) {
        why = "it is not a PNG image";
        return std::nullopt;
    }
    // Comes before any libpng call that reads chunks, as those already ask for memory by the
    // declared lengths.
    if (const auto problem = chunkProblem(bytes)) {
        why = "the image is damaged (" + *problem + ")";
        return std::nullopt;
    }
    Reader reader;
    reader.bytes = bytes;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, readerError, readerWarning);
    if (reader.png != nullptr) {
        reader.info = png_create_info_struct(reader.png);
    }
    if (reader.png == nullptr || reader.info == nullptr) {
        why = "there is not enough memory to read it";
        return std::nullopt;
    }
    Header header;
    if (!readHeader(reader, header, match)) {
        why = std::string("the image is damaged (") + reader.message + ")";
        return std::nullopt;
    }
    const auto width = static_cast<std::int64_t>(header.width);
    const auto height = static_cast<std::int64_t>(header.height);
    if (width < Field::MinimumSide || height < Field::MinimumSide) {
        why = "it is " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels, and a world is at least 8 cells a side";
        return std::nullopt;
    }
    // The loop below takes each row once from top to bottom, while an interlaced image comes in
    // several passes.
    if (header.interlace != PNG_INTERLACE_NONE) {
        why = "it is interlaced; save it without interlacing";
        return std::nullopt;
    }
    // Which state each palette entry stands for; -1 for a colour that is no cell's.
    std::array<int, 256> stateOf{};
    stateOf.fill(-1);
    if (match == ColourMatch::Exact) {
        if (header.colourType != PNG_COLOR_TYPE_PALETTE) {
            why = "it is not an indexed image in the five cell colours (morv convert imports it)";
            return std::nullopt;
        }
        // Palette entries may come in any order, and two may stand for the same state. An entry of
        // another colour does no harm until a pixel uses it.
        for (int k = 0; k < header.paletteSize; ++k) {
            const Colour& c = header.palette[static_cast<std::size_t>(k)];
            for (int s = 0; s < 5; ++s) {
                const Colour& cell = CellColours[static_cast<std::size_t>(s)];
                if (c.r == cell.r && c.g == cell.g && c.b == cell.b) {
                    stateOf[static_cast<std::size_t>(k)] = '0' + s;
                }
            }
        }
    }
    RuleSet rules;
    bool hasRules = false;
    bool insurrectionOff = false;
    std::optional<Edges> edges;
    // An image without the text is still a world: it keeps the default rules, the insurrection
    // switched on and hasRules false.
    if (header.hasText &&
        !readWorldText(header.text, rules, hasRules, insurrectionOff, edges, why)) {
        return std::nullopt;
    }
    std::optional<WorldImage> image;
    std::vector<png_byte> row;
    std::vector<CellState> cells;
    try {
        // The edges are fixed when the field is made, so the text has to be read first; without it
        // the size decides. Both sides fit in an int thanks to the limits set in readHeader.
        const int w = static_cast<int>(width);
        const int h = static_cast<int>(height);
        image.emplace(
            WorldImage{Field(w, h, edges.value_or(simulation::defaultEdges(w, h))), hasRules});
        row.resize(png_get_rowbytes(reader.png, reader.info));
        cells.resize(static_cast<std::size_t>(w));
    } catch (const std::bad_alloc&) {
        why = "its " + std::to_string(width) + " x " + std::to_string(height) +
              " cells do not fit in the memory";
        return std::nullopt;
    }
    Field& field = image->field;
    field.ruleSet = rules;
    field.insurrectionOff = insurrectionOff;
    const bool rgb = match == ColourMatch::Nearest;
    // Guards the indexing below, which needs three bytes a cell after the conversion to colours,
    // or one a cell for palette indices.
    if (row.size() < cells.size() * (rgb ? 3 : 1)) {
        why = "its rows are shorter than the image is wide";
        return std::nullopt;
    }
    for (int y = 0; y < field.height(); ++y) {
        if (!readRow(reader, row.data())) {
            why = std::string("the image is damaged (") + reader.message + ")";
            return std::nullopt;
        }
        for (std::size_t x = 0; x < cells.size(); ++x) {
            if (rgb) {
                cells[x] = nearestState(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
                continue;
            }
            // The table has an entry for each value a byte can take, so the index stays in range
            // even when it lies past the image's own palette.
            const int state = stateOf[row[x]];
            if (state < 0) {
                const Colour c = header.palette[row[x]];
                why = "the pixel at " + std::to_string(x) + "," + std::to_string(y) +
                      " has the colour #" +
                      [&] {
                          char hex[8];
                          std::snprintf(hex, sizeof hex, "%02x%02x%02x", c.r, c.g, c.b);
                          return std::string(hex);
                      }() +
                      ", which is none of the five cell colours (morv convert imports it)";
                return std::nullopt;
            }
            cells[x] = static_cast<CellState>(state);
        }
        field.writeRow(y, cells);
    }
    return image;
}

std::string worldPngBytes(const Field& field, bool withRules) {
    // Gets no error pointer, because writerError only jumps and stores nothing.
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, writerError, readerWarning);
    if (png == nullptr) {
        throw std::bad_alloc();
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::bad_alloc();
    }
    // These objects are made before writeImage sets up its jump, so a jump back into it skips none
    // of their destructors.
    std::string out;
    const std::string text = worldText(field, withRules);
    std::vector<png_byte> row(static_cast<std::size_t>(field.width()));
    std::vector<CellState> cells(static_cast<std::size_t>(field.width()));
    const bool written = writeImage(png, info, field, text, out, cells, row);
    // Stands ahead of the test so that libpng's structures are freed whether or not the writing
    // worked.
    png_destroy_write_struct(&png, &info);
    if (!written) {
        throw std::bad_alloc();  // the writer fails only for memory
    }
    return out;
}

}  // namespace morv::persistence
