#pragma once
// Resources embedded in the executable at build time, found by name. The
// build embeds a file with lvex_embed_resource(target NAME file)
// (cmake/EmbedResource.cmake); nothing is read from disk at run time.

#include <SysUtils.h>

#include <cstddef>
#include <string_view>

// No resource of that name was embedded.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// Registers bytes under a name (case-insensitive). The bytes are not copied:
// they must live as long as the program, as generated static data does.
// Returns false, keeping the first, if the name is already taken.
bool RegisterResource(const char* name, const unsigned char* data, std::size_t size);

// The bytes embedded under the name. Throws EResNotFound
// ("Resource TFORM1 not found").
std::string_view EmbeddedResource(std::string_view name);

// Whether a resource of that name was embedded.
bool HasEmbeddedResource(std::string_view name);
