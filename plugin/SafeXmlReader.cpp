/*
 * Screens untrusted XML in one pass without recursion, and only then hands it to juce::parseXML.
 * The entry points first bring their input to UTF-8 text: parseFile reads the whole file,
 * parseBytes drops a UTF-8 mark or converts marked UTF-16, and parseStateBlob unwraps the
 * length-prefixed blob. Each then runs isAcceptable, which builds a Screen over the exact bytes.
 * Screen first checks that the whole buffer holds characters XML allows. It then walks the prolog,
 * the root element and what follows it, counting elements, depth, distinct names and attribute
 * reference work against the header's limits. Any refusal yields null, never a partial tree.
 */
#include "SafeXmlReader.h"

#include "RegularFile.h"
#include "Utf8.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace SafeXmlReader
{
namespace
{
constexpr juce::uint32 stateBlobMagic = 0x21324356; // "VC2!" read as a little-endian word

// Characters XML allows in a document (references may also name the other control characters,
// which JUCE's writer escapes that way).
bool isXmlChar(uint32_t c)
{
    // Tab, newline, carriage return and every code point from space up, except U+FFFE and U+FFFF;
    // zero and the other control characters fail.
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c != 0xfffe && c != 0xffff);
}

bool isSpace(unsigned char c)
{
    // Only the four XML whitespace bytes; the other control bytes never get this far, because
    // charactersAreAcceptable has refused them.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(unsigned char c)
{
    // Names must start with an ASCII letter, '_' or ':'; non-ASCII name characters that XML itself
    // would allow are refused here.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// One pass over the document, without recursion: a stack of the open elements' names bounded
// by maximumDepth.
class Screen
{
public:
    Screen(const char* text, size_t size)
        : p_(reinterpret_cast<const unsigned char*>(text)), end_(p_ + size)
    {
    }

    // Three phases: a prolog of comments with at most one declaration and one DOCTYPE, the
    // declaration never after the DOCTYPE; the root element with its content until depth returns
    // to zero; then only whitespace and comments up to the end.
    bool documentIsAcceptable()
    {
        if (!charactersAreAcceptable())
            return false;
        bool declared = false;
        bool typed = false;
        for (;;)
        {
            skipSpace();
            // The space check after '<?xml' keeps an instruction such as '<?xml-stylesheet' from
            // passing as the declaration; it breaks out of the loop instead and fails in startTag,
            // where '?' cannot start a name.
            if (startsWith("<?xml") && end_ - p_ > 5 && isSpace(p_[5]) && !declared && !typed)
            {
                declared = true;
                if (!declaration())
                    return false;
            }
            else if (startsWith("<!DOCTYPE") && !typed)
            {
                typed = true;
                if (!documentType())
                    return false;
            }
            else if (startsWith("<!--"))
            {
                if (!comment())
                    return false;
            }
            else
            {
                break;
            }
        }
        // Anything but a start tag here refuses, including text before the root and input made
        // only of whitespace.
        if (!startsWith("<") || !startTag())
            return false;
        // A self-closing root leaves depth at zero, so this loop is skipped entirely.
        while (depth_ > 0)
        {
            // Input that ends while elements are still open is a truncated document.
            if (p_ == end_)
                return false;
            if (*p_ == '<')
            {
                // Every other '<' is read as a start tag, so '<?' and '<![CDATA[' in content fail
                // its name check.
                const bool ok = startsWith("</") ? endTag() : startsWith("<!--") ? comment() : startTag();
                if (!ok)
                    return false;
            }
            else if (*p_ == '&')
            {
                if (!reference())
                    return false;
            }
            else if (startsWith("]]>"))
            {
                // XML forbids ']]>' in character data.
                return false;
            }
            else
            {
                // The UTF-8 was validated up front, so text can be stepped over one byte at a
                // time.
                ++p_;
            }
        }
        // After the root, a second element or any text refuses.
        for (;;)
        {
            skipSpace();
            if (p_ == end_)
                return true;
            if (!startsWith("<!--") || !comment())
                return false;
        }
    }

private:
    // A slice of the screened buffer, not a copy; open_ and names_ hold these slices, so the
    // buffer must outlive the Screen.
    struct Name
    {
        const unsigned char* start;
        size_t length;
        std::string_view view() const { return { reinterpret_cast<const char*>(start), length }; }
    };

    // Valid UTF-8 made of characters XML allows; no zero byte.
    bool charactersAreAcceptable() const
    {
        // A zero length from decode marks bytes that are not valid UTF-8 and refuses the document.
        for (const unsigned char* p = p_; p < end_;)
        {
            uint32_t c = 0;
            const int length = Utf8::decode(p, end_, c);
            if (length == 0 || !isXmlChar(c))
                return false;
            p += length;
        }
        return true;
    }

    bool startsWith(const char* prefix) const
    {
        const size_t n = std::strlen(prefix);
        // The length is checked first, so memcmp never reads past end_.
        return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, prefix, n) == 0;
    }

    bool skipSpace()
    {
        const unsigned char* start = p_;
        while (p_ < end_ && isSpace(*p_))
            ++p_;
        // Tells whether anything was skipped; callers use this where XML requires whitespace, such
        // as before an attribute.
        return p_ != start;
    }

    bool name(Name& result)
    {
        if (p_ == end_ || !isNameStart(*p_))
            return false;
        result.start = p_;
        while (p_ < end_ && isNameChar(*p_))
            ++p_;
        result.length = static_cast<size_t>(p_ - result.start);
        // Tag, attribute, end-tag and pseudo-attribute names all enter one set; a repeat adds
        // nothing, and the 257th distinct name refuses the document.
        names_.insert(result.view());
        return names_.size() <= static_cast<size_t>(maximumDistinctNames);
    }

    // "<!--" up to the first "-->", where JUCE's parser ends a comment too. Hand edits often
    // draw banners of dashes ("<!------ lead ------>"), which XML itself forbids.
    bool comment()
    {
        // An unterminated comment fails once fewer than three bytes remain.
        p_ += 4;
        for (; end_ - p_ >= 3; ++p_)
        {
            if (p_[0] == '-' && p_[1] == '-' && p_[2] == '>')
            {
                p_ += 3;
                return true;
            }
        }
        return false;
    }

    // "<!DOCTYPE" S Name (S ExternalID)? S? ">", without an internal subset. JUCE's parser ends
    // it at the first ">" (counting "<" and ">"), so neither may appear in its literals; it
    // reads the declaration only to expand entities, which the screen never lets through.
    bool documentType()
    {
        // At least one space must come between '<!DOCTYPE' and the root name.
        p_ += 9;
        Name rootName {};
        if (!skipSpace() || !name(rootName))
            return false;
        const bool spaced = skipSpace();
        // SYSTEM takes one literal and PUBLIC two; anything else, such as '[' opening an internal
        // subset, fails the '>' check below.
        const int literals = startsWith("SYSTEM") ? 1 : startsWith("PUBLIC") ? 2 : 0;
        if (literals > 0)
        {
            if (!spaced)
                return false;
            p_ += 6;
            for (int i = 0; i < literals; ++i)
                if (!skipSpace() || !documentTypeLiteral())
                    return false;
            skipSpace();
        }
        if (!startsWith(">"))
            return false;
        ++p_;
        return true;
    }

    bool documentTypeLiteral()
    {
        if (p_ == end_ || (*p_ != '"' && *p_ != '\''))
            return false;
        const unsigned char quote = *p_++;
        while (p_ < end_ && *p_ != quote)
        {
            if (*p_ == '<' || *p_ == '>')
                return false;
            ++p_;
        }
        // A literal with no closing quote fails here.
        if (p_ == end_)
            return false;
        ++p_;
        return true;
    }

    // The predefined entities and character references of a character XML allows, within the
    // digit counts JUCE's parser reads (8 hexadecimal, 12 decimal).
    bool reference()
    {
        // Entity names are matched together with their ';', so '&amp' without it, or any other
        // named entity, refuses.
        ++p_;
        for (const char* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith(entity))
            {
                p_ += std::strlen(entity);
                return true;
            }
        }
        if (!startsWith("#"))
            return false;
        ++p_;
        // Only a lowercase 'x' opens a hexadecimal reference.
        const bool hex = startsWith("x");
        if (hex)
            ++p_;
        const int base = hex ? 16 : 10;
        const int maximumDigits = hex ? 8 : 12;
        juce::uint32 value = 0;
        int digits = 0;
        for (; p_ < end_ && *p_ != ';'; ++p_)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue(*p_)
                                  : (*p_ >= '0' && *p_ <= '9' ? *p_ - '0' : -1);
            // Leading zeros count as digits too: '&#0000000000065;' has 13 decimal digits and
            // refuses.
            if (digit < 0 || ++digits > maximumDigits)
                return false;
            // The clamp keeps the accumulator from wrapping: twelve decimal nines would overflow
            // 32 bits, but the value stops at 0x110000 and is refused below.
            value = std::min<juce::uint32>(value * static_cast<juce::uint32>(base) + static_cast<juce::uint32>(digit),
                                           0x110000u);
        }
        // A reference with no ';' before the end, or with no digits, as in '&#;' or '&#x;',
        // refuses.
        if (p_ == end_ || digits == 0)
            return false;
        ++p_;
        // The code point must be nonzero, at most U+10FFFF and outside the surrogates, so
        // '&#xD800;' refuses.
        return value != 0 && value <= 0x10ffff && !(value >= 0xd800 && value <= 0xdfff);
    }

    // Attribute = Name S? '=' S? quoted value without '<', whose references are checked.
    bool attribute(Name& attributeName)
    {
        if (!name(attributeName))
            return false;
        skipSpace();
        if (!startsWith("="))
            return false;
        ++p_;
        skipSpace();
        if (p_ == end_ || (*p_ != '"' && *p_ != '\''))
            return false;
        const unsigned char quote = *p_++;
        const unsigned char* valueStart = p_;
        size_t references = 0;
        while (p_ < end_ && *p_ != quote)
        {
            // A raw '<' refuses inside an attribute value; a raw '>' is accepted.
            if (*p_ == '<')
                return false;
            if (*p_ == '&')
            {
                if (!reference())
                    return false;
                ++references;
            }
            else
            {
                ++p_;
            }
        }
        if (p_ == end_)
            return false;
        const size_t valueBytes = static_cast<size_t>(p_ - valueStart);
        ++p_;
        // The work is the reference count times the value's raw byte length, summed over the
        // document: a 1000-byte value with 24 references adds 24000.
        attributeWork_ += references * valueBytes;
        return attributeWork_ <= maximumAttributeWork;
    }

    // "<" Name (S Attribute)* S? ("/>" | ">"), at p_ on the "<".
    bool startTag()
    {
        // Every start tag counts, self-closing ones included, so a document with more than
        // maximumElements of them refuses.
        ++p_;
        Name tag {};
        if (!name(tag) || ++elements_ > maximumElements)
            return false;
        // A fixed array, so duplicates are checked without allocating; a seventeenth attribute
        // refuses.
        Name attributes[maximumAttributesPerElement] {};
        int count = 0;
        for (;;)
        {
            const bool spaced = skipSpace();
            if (startsWith("/>"))
            {
                p_ += 2;
                return true;
            }
            if (startsWith(">"))
            {
                ++p_;
                // Self-closing tags return above without changing depth, so only open elements
                // count, and the ninth open element nested inside the others refuses.
                if (depth_ == maximumDepth)
                    return false;
                open_[depth_++] = tag;
                return true;
            }
            // Whitespace must come before each attribute, so '<a b="1"c="2">' refuses.
            if (!spaced || count == maximumAttributesPerElement || !attribute(attributes[count]))
                return false;
            // Duplicate names refuse; with at most 16 attributes this is at most 120 comparisons.
            for (int i = 0; i < count; ++i)
                if (attributes[i].view() == attributes[count].view())
                    return false;
            ++count;
        }
    }

    // "</" Name S? ">", naming the innermost open element.
    bool endTag()
    {
        p_ += 2;
        Name tag {};
        // endTag is reached only while depth_ is positive, so open_[depth_ - 1] exists; the name
        // must match it byte for byte.
        if (!name(tag) || tag.view() != open_[depth_ - 1].view())
            return false;
        skipSpace();
        if (!startsWith(">"))
            return false;
        ++p_;
        // Reaching zero here ends the content loop in documentIsAcceptable.
        --depth_;
        return true;
    }

    // "<?xml" version [encoding] [standalone] S? "?>", at p_ on the "<".
    bool declaration()
    {
        // Pseudo-attributes keep the order version, encoding, standalone, each at most once, with
        // version first and required; '<?xml ?>' refuses.
        p_ += 5;
        const char* expected[] = { "version", "encoding", "standalone" };
        int next = 0;
        for (bool first = true;; first = false)
        {
            const bool spaced = skipSpace();
            if (startsWith("?>"))
            {
                p_ += 2;
                return !first;
            }
            Name pseudo {};
            if (!spaced || !name(pseudo) || !skipToPseudoValue())
                return false;
            // Searching forward from next sends a name that is out of order, repeated or unknown
            // to 3.
            while (next < 3 && pseudo.view() != expected[next])
                ++next;
            if (next == 3 || (first && next != 0))
                return false;
            if (!pseudoValue(next))
                return false;
            ++next;
        }
    }

    bool skipToPseudoValue()
    {
        skipSpace();
        if (!startsWith("="))
            return false;
        ++p_;
        skipSpace();
        return p_ < end_ && (*p_ == '"' || *p_ == '\'');
    }

    // version "1." digits; encoding [A-Za-z] [A-Za-z0-9._-]*; standalone "yes" or "no".
    bool pseudoValue(int which)
    {
        // skipToPseudoValue left p_ on an opening quote; the value runs up to the same quote.
        const unsigned char quote = *p_++;
        const unsigned char* start = p_;
        while (p_ < end_ && *p_ != quote)
            ++p_;
        if (p_ == end_)
            return false;
        const std::string_view value(reinterpret_cast<const char*>(start), static_cast<size_t>(p_ - start));
        ++p_;
        auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        if (which == 0)
        {
            // '1.0' passes, while '1.' and '2.0' refuse.
            if (value.size() < 3 || value.substr(0, 2) != "1.")
                return false;
            for (char c : value.substr(2))
                if (!isDigit(c))
                    return false;
            return true;
        }
        if (which == 1)
        {
            if (value.empty() || !isLetter(value[0]))
                return false;
            for (char c : value)
                if (!isLetter(c) && !isDigit(c) && c != '.' && c != '_' && c != '-')
                    return false;
            return true;
        }
        // At this point which is 2, the standalone value.
        return value == "yes" || value == "no";
    }

    const unsigned char* p_;
    const unsigned char* const end_;
    // Names of the open elements, with the innermost at depth_ - 1.
    Name open_[maximumDepth] {};
    int depth_ = 0;
    int elements_ = 0;
    size_t attributeWork_ = 0;
    std::unordered_set<std::string_view> names_;
};

