#pragma once
// The configuration form: three labelled fields in a box, one of them highlighted.
#include <cstdint>

#include "config_file.h"
#include "short_string.h"

// The value area: columns 41 to 79 of a field's row; column 80 is the box's edge.
constexpr uint8_t ValueColumn = 41;
constexpr uint8_t BoxEdgeColumn = 80;

// The console's colour numbers the form uses.
constexpr uint8_t Black = 0, Blue = 1, LightGrey = 7, White = 15;

// A highlighted field, and the field editor on it, draw black on light grey.
constexpr uint8_t HighlightForeground = Black;
constexpr uint8_t HighlightBackground = White;  // a background takes the low three bits: light grey

// Label from column 2, value from column 41, blanks up to column 79; colours set by the caller.
void DrawFieldRow(int field, const ShortString& value);
void MarkField(int field, const ShortString& value);
void UnmarkField(int field, const ShortString& value);
void ShowCursor();
void HideCursor();
// The whole form on a cleared screen, field 0 marked and the cursor hidden.
void DrawConfigurationForm(const FieldValues& values);
