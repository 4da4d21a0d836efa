// Every code from 128 to 255 (code page 437's upper half) through each path that carries it
// as a byte: the key decoder (as typed on a terminal that speaks code page 437, and as
// UTF-8), the field editor, the reading and saving of tarnwick.cfg, and the texts of the
// command line in the locale's character set. A byte held in a char is negative where char
// is signed (amd64, i386) and large where it is unsigned (armhf, arm64): every build must
// give the same codes.
#include <gtest/gtest.h>

#include <string>

#include "config_file.h"
#include "console.h"
#include "cp437.h"
#include "field_editor.h"
#include "keys/key_decoder.h"
#include "locale_text.h"
#include "memory_console.h"
#include "scratch_directory.h"
#include "utf8_text.h"

namespace {

constexpr int First = 128;
constexpr int Last = 255;

// The codes the decoder gives for these bytes, each as one char of the result.
std::string Decoded(InputCharset charset, const std::string& bytes) {
  KeyDecoder decoder;
  ResetKeyDecoder(decoder, charset);
  for (const char byte : bytes) FeedKeyByte(decoder, static_cast<uint8_t>(byte));
  std::string codes;
  for (uint8_t code; NextKeyCode(decoder, code);) codes += static_cast<char>(code);
  return codes;
}

// The code's character in UTF-8 (0 and 255 have none of their own, and show as a blank).
std::string Utf8Of(int code) { return EncodeUtf8(Cp437ToUnicode[code]); }

TEST(UpperHalfBytes, KeyDecoderGivesTheCode) {
  for (int code = First; code <= Last; ++code) {
    const std::string byte(1, static_cast<char>(code));
    // 255 from such a terminal is no key (telnet's escape byte, and no character).
    EXPECT_EQ(Decoded(InputCharset::Cp437, byte), code == 255 ? "" : byte)
        << "code " << code << " from a code page 437 terminal";
    EXPECT_EQ(Decoded(InputCharset::Utf8, Utf8Of(code)), code == 255 ? "" : byte) << "code " << code << " as UTF-8";
    EXPECT_EQ(Decoded(InputCharset::Ascii, byte), "") << "code " << code << " from a 7-bit terminal";
  }
}

TEST(UpperHalfBytes, FieldEditorStoresAndShowsTheCode) {
  for (const char mode : {'N', 'U', 'L'}) {
    UseMemoryConsole();
    PlaceCursor(1, 5);
    std::string typed;
    for (int code = First; code < First + 39; ++code) typed += static_cast<char>(code);
    for (const char c : typed) Memory.keys.push_back(static_cast<uint8_t>(c));
    Memory.keys.push_back(13);
    const ShortString result = EditField("", ' ', 39, 7, 0, static_cast<uint8_t>(mode), "");
    EXPECT_EQ(result.view(), typed) << "mode " << mode;
    EXPECT_EQ(TextAt(1, 5, 39), typed) << "mode " << mode;
    EXPECT_EQ(RefusalTones(), 0) << "mode " << mode;
  }
}

TEST(UpperHalfBytes, ConfigurationKeepsTheCodes) {
  ScratchDirectory scratch;
  // Three values that hold every code from 128 to 255 between them.
  std::string values[3];
  for (int code = First; code <= Last; ++code) values[(code - First) % 3] += static_cast<char>(code);
  const std::string file = values[0] + "\r\n" + values[1] + "\r\n" + values[2] + "\r\n";
  WriteBytes("tarnwick.cfg", file);
  const FieldValues loaded = LoadConfiguration();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(loaded[k].view(), values[k]) << "value " << k + 1;
  SaveConfiguration(loaded);
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), file);
}

TEST(UpperHalfBytes, LocaleTextsGiveTheCode) {
  for (int code = First; code <= Last; ++code) {
    // 255 too: its character, the no-break space, is code page 437's 255 in a text given.
    const CodesFromLocale fromUtf8 = FromLocaleText(Utf8Of(code).c_str(), Utf8Charset());
    EXPECT_EQ(fromUtf8.fault, LocaleTextFault::None) << "code " << code;
    EXPECT_EQ(fromUtf8.codes.view(), std::string(1, static_cast<char>(code))) << "code " << code;
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(FromLocaleText(byte.c_str(), AsciiCharset()).fault, LocaleTextFault::NotACharacter) << "code " << code;

    const LocaleText shown = ToLocaleText(CharacterString(static_cast<uint8_t>(code)), Utf8Charset());
    EXPECT_EQ(std::string(shown.bytes, shown.length), code == 255 ? " " : Utf8Of(code)) << "code " << code;
    const LocaleText plain = ToLocaleText(CharacterString(static_cast<uint8_t>(code)), AsciiCharset());
    ASSERT_EQ(plain.length, 1) << "code " << code;
    EXPECT_TRUE(plain.bytes[0] == '?' || plain.bytes[0] == '+' || plain.bytes[0] == '-' || plain.bytes[0] == '|')
        << "code " << code << " shown as " << static_cast<int>(static_cast<uint8_t>(plain.bytes[0]));
  }
}

}  // namespace
