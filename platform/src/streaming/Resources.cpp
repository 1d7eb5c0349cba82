#include <Resources.h>
#include <SysUtils.h>

#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    std::string_view bytes;
};

// Generated code registers its resources while static objects are
// initialised, in no set order: the table must exist before the first one.
std::vector<Entry>& Table()
{
    static std::vector<Entry> table;
    return table;
}


const Entry* Find(std::string_view name)
{
    for (const Entry& e : Table())
        if (SameText(e.name, name))
            return &e;
    return nullptr;
}

} // namespace

bool RegisterResource(const char* name, const unsigned char* data, std::size_t size)
{
    if (!name || Find(name))
        return false;
    Table().push_back({name, std::string_view(reinterpret_cast<const char*>(data), size)});
    return true;
}

std::string_view EmbeddedResource(std::string_view name)
{
    if (const Entry* e = Find(name))
        return e->bytes;
    throw EResNotFound("Resource " + std::string(name) + " not found");
}

bool HasEmbeddedResource(std::string_view name) { return Find(name) != nullptr; }
