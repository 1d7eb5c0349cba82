#pragma once
// Blending a picture over another at a constant alpha, for pixels whose
// channels are whole bytes and carry no alpha of their own.

#include <cstddef>
#include <cstdint>

// Every byte of dst becomes (alpha * over + (255 - alpha) * under) / 255,
// rounded to the nearest. dst may be the same memory as under or over.
void LerpBytes(std::uint8_t* dst, const std::uint8_t* under, const std::uint8_t* over, std::size_t count,
               std::uint8_t alpha);
