// The keys in the bytes a terminal (or a script) sends.
#include "platform/front_ends/terminal/terminal_input.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/pc/code_page.hpp"
#include "platform/pc/crt.hpp"

namespace morv::platform {

namespace pointer {
// GoogleTest finds this function through the event's namespace, so it must stand in pointer and
// not in the unnamed namespace below. It makes a failed comparison of event lists readable.
void PrintTo(const PointerEvent& event, std::ostream* out) {
    *out << "{kind " << static_cast<int>(event.kind) << ", button "
         << static_cast<int>(event.button) << (event.shift ? ", Shift" : "") << ", " << event.x
         << ", " << event.y << "}";
}
}  // namespace pointer

namespace {

using terminal::InputParser;

Key key(std::uint8_t c) {
    return Key::character(c);
}
// Such a key is what a PC program reads as a 0 followed by a scan code. The same number as a
// character is a different key: character 72 is 'H', scan code 72 is Up.
Key extended(std::uint8_t scanCode) {
    return Key::extended(scanCode);
}
const Key CtrlBreak = Key::ctrlBreak();
const Key Esc = key(27);
const Key Enter = key(13);

// Every byte fed one at a time, then the end of what came.
std::vector<Key> decode(const std::string& bytes) {
    // A new parser for each call keeps a carriage return or an unfinished sequence from affecting
    // the next case.
    InputParser parser;
    std::vector<Key> keys;
    for (char c : bytes) {
        parser.feed(static_cast<std::uint8_t>(c), keys);
    }
    // The flush settles what is still open. A lone ESC becomes the Esc key, while a sequence or a
    // UTF-8 character that was cut short gives nothing.
    parser.flush(keys);
    return keys;
}

// Key lists are compared as text, so that a failure shows both lists in full. Enter and Up become
// "char 13; scan 72; ". The kind is part of the text, so a character and a scan code with the same
// number stay different, and codes are written as numbers because many are control characters.
std::string describe(const std::vector<Key>& keys) {
    std::string text;
    for (const auto& k : keys) {
        switch (k.kind) {
            case Key::Kind::Character:
                text += "char " + std::to_string(k.code) + "; ";
                break;
            case Key::Kind::Extended:
                text += "scan " + std::to_string(k.code) + "; ";
                break;
            case Key::Kind::CtrlBreak:
                text += "break; ";
                break;
        }
    }
    return text;
}

// The bytes are a std::string and not a C string, since a row may hold a NUL. The description also
// becomes the test's name, so it must stay unique within its group.
struct Decoding {
    const char* what;
    std::string bytes;
    std::vector<Key> keys;
};

void PrintTo(const Decoding& row, std::ostream* out) {
    *out << row.what;
}

class KeyDecoding : public ::testing::TestWithParam<Decoding> {};

// Runs once for each row of the tables below, each with its own parser through decode.
TEST_P(KeyDecoding, GivesThePcKeys) {
    const auto& row = GetParam();
    EXPECT_EQ(describe(decode(row.bytes)), describe(row.keys));
}

// A test name from a case's description.
std::string caseName(const ::testing::TestParamInfo<Decoding>& info) {
    std::string name;
    for (char c : std::string(info.param.what)) {
        // GoogleTest accepts just letters, digits and underscores in such a name, so "CR LF is one
        // Enter" becomes CR_LF_is_one_Enter. Two descriptions that differ in punctuation alone
        // would clash. The cast is needed because std::isalnum must not be given a negative char.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// Enter comes at the carriage return, and a line feed directly after it is swallowed. The pairing
// works in that order alone, so LF CR is two Enters, and an ESC in between breaks it. Both DEL and
// BS give character 8, whichever the terminal sends for Backspace, and byte 3 is Ctrl-Break and
// not a character. The row with NUL passes its length of 2, as the string would otherwise end
// before its first byte.
INSTANTIATE_TEST_SUITE_P(
    PlainBytes, KeyDecoding,
    ::testing::Values(
        Decoding{"letters", "aZ7 ", {key('a'), key('Z'), key('7'), key(' ')}},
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
        Decoding{"NUL is Ctrl+At, 0 then 3", std::string("\0a", 2), {extended(3), key('a')}}),
    caseName);

// Three forms are covered: ESC [ with a letter, ESC [ with a number and ~, and ESC O with a
// letter. The numbers of the function keys have a gap while the scan codes run on: F5 is 15 and F6
// is 17, but they give 63 and 64. The last rows check that a sequence ends exactly at its final
// byte, so the next key or sequence is read afresh.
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

// Two rules meet here. An ESC that starts no sequence is the Esc key, and the byte after it is
// then read on its own. Once a sequence has begun, an unknown one is swallowed up to its final
// byte, so that its digits are not typed as text; even 100 digits are. A control byte inside
// breaks the sequence off and still counts itself, so "\x1b[1;\ra" gives Enter and 'a', but CAN
// cancels without giving a key. The literals after \x18 are split because the 'a' would be read as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(
    UnknownEscapes, KeyDecoding,
    ::testing::Values(
        Decoding{"ESC alone", "\x1b", {Esc}},
        Decoding{"ESC then a letter", "\x1bx", {Esc, key('x')}},
        Decoding{"ESC ESC", "\x1b\x1b", {Esc, Esc}},
        Decoding{"ESC then a sequence", "\x1b\x1b[A", {Esc, extended(72)}},
        Decoding{"ESC then Enter", "\x1b\r", {Esc, Enter}},
        Decoding{"ESC then Ctrl-Break", "\x1b\x03", {Esc, CtrlBreak}},
        Decoding{"unknown final", "\x1b[y", {}}, Decoding{"unknown number", "\x1b[9~", {}},
        Decoding{"F5 gap", "\x1b[16~", {}}, Decoding{"unknown SS3", "\x1bOz", {}},
        Decoding{"cut short", "\x1b[2", {}}, Decoding{"unknown final with a number", "\x1b[1a", {}},
        Decoding{"unknown then a key", "\x1b[1;5yq", {key('q')}},
        Decoding{
            "the reported Ctrl Right", "\r\x1b[1;5Cn\r", {Enter, extended(116), key('n'), Enter}},
        Decoding{"private marker", "\x1b[?1;2c", {}}, Decoding{"mouse report", "\x1b[<0;12;7M", {}},
        Decoding{"focus in and out", "\x1b[I\x1b[O", {}},
        Decoding{"intermediate byte", "\x1b[2$", {}},
        Decoding{"three parameters", "\x1b[1;5;2A", {}},
        Decoding{"first number not 1", "\x1b[2;5A", {}},
        Decoding{"keypad 5 is no key", "\x1b[E\x1bOE", {}},
        Decoding{"overlong", "\x1b[" + std::string(100, '1') + "~x", {key('x')}},
        Decoding{"control byte breaks it off", "\x1b[1;\ra", {Enter, key('a')}},
        Decoding{"ESC breaks it off", "\x1b[1\x1b[A", {extended(72)}},
        Decoding{"CAN cancels it",
                 "\x1b[1\x18"
                 "a",
                 {key('a')}},
        Decoding{"Linux console unknown", "\x1b[[Z", {}}),
    caseName);

// The second number is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, Meta 8. So 5 is Ctrl, 3 is
// Alt and 9 is Meta, which counts as Alt; 7 is Alt with Ctrl, where Alt wins. Shift changes
// nothing for the cursor and editing keys but has codes of its own for function keys. From F1 to
// F10 these run on from 84 with Shift, 94 with Ctrl and 104 with Alt, so Ctrl F4 is 94 + 3 = 97.
// F11 and F12 lie outside these runs.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, KeyDecoding,
    ::testing::Values(Decoding{"Ctrl Right", "\x1b[1;5C", {extended(116)}},
                      Decoding{"Ctrl Left", "\x1b[1;5D", {extended(115)}},
                      Decoding{"Ctrl Up", "\x1b[1;5A", {extended(141)}},
                      Decoding{"Ctrl Down", "\x1b[1;5B", {extended(145)}},
                      Decoding{"Ctrl Home", "\x1b[1;5H", {extended(119)}},
                      Decoding{"Ctrl End", "\x1b[1;5F", {extended(117)}},
                      Decoding{"Ctrl PgUp", "\x1b[5;5~", {extended(132)}},
                      Decoding{"Ctrl PgDn", "\x1b[6;5~", {extended(118)}},
                      Decoding{"Ctrl Insert", "\x1b[2;5~", {extended(146)}},
                      Decoding{"Ctrl Delete", "\x1b[3;5~", {extended(147)}},
                      Decoding{"Alt Up", "\x1b[1;3A", {extended(152)}},
                      Decoding{"Alt Left", "\x1b[1;3D", {extended(155)}},
                      Decoding{"Alt Right", "\x1b[1;3C", {extended(157)}},
                      Decoding{"Alt Down", "\x1b[1;3B", {extended(160)}},
                      Decoding{"Alt Home", "\x1b[1;3H", {extended(151)}},
                      Decoding{"Alt End", "\x1b[1;3F", {extended(159)}},
                      Decoding{"Alt PgUp", "\x1b[5;3~", {extended(153)}},
                      Decoding{"Alt PgDn", "\x1b[6;3~", {extended(161)}},
                      Decoding{"Alt Insert", "\x1b[2;3~", {extended(162)}},
                      Decoding{"Alt Delete", "\x1b[3;3~", {extended(163)}},
                      Decoding{"Meta counts as Alt", "\x1b[1;9A", {extended(152)}},
                      Decoding{"Ctrl Alt is Alt", "\x1b[1;7C", {extended(157)}},
                      Decoding{"Shift Up stays Up", "\x1b[1;2A", {extended(72)}},
                      Decoding{"Shift Delete stays Delete", "\x1b[3;2~", {extended(83)}},
                      Decoding{"modifier 1 is none", "\x1b[1;1C", {extended(77)}},
                      Decoding{"a number but no modifier", "\x1b[1C", {extended(77)}},
                      Decoding{"Shift F1", "\x1b[1;2P", {extended(84)}},
                      Decoding{"Ctrl F4", "\x1b[1;5S", {extended(97)}},
                      Decoding{"Alt F1 as SS3", "\x1bO3P", {extended(104)}},
                      Decoding{"Shift F5", "\x1b[15;2~", {extended(88)}},
                      Decoding{"Ctrl F10", "\x1b[21;5~", {extended(103)}},
                      Decoding{"Alt F10", "\x1b[21;3~", {extended(113)}},
                      Decoding{"Shift F11", "\x1b[23;2~", {extended(135)}},
                      Decoding{"Ctrl F12", "\x1b[24;5~", {extended(138)}},
                      Decoding{"Alt F12", "\x1b[24;3~", {extended(140)}},
                      Decoding{"Ctrl Right as SS3", "\x1bO5C", {extended(116)}}),
    caseName);

// Terminals send the same key in different ways, and each form must give the same code. In the
// keypad's forms the letter is the character plus 64: 'p' is 112 and gives '0' at 48, 'k' gives
// '+', and 'M' gives 13. The Linux console puts a second bracket before its letter, so the A in
// ESC [ [ A means F1 and not Up.
INSTANTIATE_TEST_SUITE_P(
    MoreKeys, KeyDecoding,
    ::testing::Values(Decoding{"application cursor Up", "\x1bOA", {extended(72)}},
                      Decoding{"application cursor Down", "\x1bOB", {extended(80)}},
                      Decoding{"application cursor Right", "\x1bOC", {extended(77)}},
                      Decoding{"application cursor Left", "\x1bOD", {extended(75)}},
                      Decoding{"application Home", "\x1bOH", {extended(71)}},
                      Decoding{"application End", "\x1bOF", {extended(79)}},
                      Decoding{"F1 as CSI", "\x1b[P", {extended(59)}},
                      Decoding{"F1 as 11", "\x1b[11~", {extended(59)}},
                      Decoding{"F4 as 14", "\x1b[14~", {extended(62)}},
                      Decoding{"F11", "\x1b[23~", {extended(133)}},
                      Decoding{"F12", "\x1b[24~", {extended(134)}},
                      Decoding{"Shift Tab", "\x1b[Z", {extended(15)}},
                      Decoding{"rxvt Home and End", "\x1b[7~\x1b[8~", {extended(71), extended(79)}},
                      Decoding{"Linux console F1", "\x1b[[A", {extended(59)}},
                      Decoding{"Linux console F5", "\x1b[[E", {extended(63)}},
                      Decoding{"keypad Enter", "\x1bOM", {Enter}},
                      Decoding{"keypad digits", "\x1bOp\x1bOy", {key('0'), key('9')}},
                      Decoding{"keypad signs",
                               "\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn",
                               {key('+'), key('-'), key('*'), key('/'), key('.')}}),
    caseName);

// Text is UTF-8 outside and code page 850 inside.
INSTANTIATE_TEST_SUITE_P(
    Utf8, KeyDecoding,
    ::testing::Values(
        Decoding{"e acute", "caf\xc3\xa9", {key('c'), key('a'), key('f'), key(0x82)}},
        Decoding{"u umlaut and capital A ring", "\xc3\xbc\xc3\x85", {key(0x81), key(0x8f)}},
        Decoding{"pound and box drawing", "\xc2\xa3\xe2\x95\x94", {key(0x9c), key(0xc9)}},
        Decoding{"no cp850 character", "\xe2\x82\xac!", {key('!')}},
        Decoding{"a four-byte character", "\xf0\x9f\x98\x80x", {key('x')}},
        Decoding{"stray continuation bytes",
                 "\x80\xbf"
                 "a",
                 {key('a')}},
        Decoding{"a lone lead byte before ASCII",
                 "\xc3"
                 "a",
                 {key('a')}},
        Decoding{"overlong form of a slash", "\xc0\xaf", {}},
        Decoding{"cut short at the end", "a\xc3", {key('a')}},
        Decoding{"ESC breaks a character off", "\xc3\x1b[A", {extended(72)}},
        Decoding{"bytes that are no UTF-8", "\xe9\xff", {}}),
    caseName);

TEST(InputParserState, WaitsForTheRestOfASequence) {
    InputParser parser;
    std::vector<Key> keys;
    // At this point the ESC may be the Esc key or the start of a sequence. The parser does not
    // guess: it gives no key and reports itself pending, which tells the caller that a flush may
    // be needed if nothing more comes.
    parser.feed(0x1b, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(parser.pending());
    parser.feed('[', keys);
    parser.feed('2', keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(parser.pending());
    // The final byte gives the key at once, without a flush.
    parser.feed('~', keys);
    EXPECT_EQ(describe(keys), describe({extended(82)}));
    EXPECT_FALSE(parser.pending());
    keys.clear();
    // With nothing held back a flush must add nothing, or the key would come twice.
    parser.flush(keys);
    EXPECT_TRUE(keys.empty());
}

TEST(InputParserState, WaitsForTheRestOfACharacter) {
    InputParser parser;
    std::vector<Key> keys;
    // 0xe2 announces three bytes. Their payload bits join to 0x2554, the double-line corner, which
    // is 0xc9 in code page 850. Until the third byte has come there is no key, not even for the
    // bytes already read.
    parser.feed(0xe2, keys);
    parser.feed(0x95, keys);
    EXPECT_TRUE(parser.pending());
    EXPECT_TRUE(keys.empty());
    parser.feed(0x94, keys);
    EXPECT_FALSE(parser.pending());
    EXPECT_EQ(describe(keys), describe({key(0xc9)}));
}

TEST(InputParserState, CarriageReturnPairsAcrossChunks) {
    InputParser parser;
    std::vector<Key> keys;
    parser.feed('\r', keys);
    // Enter is given without waiting to see whether a line feed follows, so a terminal that sends
    // a lone carriage return gets no delay. The parser just remembers the return.
    EXPECT_EQ(describe(keys), describe({Enter}));
    keys.clear();
    // This line feed belongs to the return before it, though the keys were collected and cleared
    // in between. It uses up the pairing, so the next line feed is an Enter of its own.
    parser.feed('\n', keys);
    EXPECT_TRUE(keys.empty());
    parser.feed('\n', keys);
    EXPECT_EQ(describe(keys), describe({Enter}));
}

// A stream of every kind of input, cut into two reads at every place: a flush
// comes only at the end, so the keys are the same wherever the cut falls.
TEST(InputParserState, AnyCutBetweenReadsGivesTheSameKeys) {
    // The NUL is added as a single char because it would end a string literal early. The sequence
    // ESC [ 9 ~ is unknown on purpose: it has to vanish without harming its neighbours.
    const std::string stream = std::string("a\r\n\x1b[1;5C\xc3\xa9\x1bOA\x1b[24~\x1b[Z\x1b[9~") +
                               '\0' + "\x7f\x1b[[B\xe2\x95\x94q";
    const std::string expected = describe(decode(stream));
    // Both ends are included, so the first or the second read may also be empty.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        // The same parser takes both reads, as what it holds at the cut has to carry over. There
        // is no flush between them, for it would turn an ESC at the cut into the Esc key.
        InputParser parser;
        std::vector<Key> keys;
        for (const std::string& read : {stream.substr(0, cut), stream.substr(cut)}) {
            for (char c : read) {
                parser.feed(static_cast<std::uint8_t>(c), keys);
            }
        }
        parser.flush(keys);
        EXPECT_EQ(describe(keys), expected) << "cut at " << cut;
    }
    // The expected text came from the parser itself, so it is checked against keys written out by
    // hand. Otherwise a mistake that is the same at every cut would go unnoticed.
    EXPECT_EQ(expected,
              describe({key('a'), Enter, extended(116), key(0x82), extended(72), extended(134),
                        extended(15), extended(3), key(8), extended(60), key(0xc9), key('q')}));
}

// Mouse reports give no key; the wheel's notches are counted, with or without
// modifiers, and no report is a key or a notch but the wheel's.
TEST(InputParserState, MouseReportsCountTheWheelAndTypeNothing) {
    // In these reports 64 is the wheel up and counts +1, 65 is down and counts -1. Modifiers are
    // added to the number: 80 is 64 + 16 for Ctrl, 72 is 64 + 8 for Alt. 66 is no notch, though it
    // also has the wheel's bit, and neither are 0 and 32, a press and a motion. The final M is a
    // press and m a release.
    const struct {
        const char* bytes;
        int notches;
        std::vector<Key> keys;
    } cases[] = {
        {"\x1b[<64;10;5M", 1, {}},
        {"\x1b[<65;10;5M\x1b[<65;11;5M", -2, {}},
        {"\x1b[<80;1;1M\x1b[<72;1;1M", 2, {}},  // with Ctrl, with Alt
        {"\x1b[<0;3;4M\x1b[<0;3;4m\x1b[<32;4;4M\x1b[<66;1;1M", 0, {}},
        {"\x1b[<64;1;1m", 0, {}},  // the release form belongs to no wheel notch
        {"a\x1b[<64;2;2Mb", 1, {key('a'), key('b')}},
    };
    for (const auto& c : cases) {
        InputParser parser;
        std::vector<Key> keys;
        for (const char* b = c.bytes; *b != '\0'; ++b) {
            parser.feed(static_cast<std::uint8_t>(*b), keys);
        }
        // The notches of several reports add up until they are taken. Taking them sets the count
        // back to 0, as the second call shows, so no notch is handled twice.
        EXPECT_EQ(parser.takeWheelNotches(), c.notches) << c.bytes;
        EXPECT_EQ(parser.takeWheelNotches(), 0);
        EXPECT_EQ(describe(keys), describe(c.keys)) << c.bytes;
    }
}

// The button reports, kept in order for the front end: presses with their
// Shift, motions with a button held, releases; columns and rows from 0.
TEST(InputParserState, ButtonReportsAreKeptAsPointerEvents) {
    using Kind = pointer::PointerEvent::Kind;
    using pointer::Button;
    using Event = pointer::PointerEvent;
    // The low two bits of the first number are the button: 0 left, 1 middle, 2 right, 3 none.
    // Added to it are 4 for Shift, 8 for Alt, 16 for Ctrl, 32 for motion and 64 for the wheel. So
    // 34 is a motion with the right button, and 10 is the right button with Alt. 36 is a left
    // motion with Shift, but its event has no Shift. Positions are sent from 1, so 12;7 becomes
    // 11, 6. A report with too few or too many numbers, a minus sign or another final letter
    // leaves no event.
    const struct {
        const char* name;
        const char* bytes;
        std::vector<Event> reports;
    } cases[] = {
        {"left press and release",
         "\x1b[<0;12;7M\x1b[<0;12;7m",
         {{Kind::Press, Button::Left, false, 11, 6}, {Kind::Release, Button::Left, false, 11, 6}}},
        {"middle and right",
         "\x1b[<1;1;1M\x1b[<2;3;4M",
         {{Kind::Press, Button::Middle, false, 0, 0}, {Kind::Press, Button::Right, false, 2, 3}}},
        {"a drag with the right button",
         "\x1b[<2;5;5M\x1b[<34;6;5M\x1b[<34;7;6M\x1b[<2;7;6m",
         {{Kind::Press, Button::Right, false, 4, 4},
          {Kind::Motion, Button::Right, false, 5, 4},
          {Kind::Motion, Button::Right, false, 6, 5},
          {Kind::Release, Button::Right, false, 6, 5}}},
        {"Shift with the left, counted at the press only",
         "\x1b[<4;9;9M\x1b[<36;10;9M",
         {{Kind::Press, Button::Left, true, 8, 8}, {Kind::Motion, Button::Left, false, 9, 8}}},
        {"Ctrl and Alt change no button",
         "\x1b[<16;2;2M\x1b[<10;2;2M",
         {{Kind::Press, Button::Left, false, 1, 1}, {Kind::Press, Button::Right, false, 1, 1}}},
        {"large positions, as pixel reports are",
         "\x1b[<0;1280;961M",
         {{Kind::Press, Button::Left, false, 1279, 960}}},
        {"the wheel, a motion without a button, the extra buttons",
         "\x1b[<64;1;1M\x1b[<65;1;1M\x1b[<66;1;1M\x1b[<35;4;4M\x1b[<128;1;1M",
         {}},
        {"broken reports", "\x1b[<0;1M\x1b[<0;1;2;3M\x1b[<0;1;2x\x1b[<0;-1;2M", {}},
    };
    for (const auto& c : cases) {
        // The name of the case is added to each failure inside the loop, as the raw bytes would be
        // hard to read.
        SCOPED_TRACE(c.name);
        InputParser parser;
        std::vector<Key> keys;
        for (const char* b = c.bytes; *b != '\0'; ++b) {
            parser.feed(static_cast<std::uint8_t>(*b), keys);
        }
        // A report that is not understood must not leak its digits as typed keys either.
        EXPECT_EQ(describe(keys), describe({}));
        EXPECT_EQ(parser.takeMouseReports(), c.reports);
        // Taking the reports empties the list, so each event is handed out once.
        EXPECT_TRUE(parser.takeMouseReports().empty());
    }
}

// The terminal's answer whether it knows the SGR-pixels form: only a known
// mode that can be set offers it; the answer is no key.
TEST(InputParserState, TheAnswerAboutPixelReportsIsKept) {
    // The answer is ESC [ ? mode ; state $ y. The states 1 and 3 mean set and 2 means reset but
    // changeable, so all three offer the form; 0 is an unknown mode and 4 is one that stays reset.
    // The mode must be 1016, and both the $ and the final y must be there. With no answer at all
    // nothing is offered, so a terminal that stays silent counts as one without it.
    const struct {
        const char* bytes;
        bool offered;
    } cases[] = {
        {"\x1b[?1016;1$y", true},  {"\x1b[?1016;2$y", true},  {"\x1b[?1016;3$y", true},
        {"\x1b[?1016;0$y", false}, {"\x1b[?1016;4$y", false}, {"\x1b[?1006;2$y", false},
        {"\x1b[?1016;2y", false},  {"\x1b[?1016;2$p", false}, {"", false},
    };
    for (const auto& c : cases) {
        InputParser parser;
        std::vector<Key> keys;
        for (const char* b = c.bytes; *b != '\0'; ++b) {
            parser.feed(static_cast<std::uint8_t>(*b), keys);
        }
        EXPECT_EQ(parser.pixelReportsOffered(), c.offered) << c.bytes + 1;
        EXPECT_TRUE(keys.empty()) << c.bytes + 1;
    }
}

// Every character of code page 850 from 128 up goes out as UTF-8 and comes
// back as itself; below 128 the bytes stay as they are.
TEST(CodePage, EveryCharacterGoesOutAsUtf8AndComesBack) {
    // The control codes below 32 are left out because some of them are other keys to the parser: 3
    // is Ctrl-Break and 10 is Enter. 127 is skipped for the same reason, since it comes back as
    // character 8.
    for (int code = 32; code < 256; ++code) {
        if (code == 127) {
            continue;
        }
        const std::string cp850(1, static_cast<char>(code));
        const std::string utf8 = codePage::utf8FromCp850(cp850);
        // The two sides must agree in both directions: one byte for each code below 128, and more
        // than one for each code above.
        EXPECT_EQ(utf8.size() == 1, code < 128) << code;
        // The way back is checked twice, through the parser that reads typed keys and through the
        // direct conversion on the next line. The two must agree, or a typed name would differ
        // from a converted one.
        EXPECT_EQ(describe(decode(utf8)), describe({key(static_cast<std::uint8_t>(code))})) << code;
        EXPECT_EQ(codePage::cp850FromUtf8(utf8),
                  std::vector<std::uint8_t>{static_cast<std::uint8_t>(code)});
    }
    // Whole strings are converted character by character, with plain letters kept around the
    // changed ones. In the next line three bytes of box drawing become nine, so the length of the
    // result cannot be taken from the input.
    EXPECT_EQ(codePage::utf8FromCp850("caf\x82.mor"), "caf\xc3\xa9.mor");
    EXPECT_EQ(codePage::utf8FromCp850("\xc9\xcd\xbb"), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97");
}

}  // namespace
}  // namespace morv::platform
