#pragma once
// A terminal emulator in memory (libvterm) for tests: bytes go in, what a user would
// see comes out.  Positions are 1-based (column, row), as on the console.
#include <cstdint>
#include <string>
#include <string_view>

#include <vterm.h>

// A cell colour as the terminal shows it: one of the 16 indexed colours, or the
// terminal's own default for that half of the cell.
constexpr int DefaultColour = -1;

class VtermScreen {
 public:
  // utf8: bytes are read as UTF-8; otherwise as 8-bit characters (C1 controls included).
  VtermScreen(int rows, int columns, bool utf8 = true);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  // What the terminal has answered to requests in the bytes fed (a cursor style asked for
  // with DECRQSS...) since the last take.
  std::string TakeAnswers();

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // The Unicode character shown (32 for a blank or erased cell).
  uint32_t CharAt(int column, int row) const;
  // 0-15, or DefaultColour.
  int ForegroundAt(int column, int row) const;
  int BackgroundAt(int column, int row) const;
  bool BlinkAt(int column, int row) const;
  // True when the cell carries any attribute the console never uses (bold, reverse...).
  bool OtherAttributesAt(int column, int row) const;
  // A row's text in UTF-8, blanks included, all columns.
  std::string RowText(int row) const;

  int CursorColumn() const;
  int CursorRow() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool CursorBlinking() const { return cursorBlink_; }
  // 1 block, 2 underline, 3 bar (libvterm's VTERM_PROP_CURSORSHAPE values).
  int CursorShape() const { return cursorShape_; }

  int Bells() const { return bells_; }
  // Lines pushed off the top of the screen since creation.
  int ScrolledLines() const { return scrolledLines_; }

 private:
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
  static int OnBell(void* user);
  static int OnPushLine(int columns, const VTermScreenCell* cells, void* user);
  VTermScreenCell CellAt(int column, int row) const;

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_, columns_;
  bool cursorVisible_ = true;
  bool cursorBlink_ = true;
  int cursorShape_ = 1;
  int bells_ = 0;
  int scrolledLines_ = 0;
};
