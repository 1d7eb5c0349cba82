#pragma once
// The graphic classes a layout's pictures are written with, and how each
// class frames its own data: with a 32-bit length before the stream, or the
// stream right after the class name. The decoding itself is the graphic
// classes' (their LoadFromData).

#include "ClassRegistry.h"

namespace formstream {

// TPicture "Data": a class name, then that class's data, decoded.
void SetPictureData(TPersistent* object, const formtext::Value& v, Reader& r, const PropertyInfo& p);
// TIcon "Data" (a form's Icon.Data): an .ico stream, decoded.
void SetIconData(TPersistent* object, const formtext::Value& v, Reader& r, const PropertyInfo& p);
// TBitmap "Data" (a button's Glyph.Data): a 32-bit length and a BMP (or PNG)
// stream, decoded; a length of 0 empties the bitmap.
void SetBitmapData(TPersistent* object, const formtext::Value& v, Reader& r, const PropertyInfo& p);

} // namespace formstream
