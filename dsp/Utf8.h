#pragma once

#include <cstdint>

// Strict UTF-8, as XML and the stored paths need it.
namespace Utf8
{
// Decodes one sequence at p (before end) into c, rejecting overlong forms, surrogates and
// values above U+10FFFF. Returns the sequence length, or 0 when it is not valid.
int decode(const unsigned char* p, const unsigned char* end, uint32_t& c);
}
