#pragma once
// The fields of the configuration, one row each: what the form, the file, the command line
// and --check know of a field is read from this table alone, and the number of fields is
// the number of its rows.
#include <cstdint>
#include <iterator>

#include "short_string.h"

struct FieldSpec {
  ShortString label;  // 39 characters: the name, blanks to the colon in 38, the colon, a blank
  uint8_t row;
  int16_t maxLength;
  uint8_t mode;       // the editor's mode letter
  ShortString allowed;
  const char* name;   // on the command line (--get, --set)
  const char* words;  // in what --check says of the field's line
  ShortString defaultValue;  // in a file made with the defaults
};

// The fields, in the order of their values and of the file's lines (field 0 is the first).
inline constexpr FieldSpec FieldTable[] = {
    {"Sysops Name                          : ", 6, 39, 'N', "", "sysop", "the sysop's name", "System Operator"},
    {"BBS Name                             : ", 7, 39, 'N', "", "bbs", "the BBS name", "Ferrandel"},
    {"Path And Name To Dorinfo1.Def        : ", 8, 39, 'U', "", "dorinfo", "the door file path",
     "C:\\Ra\\Dorinfo1.Def"},
};
constexpr int FieldCount = static_cast<int>(std::size(FieldTable));

// The form draws the box's lines one after another from row 5, so field k's line is row
// 6 + k, and the box's bottom edge must stay above the question on row 23.
constexpr bool FieldsFitTheBox() {
  for (int k = 0; k < FieldCount; ++k) {
    const FieldSpec& field = FieldTable[k];
    if (field.row != 6 + k || field.label.length != 39) return false;
    if (field.name == nullptr || field.name[0] == '\0') return false;
    if (field.words == nullptr || field.words[0] == '\0') return false;
  }
  return 6 + FieldCount < 23;
}
static_assert(FieldsFitTheBox(), "each field: row 6 + k, a 39-character label, a name and words; the box above row 23");
