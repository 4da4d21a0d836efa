// The yardstick: the configuration form written the usual way with ncurses.  It draws
// the same screens as configure (the same texts, box, colours and cursor places), takes
// the same keys (Up, Down, Home, End, PgUp and PgDn move the highlight, Enter edits the
// marked value, Backspace and Enter in the editor, Esc asks the question, Y or N ends),
// and ends on the screen cleared in light grey on black.  It reads and writes no file.  The
// benchmarks run it on a pseudo-terminal beside configure and compare what each sends.
#include <curses.h>

#include <cstdlib>

#include <clocale>
#include <cstring>

namespace {

constexpr int Fields = 3;
constexpr int FirstFieldRow = 6;  // 1-based, as configure's rows
constexpr int MaximumLength = 39;

const char* const Labels[Fields] = {"Sysops Name                          : ",
                                    "BBS Name                             : ",
                                    "Path And Name To Dorinfo1.Def        : "};
char Values[Fields][MaximumLength + 1] = {"System Operator", "Ferrandel", "C:\\Ra\\Dorinfo1.Def"};

enum Pair : short { Normal = 1, Marked = 2, Plain = 3 };
attr_t Bright = 0;  // white as bold white where the terminal has only 8 colours

attr_t Colours(Pair pair) { return COLOR_PAIR(pair) | (pair == Marked ? 0 : Bright); }

// Row and column 1-based, as the form's table gives them.
void Text(int row, int column, const char* text, Pair pair) {
  attrset(Colours(pair));
  mvaddstr(row - 1, column - 1, text);
}

void BoxLine(int row, const wchar_t* left, const wchar_t* middle, const wchar_t* right) {
  attrset(Colours(Normal));
  mvaddwstr(row - 1, 0, left);
  for (int i = 0; i < 78; ++i) addwstr(middle);
  addwstr(right);
}

// The label from column 2, the value from column 41, blanks up to column 79; the cursor
// is left at column 80, as configure leaves it.
void FieldRow(int field, Pair pair) {
  const int row = FirstFieldRow + field;
  Text(row, 2, Labels[field], pair);
  addstr(Values[field]);
  for (int n = MaximumLength - static_cast<int>(std::strlen(Values[field])); n > 0; --n) addch(' ');
}

void DrawForm(int marked) {
  bkgdset(COLOR_PAIR(Plain));  // blanks do not show bold
  erase();
  Text(1, 22, "Configuration for Varnholt", Plain);
  Text(2, 22, "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-", Plain);
  BoxLine(5, L"\u250c", L"\u2500", L"\u2510");
  for (int row = 6; row <= 8; ++row) BoxLine(row, L"\u2502", L" ", L"\u2502");
  BoxLine(9, L"\u2514", L"\u2500", L"\u2518");
  for (int field = 0; field < Fields; ++field) FieldRow(field, Normal);
  Text(25, 1, "      Varnholt Config - Quennick - Esc. To Exit & Save", Plain);
  FieldRow(marked, Marked);
}

bool IsBackspace(int key) { return key == KEY_BACKSPACE || key == 127 || key == 8; }
bool IsEnter(int key) { return key == '\r' || key == '\n' || key == KEY_ENTER; }

// The marked value edited in place: printable keys appended while there is room,
// Backspace takes the last one back, Enter ends.
void Edit(int field) {
  char* value = Values[field];
  const int row = FirstFieldRow + field - 1;
  int length = static_cast<int>(std::strlen(value));
  curs_set(1);
  move(row, 40 + length);
  for (;;) {
    const int key = getch();
    if (IsEnter(key)) break;
    attrset(Colours(Marked));
    if (IsBackspace(key)) {
      if (length == 0) continue;
      value[--length] = '\0';
      mvaddch(row, 40 + length, ' ');
      move(row, 40 + length);
    } else if (key >= 32 && key < 127 && length < MaximumLength) {
      value[length++] = static_cast<char>(key);
      value[length] = '\0';
      addch(static_cast<chtype>(key));
    }
  }
  curs_set(0);
  move(row, 79);
}

void Move(int& marked, int to) {
  FieldRow(marked, Normal);
  marked = to;
  FieldRow(marked, Marked);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(250);  // configure's wait, unless told otherwise
  start_color();
  const short white = COLORS >= 16 ? 15 : COLOR_WHITE;
  Bright = COLORS >= 16 ? 0 : A_BOLD;
  init_pair(Normal, white, COLOR_BLUE);
  init_pair(Marked, COLOR_BLACK, COLOR_WHITE);
  init_pair(Plain, white, COLOR_BLACK);
  curs_set(0);

  int marked = 0;
  DrawForm(marked);
  for (int key = 0; key != 27;) {
    key = getch();
    if (key == KEY_UP) Move(marked, (marked + Fields - 1) % Fields);
    if (key == KEY_DOWN) Move(marked, (marked + 1) % Fields);
    if (key == KEY_HOME || key == KEY_PPAGE) Move(marked, 0);
    if (key == KEY_END || key == KEY_NPAGE) Move(marked, Fields - 1);
    if (IsEnter(key)) Edit(marked);
  }

  Text(23, 1, "                                                   ", Plain);
  Text(23, 1, "Do you wish to Save & Exit? (Y/N) ->", Plain);
  curs_set(1);
  for (int key = 0; key != 'y' && key != 'Y' && key != 'n' && key != 'N';) key = getch();

  // The same last screen: blank in light grey on black (the white of the colour pair
  // without bold).
  attrset(COLOR_PAIR(Plain));
  erase();
  refresh();
  endwin();
  return 0;
}
