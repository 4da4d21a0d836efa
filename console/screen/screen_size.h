#pragma once
// The size of the console's screen, in character cells.

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
