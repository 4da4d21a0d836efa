// Key decoder throughput: bytes a terminal sends, turned into key codes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "keys/key_decoder.h"

namespace {

// Typing with the odd key from the keypad and accented letters, as a user edits a form.
std::string TypingMix() {
  const std::string pieces[] = {
      "System Operator",  "\x1b[A",     "\x1b[B",      "Ferrandel BBS", "\r",
      "C:\\RA\\DORINFO1.DEF", "\x7f\x7f", "\x1bOH",     "\x1b[4~",      "caf\xc3\xa9 ",
      "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", "\x1b[1;5C", "\x1b[15~", "na\xc3\xafve",
      "\t",               "\x1b[6~",    "\x1bq",       "M\xc3\xbcller",
  };
  std::string mix;
  while (mix.size() < 64 * 1024)
    for (const std::string& piece : pieces) mix += piece;
  return mix;
}

// Takes the codes out as the device does, whenever the queue runs short of room.
void Decode(benchmark::State& state, const std::string& input, InputCharset charset) {
  KeyDecoder decoder;
  ResetKeyDecoder(decoder, charset);
  uint64_t sum = 0;
  for (auto _ : state) {
    for (const char byte : input) {
      if (KeyDecoderRoom(decoder) < KeyDecoderRoomPerByte) {
        uint8_t code = 0;
        while (NextKeyCode(decoder, code)) sum += code;
      }
      FeedKeyByte(decoder, static_cast<uint8_t>(byte));
    }
    if (KeyDecoderWaiting(decoder)) KeyDecoderTimeout(decoder);
    uint8_t code = 0;
    while (NextKeyCode(decoder, code)) sum += code;
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}

void BM_KeyDecoderTypingMix(benchmark::State& state) {
  static const std::string input = TypingMix();
  Decode(state, input, InputCharset::Utf8);
}
BENCHMARK(BM_KeyDecoderTypingMix);

void BM_KeyDecoderPlainText(benchmark::State& state) {
  static const std::string input(64 * 1024, 'x');
  Decode(state, input, InputCharset::Utf8);
}
BENCHMARK(BM_KeyDecoderPlainText);

// Every key an escape sequence: holding an arrow key down.
void BM_KeyDecoderArrowKeys(benchmark::State& state) {
  static const std::string input = [] {
    std::string keys;
    while (keys.size() < 64 * 1024) keys += "\x1b[A\x1b[B\x1bOC\x1b[1;5D\x1b[5~";
    return keys;
  }();
  Decode(state, input, InputCharset::Utf8);
}
BENCHMARK(BM_KeyDecoderArrowKeys);

// Every character outside ASCII: pasted box drawing and accented text.
void BM_KeyDecoderUtf8Text(benchmark::State& state) {
  static const std::string input = [] {
    std::string text;
    while (text.size() < 64 * 1024) text += "\xc3\xa9\xe2\x95\x90\xe2\x96\x91\xc3\xbc\xce\xb1";
    return text;
  }();
  Decode(state, input, InputCharset::Utf8);
}
BENCHMARK(BM_KeyDecoderUtf8Text);

}  // namespace
