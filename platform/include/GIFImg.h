#pragma once
// GIF pictures.

#include <Graphics.h>

#include <cstdint>
#include <vector>

// A GIF picture: its first frame, with the transparent colour as alpha 0.
class TGIFImage : public TGraphic {
public:
    std::string ClassName() const override { return "TGIFImage"; }
    // Decodes a GIF stream; throws EInvalidGraphic if it is not a GIF
    // picture, ERangeError if its header claims a size over the limits of
    // TGraphic. The picture is unchanged when it throws.
    void LoadFromData(const std::vector<std::uint8_t>& gif);
};
