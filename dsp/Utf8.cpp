/*
 * Decodes one UTF-8 sequence. The lead byte fixes the length, the payload bits and the smallest
 * legal value. Each continuation byte adds six bits, and overlong, surrogate or out-of-range
 * results return 0.
 */
#include "Utf8.h"

namespace Utf8
{
int decode(const unsigned char* p, const unsigned char* end, uint32_t& c)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80)
    {
        c = b0;
        return 1;
    }
    int length = 0;
    uint32_t minimum = 0;
    // 0xc0 and 0xc1 could only begin overlong two-byte forms, so they are refused here.
    if (b0 >= 0xc2 && b0 <= 0xdf)
    {
        length = 2;
        c = b0 & 0x1fu;
        minimum = 0x80;
    }
    else if (b0 >= 0xe0 && b0 <= 0xef)
    {
        length = 3;
        c = b0 & 0x0fu;
        minimum = 0x800;
    }
    else if (b0 >= 0xf0 && b0 <= 0xf4)
    {
        length = 4;
        c = b0 & 0x07u;
        minimum = 0x10000;
    }
    else
    {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i)
    {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3fu);
    }
    if (c < minimum || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return 0;
    return length;
}
}
