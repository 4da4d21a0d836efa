#pragma once
// A character as the UTF-8 bytes a terminal sends or shows for it.
#include <cstdint>
#include <string>

std::string EncodeUtf8(uint32_t codePoint);
