/*
 * Turns the argument list into an Options value in one left-to-right pass, then checks what can be
 * judged only after it: that a layout was named and that no control is blended twice. ParseOptions
 * stops at the first mistake and returns nothing, with the message left in error by itself or a
 * helper. Files are not opened and control names are not looked up here.
 */
#include "PreviewOptions.h"

#include <charconv>

namespace preview {

std::string Usage(const std::string& program)
{
    return "usage: " + program +
           " [--strict] [--encoding CODEPAGE] [--list]\n"
           "       [--blend NAME=PICTURE[@LEVEL]]... [--screenshot FILE.png] LAYOUT.dfm\n"
           "  --strict             read the layout as a program does: anything unknown is an error\n"
           "  --encoding CODEPAGE  code page of strings the layout declares none for (CP1251, GBK, ...)\n"
           "  --list               print the component tree: name, class, bounds, windowed or not\n"
           "  --blend NAME=PICTURE[@LEVEL]\n"
           "                       lay the picture (JPEG, PNG or BMP) over the windowed control NAME;\n"
           "                       LEVEL 0 is opaque, 255 invisible, 128 when left out\n"
           "  --screenshot FILE    render the form without a display and save it as PNG\n";
}

namespace {

// NAME=PICTURE[@LEVEL]; the level is the last '@' followed by digits only, so
// that a file name may hold an '@' of its own.
bool ParseBlend(const std::string& text, BlendRequest& blend, std::string& error)
{
    // Splits at the first '=', so the picture's name may hold more of them but the control's name
    // cannot.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
        error = "--blend takes NAME=PICTURE[@LEVEL], not '" + text + "'";
        return false;
    }
    blend.control = text.substr(0, equals);
    blend.picture = text.substr(equals + 1);
    blend.level = 128;
    const std::size_t at = blend.picture.rfind('@');
    if (at == std::string::npos)
        return true;
    const std::string level = blend.picture.substr(at + 1);
    if (level.empty() || level.find_first_not_of("0123456789") != std::string::npos)
        return true; // the '@' is part of the file name
    int value = 0;
    auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), value);
    // A number too big for an int leaves value at 0, which the range test alone would let pass; ec
    // catches it. A minus sign cannot get this far, since the digits test above leaves it in the
    // file name.
    if (ec != std::errc() || end != level.data() + level.size() || value > 255) {
        error = "--blend " + text + ": the level must be from 0 to 255";
        return false;
    }
    blend.level = value;
    blend.picture.resize(at);
    if (blend.picture.empty()) {
        error = "--blend " + text + ": no picture file named";
        return false;
    }
    return true;
}

bool NotEmpty(const std::string& value, const char* complaint, std::string& error)
{
    if (value.empty())
        error = complaint;
    return !value.empty();
}

} // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error)
{
    Options options;
    bool layoutSeen = false;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the next argument by moving the loop's own i, so that it is not parsed again as an
        // option or a layout. Whatever follows is taken, dash or not: "--encoding --list" sets the
        // encoding to "--list".
        auto value = [&](const char* option) -> const std::string* {
            if (i + 1 >= arguments.size()) {
                error = std::string(option) + " needs a value";
                return nullptr;
            }
            return &arguments[++i];
        };
        if (!onlyFiles && argument == "--") {
            // From here on each argument is a file, so a layout whose name begins with a dash can
            // be given.
            onlyFiles = true;
        } else if (!onlyFiles && argument == "--strict") {
            options.strict = true;
        } else if (!onlyFiles && argument == "--list") {
            options.list = true;
        } else if (!onlyFiles && argument == "--encoding") {
            const std::string* v = value("--encoding");
            if (!v || !NotEmpty(*v, "--encoding needs a code page name", error))
                return std::nullopt;
            options.encoding = *v;
        } else if (!onlyFiles && argument == "--blend") {
            const std::string* v = value("--blend");
            if (!v)
                return std::nullopt;
            BlendRequest blend;
            if (!ParseBlend(*v, blend, error))
                return std::nullopt;
            options.blends.push_back(blend);
        } else if (!onlyFiles && argument == "--screenshot") {
            const std::string* v = value("--screenshot");
            if (!v || !NotEmpty(*v, "--screenshot needs a file name", error))
                return std::nullopt;
            options.screenshot = *v;
        } else if (!onlyFiles && argument.size() > 1 && argument[0] == '-') {
            // A lone "-" or an empty argument does not come here but counts as the layout, which
            // is why layoutSeen, not an empty layout string, tells whether one was given.
            error = "unknown option '" + argument + "'";
            return std::nullopt;
        } else if (layoutSeen) {
            error = "one layout file only: '" + options.layout + "' and '" + argument + "'";
            return std::nullopt;
        } else {
            options.layout = argument;
            layoutSeen = true;
        }
    }
    if (!layoutSeen) {
        error = "no layout file named";
        return std::nullopt;
    }
    // Each request is compared with those before it, so the name reported is the first to repeat
    // in argument order.
    for (std::size_t i = 0; i < options.blends.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (options.blends[i].control == options.blends[j].control) {
                error = "--blend names " + options.blends[i].control + " twice";
                return std::nullopt;
            }
    return options;
}

} // namespace preview
