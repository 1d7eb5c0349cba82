#pragma once
// The command line of lvex-preview, read into what the program is to do.

#include <optional>
#include <string>
#include <vector>

namespace preview {

// One --blend NAME=PICTURE[@LEVEL]: a picture file laid over a windowed control.
struct BlendRequest {
    std::string control;
    std::string picture;
    // As the demo's scroll bars: 0 shows the picture opaque, 255 not at all.
    int level = 128;
};

struct Options {
    bool strict = false;
    std::string encoding;
    bool list = false;
    std::vector<BlendRequest> blends;
    std::string screenshot;
    std::string layout;
};

// The usage text, ending in a newline.
std::string Usage(const std::string& program);

// Reads the arguments (without the program's name). On a mistake returns
// nothing and puts one line that says what is wrong into error.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

} // namespace preview
