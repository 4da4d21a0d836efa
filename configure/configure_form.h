#pragma once
// The configuration form: three labelled fields in a box, one of them highlighted.
#include <cstdint>

#include "short_string.h"

struct FieldSpec {
  ShortString label;  // 39 characters: the name, blanks to the colon in 38, the colon, a blank
  uint8_t row;
  int16_t maxLength;
  uint8_t mode;       // the editor's mode letter
  ShortString allowed;
};

constexpr int FieldCount = 3;
// Indexed 1 to 3 (0 unused).
extern FieldSpec FieldTable[FieldCount + 1];

void FillFieldTable();
// Label from column 2, value from column 41, blanks up to column 79; colours set by the caller.
void DrawFieldRow(int field);
void MarkField(int field);
void UnmarkField(int field);
void ShowCursor();
void HideCursor();
// The whole form on a cleared screen, field 1 marked and the cursor hidden.
void DrawConfigurationForm();
