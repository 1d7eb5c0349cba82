#pragma once
// JPEG pictures.

#include <Graphics.h>

#include <cstdint>
#include <vector>

// A JPEG picture: keeps its JFIF stream and decodes it for drawing.
class TJPEGImage : public TGraphic {
public:
    std::string ClassName() const override { return "TJPEGImage"; }
    // Decodes a JFIF stream; throws EInvalidGraphic if it is not a JPEG
    // picture, ERangeError if its header claims a size over the limits of
    // TGraphic. The picture is unchanged when it throws.
    void LoadFromData(const std::vector<std::uint8_t>& jfif);
    const std::vector<std::uint8_t>& Stream() const { return FStream; }
    void Assign(const TPersistent* source) override;

private:
    std::vector<std::uint8_t> FStream;
};