// UTF-16 with a byte-order mark, as UTF-8; false for unpaired surrogates or an odd length.
bool utf16ToUtf8(const unsigned char* p, size_t size, std::string& out)
{
    // Each code unit takes two bytes, so an odd size refuses; the caller has already seen a
    // two-byte mark.
    if (size % 2 != 0)
        return false;
    // Only the mark 0xFE 0xFF gets here as big-endian; the other mark is 0xFF 0xFE.
    const bool bigEndian = p[0] == 0xfe;
    auto unit = [&](size_t i) -> juce::uint32 {
        return bigEndian ? (juce::uint32(p[i]) << 8) | p[i + 1] : (juce::uint32(p[i + 1]) << 8) | p[i];
    };
    // UTF-8 needs at most three bytes per two-byte unit, and four per four-byte pair, so one and a
    // half times the input is enough.
    out.reserve(size + size / 2);
    // Starts at 2 to skip the byte-order mark.
    for (size_t i = 2; i < size; i += 2)
    {
        juce::uint32 c = unit(i);
        // A low surrogate with no high one before it is unpaired.
        if (c >= 0xdc00 && c <= 0xdfff)
            return false;
        if (c >= 0xd800 && c <= 0xdbff)
        {
            if (i + 4 > size)
                return false;
            const juce::uint32 low = unit(i + 2);
            if (low < 0xdc00 || low > 0xdfff)
                return false;
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }
        char bytes[4];
        const size_t n = juce::CharPointer_UTF8::getBytesRequiredFor(static_cast<juce::juce_wchar>(c));
        juce::CharPointer_UTF8(bytes).write(static_cast<juce::juce_wchar>(c));
        out.append(bytes, n);
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseUtf8(const char* text, size_t size)
{
    // The screen runs on the same bytes that String::fromUTF8 will turn into the parser's text.
    if (!isAcceptable(text, size))
        return nullptr;
    // isAcceptable has capped size at maximumDocumentBytes, so the cast to int cannot overflow.
    return juce::parseXML(juce::String::fromUTF8(text, static_cast<int>(size)));
}
}

bool isAcceptable(const char* utf8, size_t size)
{
    if (utf8 == nullptr || size == 0 || size > maximumDocumentBytes)
        return false;
    return Screen(utf8, size).documentIsAcceptable();
}

bool isAcceptable(const juce::String& text)
{
    // The stored bytes as they are: getNumBytesAsUTF8() re-encodes, and counts wrongly where they
    // are not valid UTF-8.
    return isAcceptable(text.toRawUTF8(), std::strlen(text.toRawUTF8()));
}

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    if (!isAcceptable(text))
        return nullptr;
    return juce::parseXML(text);
}

