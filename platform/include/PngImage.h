#pragma once
// PNG pictures.

#include <Graphics.h>

#include <cstdint>
#include <vector>

// A PNG picture, alpha kept. Layouts also name it TPNGObject (its older
// name) or TPortableNetworkGraphic; all three read into this class.
class TPngImage : public TGraphic {
public:
    std::string ClassName() const override { return "TPngImage"; }
    // Decodes a PNG stream; throws EInvalidGraphic if it is not a PNG
    // picture, ERangeError if its header claims a size over the limits of
    // TGraphic. The picture is unchanged when it throws.
    void LoadFromData(const std::vector<std::uint8_t>& png);
};
