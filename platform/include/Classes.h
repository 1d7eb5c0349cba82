#pragma once
// Components, ownership, bound methods, string lists and the streaming errors.

#include <SysUtils.h>

// A layout resource could not be read. The message names the line and column.
class EReadError : public Exception {
public:
    using Exception::Exception;
};