std::unique_ptr<juce::XmlElement> parseBytes(const void* data, size_t size)
{
    // The limit applies to the raw bytes, before any UTF-16 conversion.
    if (data == nullptr || size > maximumDocumentBytes)
        return nullptr;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
    {
        std::string utf8;
        if (!utf16ToUtf8(bytes, size, utf8))
            return nullptr;
        return parseUtf8(utf8.data(), utf8.size());
    }
    // The UTF-8 mark is dropped, since U+FEFF before the root would fail the start-tag check.
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        return parseUtf8(reinterpret_cast<const char*>(bytes + 3), size - 3);
    return parseUtf8(reinterpret_cast<const char*>(bytes), size);
}

std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file)
{
    RegularFile in(file.getFullPathName().toRawUTF8());
    if (!in.isOpen() || in.size() > static_cast<int64_t>(maximumDocumentBytes))
        return nullptr;
    // An empty file ends as null: either its empty buffer has no data pointer, or isAcceptable
    // refuses size zero.
    std::vector<char> contents(static_cast<size_t>(in.size()));
    if (!in.readAt(0, contents.data(), contents.size()))
        return nullptr;
    return parseBytes(contents.data(), contents.size());
}

std::unique_ptr<juce::XmlElement> parseStateBlob(const void* data, int sizeInBytes)
{
    // The eight header bytes, magic then declared length, must be followed by at least one byte of
    // text.
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != stateBlobMagic)
        return nullptr;
    const juce::uint32 declared = juce::ByteOrder::littleEndianInt(bytes + 4);
    const size_t available = static_cast<size_t>(sizeInBytes) - 8;
    // A declared length beyond the blob is cut to what is there: 100 bytes declared in a 58-byte
    // blob gives 50.
    const size_t length = std::min(static_cast<size_t>(declared), available);
    // One byte over maximumDocumentBytes is allowed for the writer's closing zero, which strnlen
    // then leaves out.
    if (length == 0 || length > maximumDocumentBytes + 1)
        return nullptr;
    // The writer ends the text with a zero byte; a truncated blob may not.
    return parseUtf8(bytes + 8, strnlen(bytes + 8, length));
}
}
