#include "render/render_pen.h"

namespace {

// PC colour numbers to ANSI colour numbers (the PC's blue is bit 0, ANSI's is bit 2).
constexpr uint8_t AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int ForegroundParameter(uint8_t colour) {
  if (colour == OwnColour) return 39;
  return colour < 8 ? 30 + AnsiOfPc[colour] : 90 + AnsiOfPc[colour - 8];
}

int BackgroundParameter(uint8_t colour) { return colour == OwnColour ? 49 : 40 + AnsiOfPc[colour]; }

struct Parameters {
  int values[4];
  int count = 0;
  void Add(int v) { values[count++] = v; }
  int Length() const {
    if (count == 0) return 0;
    int n = 3 + count - 1;
    for (int i = 0; i < count; ++i) n += DigitCount(values[i]);
    return n;
  }
  void AppendTo(ByteRun& out) const {
    if (count == 0) return;
    out.Add("\x1b[");
    for (int i = 0; i < count; ++i) {
      if (i) out.Add(';');
      out.AddNumber(values[i]);
    }
    out.Add('m');
  }
};

}  // namespace

Pen AppendPenChange(ByteRun& out, const Pen* from, const Pen& to, bool backgroundOnly) {
  // From the current pen: change only the halves that differ.
  Parameters step;
  Pen stepped = from ? *from : Pen{};
  if (from) {
    if (!backgroundOnly && from->foreground != to.foreground) step.Add(ForegroundParameter(to.foreground));
    if (from->background != to.background) step.Add(BackgroundParameter(to.background));
    if (!backgroundOnly && from->blink != to.blink) step.Add(to.blink ? 5 : 25);
    if (step.count == 0) return *from;
    if (!backgroundOnly) stepped = to;
    stepped.background = to.background;
  }
  // From a reset: 0 (empty when it is the only one), then what is not the default.
  Parameters reset;
  reset.Add(0);
  if (!backgroundOnly && to.foreground != OwnColour) reset.Add(ForegroundParameter(to.foreground));
  if (to.background != OwnColour) reset.Add(BackgroundParameter(to.background));
  if (!backgroundOnly && to.blink) reset.Add(5);
  const int resetLength = reset.count == 1 ? 3 : reset.Length();
  if (from && step.Length() <= resetLength) {
    step.AppendTo(out);
    return stepped;
  }
  if (reset.count == 1) {
    out.Add("\x1b[m");
  } else {
    reset.AppendTo(out);
  }
  Pen after;
  after.background = to.background;
  if (!backgroundOnly) after = to;
  return after;
}
