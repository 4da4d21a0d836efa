#include "key_decoder_check.h"

#include "keys/key_decoder.h"

namespace {

// The extended codes the keyboard can give after a 0.
bool IsExtendedCode(uint8_t code) {
  return code == 3 || code == 15 || (code >= 16 && code <= 25) || (code >= 30 && code <= 38) ||
         (code >= 44 && code <= 50) || (code >= 59 && code <= 68) || code == 71 || code == 72 ||
         code == 73 || code == 75 || code == 77 || (code >= 79 && code <= 113) ||
         (code >= 115 && code <= 141) || code == 145;
}

struct Run {
  KeyDecoder decoder;
  InputCharset charset;
  bool afterZero = false;  // the last code taken was a 0 that announces an extended key
  const char* broken = nullptr;
};

void Break(Run& run, const char* rule) {
  if (run.broken == nullptr) run.broken = rule;
}

void TakeCodes(Run& run) {
  uint8_t code = 0;
  while (NextKeyCode(run.decoder, code)) {
    if (run.afterZero) {
      if (!IsExtendedCode(code)) Break(run, "a 0 is followed by a code no key has");
      run.afterZero = false;
      continue;
    }
    if (code == 0) {
      run.afterZero = true;
    } else if (code == 127 || code == 28 || code == 255) {
      Break(run, "a code the keyboard never gives (127, 28 or 255)");
    } else if (code >= 128 && run.charset == InputCharset::Ascii) {
      Break(run, "a code from 128 up from a 7-bit terminal");
    }
  }
  // Codes are taken whole: a 0 is never left without its extended code.
  if (run.afterZero) Break(run, "a 0 without its extended code");
}

// Feeds a byte or times out as the caller does: only with room for any one step.
// Returns how many codes the step gave.
template <typename Step>
int Take(Run& run, Step step) {
  if (KeyDecoderRoom(run.decoder) < KeyDecoderRoomPerByte) TakeCodes(run);
  const int before = KeyDecoderRoom(run.decoder);
  step(run.decoder);
  const int given = before - KeyDecoderRoom(run.decoder);
  // Strictly less, so that a step that overflowed the queue cannot hide.
  if (given >= KeyDecoderRoomPerByte) Break(run, "one step gave more codes than the room it needs");
  return given;
}

int TimeOut(Run& run) {
  const int given = Take(run, [](KeyDecoder& decoder) { KeyDecoderTimeout(decoder); });
  if (KeyDecoderWaiting(run.decoder)) Break(run, "still waiting after the wait ran out");
  return given;
}

}  // namespace

const char* CheckKeyDecoding(const uint8_t* data, size_t size) {
  if (size == 0) return nullptr;
  static const InputCharset Charsets[3] = {InputCharset::Cp437, InputCharset::Utf8, InputCharset::Ascii};
  Run run;
  run.charset = Charsets[data[0] % 3];
  ResetKeyDecoder(run.decoder, run.charset);

  for (size_t i = 1; i < size && run.broken == nullptr; ++i) {
    uint8_t byte = data[i];
    if (byte == 0xFF && i + 1 < size) {
      const uint8_t step = data[++i];
      if (step != 0xFF) {
        switch (step % 4) {
          case 0:
            if (KeyDecoderWaiting(run.decoder)) TimeOut(run);
            break;
          case 1: {
            const bool waiting = KeyDecoderWaiting(run.decoder);
            if (TimeOut(run) > 0 && !waiting)
              Break(run, "the wait running out gave codes while nothing waited");
            break;
          }
          case 2: TakeCodes(run); break;
          case 3: {
            const KeyDecoder kept = run.decoder;
            run.decoder = kept;
            break;
          }
        }
        continue;
      }
    }
    Take(run, [byte](KeyDecoder& decoder) { FeedKeyByte(decoder, byte); });
  }
  if (KeyDecoderWaiting(run.decoder)) TimeOut(run);
  TakeCodes(run);
  if (KeyDecoderRoom(run.decoder) != static_cast<int>(sizeof(run.decoder.queue)))
    Break(run, "codes left in the queue after taking them all");
  return run.broken;
}
