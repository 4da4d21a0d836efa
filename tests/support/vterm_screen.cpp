/*
 * Wraps a libvterm terminal so that bytes can be fed to it and its display inspected. Input runs
 * through libvterm's parser; cells and cursor position are read back on demand, while cursor
 * visibility, blink, shape, bells and scrolled lines are kept in members that callbacks update
 * during parsing. Positions count from 1 for callers and from 0 in libvterm, and are converted
 * here.
 */
#include "vterm_screen.h"

#include <stdexcept>

#include "utf8_text.h"

namespace {

int ColourIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return DefaultColour;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // an RGB colour: never sent by the console
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns, bool utf8) : rows_(rows), columns_(columns) {
  vt_ = vterm_new(rows, columns);
  if (!vt_) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer, not a copy, so the table must outlive the terminal: hence static.
  static const VTermScreenCallbacks callbacks = {
      nullptr, nullptr, nullptr, &VtermScreen::OnTermProp, &VtermScreen::OnBell, nullptr, &VtermScreen::OnPushLine,
      nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // The reset reports the cursor's starting properties through OnTermProp, so the callbacks have
  // to be set before it.
  vterm_screen_reset(screen_, 1);
}

// This frees the screen too, which belongs to vt_.
VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

// Empties libvterm's queue of replies in pieces of up to 256 bytes; a second call returns only
// what came since.
std::string VtermScreen::TakeAnswers() {
  std::string answers;
  char buffer[256];
  while (const size_t got = vterm_output_read(vt_, buffer, sizeof buffer)) answers.append(buffer, got);
  return answers;
}

VTermScreenCell VtermScreen::CellAt(int column, int row) const {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) throw std::out_of_range("cell outside the terminal");
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

uint32_t VtermScreen::CharAt(int column, int row) const {
  const uint32_t c = CellAt(column, row).chars[0];
  // libvterm gives 0 for an empty cell and -1 for the right half of a wide character; both read as
  // a blank.
  return c == 0 || c == static_cast<uint32_t>(-1) ? 32 : c;
}

int VtermScreen::ForegroundAt(int column, int row) const { return ColourIndex(CellAt(column, row).fg, true); }
int VtermScreen::BackgroundAt(int column, int row) const { return ColourIndex(CellAt(column, row).bg, false); }
bool VtermScreen::BlinkAt(int column, int row) const { return CellAt(column, row).attrs.blink != 0; }

// Blink is left out because BlinkAt reports it.
bool VtermScreen::OtherAttributesAt(int column, int row) const {
  const VTermScreenCellAttrs a = CellAt(column, row).attrs;
  return a.bold || a.underline || a.italic || a.reverse || a.strike || a.font || a.dwl || a.dhl;
}

std::string VtermScreen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += EncodeUtf8(CharAt(column, row));
  return text;
}

int VtermScreen::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int VtermScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermScreen::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursorVisible_ = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORBLINK:
      self->cursorBlink_ = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      self->cursorShape_ = value->number;
      break;
    default:
      break;
  }
  return 1;
}

int VtermScreen::OnBell(void* user) {
  ++static_cast<VtermScreen*>(user)->bells_;
  return 1;
}

int VtermScreen::OnPushLine(int, const VTermScreenCell*, void* user) {
  // Called once for each line that leaves the top of the screen.
  ++static_cast<VtermScreen*>(user)->scrolledLines_;
  return 1;
}
