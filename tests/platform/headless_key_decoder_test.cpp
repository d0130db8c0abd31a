/*
 * Feeds strings of terminal bytes through a KeyDecoder and checks the PC keys that come out:
 * characters, extended scan codes or Ctrl-Break. The helper pushes each byte through decodeByte
 * and ends with flushDecoder, then the result and the expected keys are both turned into text and
 * compared, so that a mismatch can be read. Three tables of cases share one parameterised test.
 * The two tests at the end call the decoder directly, to see what it holds back between bytes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/front_ends/headless_front_end.hpp"
#include "platform/pc/crt.hpp"

namespace morv::platform {
namespace {

DecodedKey key(std::uint8_t c) {
    return {DecodedKey::Kind::Character, c};
}
DecodedKey extended(std::uint8_t scanCode) {
    return {DecodedKey::Kind::Extended, scanCode};
}
const DecodedKey CtrlBreak{DecodedKey::Kind::CtrlBreak, 0};
const DecodedKey Esc = key(27);
const DecodedKey Enter = key(13);

// Every byte fed one at a time, then the end of what came.
std::vector<DecodedKey> decode(const std::string& bytes) {
    KeyDecoder decoder;
    std::vector<DecodedKey> keys;
    for (char c : bytes) {
        // The cast gives a value from 0 to 255 even where char is signed: '\xe9' goes in as 233.
        auto more = decodeByte(decoder, static_cast<std::uint8_t>(c));
        keys.insert(keys.end(), more.begin(), more.end());
    }
    // Bytes of an unfinished sequence give no keys until the flush; without it a lone "\x1b" would
    // decode to nothing instead of Esc.
    auto rest = flushDecoder(decoder);
    keys.insert(keys.end(), rest.begin(), rest.end());
    return keys;
}

// Two lists give the same text when they hold the same keys in the same order: 'a' then Ctrl-Break
// becomes "char 97; break; ".
std::string describe(const std::vector<DecodedKey>& keys) {
    std::string text;
    for (const auto& k : keys) {
        switch (k.kind) {
            case DecodedKey::Kind::Character:
                text += "char " + std::to_string(k.code) + "; ";
                break;
            case DecodedKey::Kind::Extended:
                text += "scan " + std::to_string(k.code) + "; ";
                break;
            case DecodedKey::Kind::CtrlBreak:
                text += "break; ";
                break;
        }
    }
    return text;
}

struct Decoding {
    const char* what;
    // The rows build this from string literals, which end at the first zero byte, so a row written
    // that way cannot feed a 0.
    std::string bytes;
    std::vector<DecodedKey> keys;
};

// googletest finds this by the type's namespace, so it must stay beside Decoding; a failure then
// shows the description instead of the raw bytes of the row.
void PrintTo(const Decoding& row, std::ostream* out) {
    *out << row.what;
}

class KeyDecoding : public ::testing::TestWithParam<Decoding> {};

TEST_P(KeyDecoding, GivesThePcKeys) {
    const auto& row = GetParam();
    EXPECT_EQ(describe(decode(row.bytes)), describe(row.keys));
}

// A test name from a case's description.
std::string caseName(const ::testing::TestParamInfo<Decoding>& info) {
    std::string name;
    for (char c : std::string(info.param.what)) {
        // googletest accepts only letters, digits and underscores here and needs unique names, so
        // two descriptions in one table must differ in more than punctuation. "CR LF is one Enter"
        // becomes CR_LF_is_one_Enter. The cast is needed because isalnum is undefined for negative
        // values.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// Only a line feed directly after a carriage return is swallowed. "\r\n" is one Enter, but "\n\r"
// is two, and in "\r\x1b\n" the ESC breaks the pair, so the line feed counts again.
INSTANTIATE_TEST_SUITE_P(
    PlainBytes, KeyDecoding,
    ::testing::Values(Decoding{"letters", "aZ7 ", {key('a'), key('Z'), key('7'), key(' ')}},
                      Decoding{"line feed is Enter", "\n", {Enter}},
                      Decoding{"carriage return is Enter", "\r", {Enter}},
                      Decoding{"CR LF is one Enter", "a\r\nb", {key('a'), Enter, key('b')}},
                      Decoding{"two line feeds are two Enters", "\n\n", {Enter, Enter}},
                      Decoding{"LF CR is two Enters", "\n\r", {Enter, Enter}},
                      Decoding{"two carriage returns are two Enters", "\r\r", {Enter, Enter}},
                      Decoding{"CR then ESC then LF", "\r\x1b\n", {Enter, Esc, Enter}},
                      Decoding{"DEL is Backspace", "\x7f", {key(8)}},
                      Decoding{"BS is Backspace", "\x08", {key(8)}},
                      Decoding{"ETX is Ctrl-Break", "a\x03", {key('a'), CtrlBreak}},
                      Decoding{"other control bytes pass", "\t\x01", {key(9), key(1)}},
                      Decoding{"upper half passes", "\xe9\xff", {key(0xe9), key(0xff)}}),
    caseName);

// Three forms are covered: ESC [ letter, ESC [ number ~ and ESC O letter. The numbers have gaps
// (F5 is 15, F6 is 17) while the scan codes from F1 to F10 run from 59 to 68 without one. In a new
// row, split the literal if a hex digit follows \x1b, since the escape would take it in.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyDecoding,
    ::testing::Values(
        Decoding{"Up", "\x1b[A", {extended(72)}}, Decoding{"Down", "\x1b[B", {extended(80)}},
        Decoding{"Right", "\x1b[C", {extended(77)}}, Decoding{"Left", "\x1b[D", {extended(75)}},
        Decoding{"Home H", "\x1b[H", {extended(71)}}, Decoding{"Home 1", "\x1b[1~", {extended(71)}},
        Decoding{"End F", "\x1b[F", {extended(79)}}, Decoding{"End 4", "\x1b[4~", {extended(79)}},
        Decoding{"PgUp", "\x1b[5~", {extended(73)}}, Decoding{"PgDn", "\x1b[6~", {extended(81)}},
        Decoding{"Insert", "\x1b[2~", {extended(82)}},
        Decoding{"Delete", "\x1b[3~", {extended(83)}}, Decoding{"F1", "\x1bOP", {extended(59)}},
        Decoding{"F2", "\x1bOQ", {extended(60)}}, Decoding{"F3", "\x1bOR", {extended(61)}},
        Decoding{"F4", "\x1bOS", {extended(62)}}, Decoding{"F5", "\x1b[15~", {extended(63)}},
        Decoding{"F6", "\x1b[17~", {extended(64)}}, Decoding{"F7", "\x1b[18~", {extended(65)}},
        Decoding{"F8", "\x1b[19~", {extended(66)}}, Decoding{"F9", "\x1b[20~", {extended(67)}},
        Decoding{"F10", "\x1b[21~", {extended(68)}},
        Decoding{"keys around a sequence", "a\x1b[Bb", {key('a'), extended(80), key('b')}},
        Decoding{"sequences back to back",
                 "\x1b[A\x1b[3~\x1bOP",
                 {extended(72), extended(83), extended(59)}}),
    caseName);

// Bytes that turn out not to form a known sequence come back one by one as characters, so no typed
// key is lost: "\x1b[16~" gives Esc, '[', '1', '6', '~'. A second ESC gives up the first as Esc
// and may start a sequence of its own, as in "\x1b\x1b[A", which is Esc then Up.
INSTANTIATE_TEST_SUITE_P(
    UnknownEscapes, KeyDecoding,
    ::testing::Values(Decoding{"ESC alone", "\x1b", {Esc}},
                      Decoding{"ESC then a letter", "\x1bx", {Esc, key('x')}},
                      Decoding{"ESC ESC", "\x1b\x1b", {Esc, Esc}},
                      Decoding{"ESC then a sequence", "\x1b\x1b[A", {Esc, extended(72)}},
                      Decoding{"ESC then Enter", "\x1b\r", {Esc, Enter}},
                      Decoding{"ESC then Ctrl-Break", "\x1b\x03", {Esc, CtrlBreak}},
                      Decoding{"unknown final", "\x1b[Z", {Esc, key('['), key('Z')}},
                      Decoding{"unknown number", "\x1b[9~", {Esc, key('['), key('9'), key('~')}},
                      Decoding{"F5 gap", "\x1b[16~", {Esc, key('['), key('1'), key('6'), key('~')}},
                      Decoding{"unknown SS3", "\x1bOx", {Esc, key('O'), key('x')}},
                      Decoding{"cut short", "\x1b[2", {Esc, key('['), key('2')}},
                      Decoding{
                          "cut short then a key", "\x1b[1a", {Esc, key('['), key('1'), key('a')}}),
    caseName);

TEST(KeyDecoderState, WaitsForTheRestOfASequence) {
    KeyDecoder decoder;
    EXPECT_TRUE(decodeByte(decoder, 0x1b).empty());
    EXPECT_TRUE(decoderPending(decoder));
    EXPECT_TRUE(decodeByte(decoder, '[').empty());
    EXPECT_TRUE(decodeByte(decoder, '2').empty());
    EXPECT_TRUE(decoderPending(decoder));
    // The last byte completes ESC [ 2 ~, and the four bytes give one key, scan code 82.
    EXPECT_EQ(describe(decodeByte(decoder, '~')), describe({extended(82)}));
    EXPECT_FALSE(decoderPending(decoder));
    // Nothing is held any more, so the flush must not add a stray Esc.
    EXPECT_TRUE(flushDecoder(decoder).empty());
}

// A carriage return gives Enter at once instead of waiting to see whether a line feed follows. The
// decoder remembers it between calls and drops one line feed; the second one is an Enter of its
// own.
TEST(KeyDecoderState, CarriageReturnPairsAcrossChunks) {
    KeyDecoder decoder;
    EXPECT_EQ(describe(decodeByte(decoder, '\r')), describe({Enter}));
    EXPECT_TRUE(decodeByte(decoder, '\n').empty());
    EXPECT_EQ(describe(decodeByte(decoder, '\n')), describe({Enter}));
}

}  // namespace
}  // namespace morv::platform
