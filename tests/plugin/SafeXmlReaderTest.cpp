/*
 * Checks SafeXmlReader, which vets text before it becomes a juce::XmlElement. isAcceptable only
 * judges text, while parse, parseBytes, parseFile and parseStateBlob return an element or nullptr.
 * The tests cover round trips of what JUCE's writers and the processor produce, the spellings of a
 * well-formed document that must read alike, and a long list of refused inputs checked both ways.
 * They also cover each numeric limit at its value and one past it, UTF-8 and UTF-16 files, the
 * framework's binary state wrapper, and files that are not regular files.
 */
#include "DurovexCorvantisAudioProcessor.h"
#include "SafeXmlReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace
{
// Builds the large inputs by concatenation; reserving first keeps a 30000-fold repeat to one
// allocation.
std::string repeated(const std::string& s, int times)
{
    std::string result;
    result.reserve(s.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        result += s;
    return result;
}

// Turns the hex strings of the state-blob cases into raw bytes.
juce::MemoryBlock fromHex(const char* hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString(hex);
    return block;
}

// Passes the explicit size, so an embedded zero byte is judged as part of the text rather than
// ending it.
bool acceptable(const std::string& text)
{
    return SafeXmlReader::isAcceptable(text.data(), text.size());
}

// Text and attribute values holding every character class JUCE's writer escapes in some way.
// Not a carriage return: JUCE writes it in text as it is, and its parser reads that as a line feed.
juce::String awkwardText()
{
    // Starts at 1 because a juce::String ends at a zero character; quotes, ampersand, less-than
    // and the control characters are all included.
    juce::String s;
    for (juce::juce_wchar c = 1; c < 128; ++c)
        if (c != '\r')
            s += juce::String::charToString(c);
    // Adds multi-byte UTF-8 characters and a path with an apostrophe, an ampersand and quotes, the
    // kind a stored file path holds.
    return s + juce::String(juce::CharPointer_UTF8("\xc3\xa9\xe4\xb8\xad\xf0\x9d\x84\x9e\xef\xbf\xbd")) + " /home/u/IR's & \"cab\".wav";
}
}

TEST(SafeXmlReader, AcceptsTheShapesWeWrite)
{
    // A comment before the root and a raw greater-than inside an attribute value are both legal
    // and must pass.
    const juce::String state = "<?xml version=\"1.0\"?>\n<!-- saved -->"
                               "<tirnelPatch version=\"1.0\"><Properties a=\"x>y\"><Preset><Channel>"
                               "<Value property=\"p\" type=\"number\">0.5</Value><Text/></Channel></Preset>"
                               "</Properties></tirnelPatch>";
    auto xml = SafeXmlReader::parse(state);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), juce::String("tirnelPatch"));
}

TEST(SafeXmlReader, AcceptsWhatOurWritersProduceWhateverTheTexts)
{
    juce::XmlElement tree("tirnelPatch");
    tree.setAttribute("version", "1.0");
    auto* channel = tree.createNewChildElement("Properties")->createNewChildElement("Channel");
    // The awkward text goes into both an attribute and a text element, since the writer escapes
    // the two differently.
    channel->setAttribute("presetPath", awkwardText());
    auto* text = channel->createNewChildElement("Text");
    text->setAttribute("property", "irPathText");
    text->addTextElement(awkwardText());

    juce::XmlElement::TextFormat presetFormat;
    presetFormat.customEncoding = "UTF-8";
    // Both the UTF-8 preset format with header and the single-line format must read back equal,
    // attribute order included, since false is passed as ignoreOrderOfAttributes.
    for (const juce::String& written : { tree.toString(presetFormat), tree.toString(juce::XmlElement::TextFormat().singleLine()) })
    {
        auto back = SafeXmlReader::parse(written);
        ASSERT_NE(back, nullptr) << written;
        EXPECT_TRUE(back->isEquivalentTo(&tree, false));
    }
    // Writing to a file covers parseFile, which reads bytes from disk rather than a string.
    juce::TemporaryFile file(".dwrp");
    ASSERT_TRUE(tree.writeTo(file.getFile(), presetFormat));
    auto fromFile = SafeXmlReader::parseFile(file.getFile());
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(fromFile->isEquivalentTo(&tree, false));

    DurovexCorvantisAudioProcessor processor;
    // Each shape the processor saves carries the awkward text; each is checked as a binary state
    // blob and as a file.
    processor.setTextParameter(0, awkwardText());
    for (const auto& shape : { processor.createStateXml(true), processor.createStateXml(false), processor.createProgramXml() })
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary(*shape, blob);
        EXPECT_NE(SafeXmlReader::parseStateBlob(blob.getData(), static_cast<int>(blob.getSize())), nullptr);
        ASSERT_TRUE(shape->writeTo(file.getFile(), presetFormat));
        EXPECT_NE(SafeXmlReader::parseFile(file.getFile()), nullptr);
    }
}

TEST(SafeXmlReader, ReadsEverySpellingOfAWellFormedDocument)
{
    // Every spelling below must reduce to this single-line form, so declarations, comments,
    // document types, extra whitespace, single quotes and character references leave no trace in
    // the tree.
    const std::string expected = "<r a=\"x\"><b>t</b></r>";
    const char* const spellings[] = {
        "<r a=\"x\"><b>t</b></r>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<r a=\"x\">\n  <b>t</b>\n</r>\n",
        "\r\n <?xml version='1.1' standalone='no' ?><r a='x'><b>t</b></r>",
        "<!-- c --><?xml version=\"1.0\"?><!-- - --><r\ta = \"x\"\r\n><!----><b >t<!-- <b> --></b ></r ><!-- c -->\n",
        "<r a=\"&#120;\"><b>&#x74;</b></r>",
        "<r a=\"&#0000120;\"><b>&#x00000074;</b></r>",
        // Hand edits: banners of dashes, and a document type without an internal subset.
        "<!------ lead ------>\n<r a=\"x\"><!-- a -- b --><b>t<!-- c ---></b></r>",
        "<!DOCTYPE r><r a=\"x\"><b>t</b></r>",
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<!DOCTYPE r SYSTEM \"r.dtd\" >\n<!-- c --><r a=\"x\"><b>t</b></r>",
        "<!DOCTYPE r PUBLIC '-//T//P//EN' 'http://example.invalid/r.dtd'><r a=\"x\"><b>t</b></r>",
    };
    for (const char* text : spellings)
    {
        auto xml = SafeXmlReader::parse(juce::CharPointer_UTF8(text));
        ASSERT_NE(xml, nullptr) << text;
        EXPECT_EQ(xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()), juce::String(expected)) << text;
    }
    // The five predefined entities and numeric references up to the highest code point are
    // accepted; &#1; is allowed as a reference even though a raw control byte is refused in the
    // cases below.
    auto entities = SafeXmlReader::parse("<r a=\"&amp;&lt;&gt;&quot;&apos;\">&amp;&lt;&gt;&quot;&apos;&#x10FFFF;&#1;</r>");
    ASSERT_NE(entities, nullptr);
    EXPECT_EQ(entities->getStringAttribute("a"), juce::String("&<>\"'"));
    EXPECT_EQ(entities->getAllSubText(), juce::String("&<>\"'") + juce::String::charToString(0x10ffff) + juce::String::charToString(1));
}

TEST(SafeXmlReader, RefusesWhatIsNotAWellFormedDocumentOfOurVocabulary)
{
    // Thirty thousand unclosed tags follow an earlier fault in some cases, so those inputs are
    // refused whichever fault the reader meets first.
    const std::string stack = repeated("<b>", 30000);
    struct Case
    {
        const char* name;
        std::string text;
    };
    // Together these rules allow ASCII names only, the five lowercase entities, bounded numeric
    // references, and a single leading declaration and document type with no internal subset.
    // CDATA, other instructions, raw control characters, U+FFFF and malformed UTF-8 are all
    // refused.
    const Case cases[] = {
        { "instruction before text", "<r><?x?>a</r>" },
        { "stray quote before deep nesting", "<r><a '" + stack },
        { "unterminated reference before CDATA", "<r>&#x<![CDATA[" + stack + "]]></r>" },
        { "unterminated reference", "<r>&#x" },
        { "text ends inside a UTF-8 sequence", "<a>b\xf7" },
        { "instruction in the prolog", "<?x?><r/>" },
        { "second declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><r/>" },
        { "declaration without version", "<?xml encoding=\"UTF-8\"?><r/>" },
        { "declaration with another version", "<?xml version=\"2.0\"?><r/>" },
        { "declaration with pseudo-attributes out of order", "<?xml version=\"1.0\" standalone=\"no\" encoding=\"UTF-8\"?><r/>" },
        { "declaration inside the root", "<r><?xml version=\"1.0\"?></r>" },
        { "CDATA", "<r><![CDATA[x]]></r>" },
        { "DOCTYPE with an internal subset", "<!DOCTYPE r [<!ENTITY b \"c\">]><r>&b;</r>" },
        { "DOCTYPE inside the root", "<r><!DOCTYPE r></r>" },
        { "second DOCTYPE", "<!DOCTYPE r><!DOCTYPE r><r/>" },
        { "DOCTYPE before the declaration", "<!DOCTYPE r><?xml version=\"1.0\"?><r/>" },
        { "DOCTYPE without a name", "<!DOCTYPE><r/>" },
        { "DOCTYPE with a greater-than in its literal", "<!DOCTYPE r SYSTEM \"a>b\"><r/>" },
        { "DOCTYPE with a less-than in its literal", "<!DOCTYPE r SYSTEM \"a<b\"><r/>" },
        { "DOCTYPE with one public literal", "<!DOCTYPE r PUBLIC \"p\"><r/>" },
        { "unterminated DOCTYPE", "<!DOCTYPE r" },
        { "entity declaration", "<r><!ENTITY b \"c\"></r>" },
        { "unknown entity", "<r>&b;</r>" },
        { "entity without semicolon", "<r>&amp</r>" },
        { "entity in capitals", "<r>&AMP;</r>" },
        { "bare ampersand", "<r>a & b</r>" },
        { "empty reference", "<r>&#;</r>" },
        { "reference to zero", "<r>&#0;</r>" },
        { "reference to a surrogate", "<r>&#xD800;</r>" },
        { "reference beyond Unicode", "<r>&#x110000;</r>" },
        { "reference with capital X", "<r>&#X41;</r>" },
        { "reference with nine hexadecimal digits", "<r>&#x000000041;</r>" },
        { "reference with thirteen decimal digits", "<r>&#0000000000065;</r>" },
        { "unterminated reference in an attribute", "<r a=\"&#x\"/>" },
        { "less-than in an attribute", "<r a=\"<\"/>" },
        { "unquoted attribute", "<r a=x/>" },
        { "unterminated attribute", "<r a=\"x/>" },
        { "attribute without value", "<r a/>" },
        { "attributes without space between", "<r a=\"x\"b=\"y\"/>" },
        { "duplicate attribute", "<r a=\"x\" a=\"y\"/>" },
        { "space after the less-than", "< r/>" },
        { "name starting with a digit", "<1r/>" },
        { "non-ASCII name", "<r\xc3\xa9/>" },
        { "mismatched end tag", "<r><a></b></r>" },
        { "unclosed root", "<r><a></a>" },
        { "end tag without start", "</r>" },
        { "two roots", "<r/><r/>" },
        { "text before the root", "x<r/>" },
        { "text after the root", "<r/>x" },
        { "no root", "<!-- c -->" },
        { "empty", "" },
        { "comment closed by its own opening", "<r><!--></r>" },
        { "unterminated comment", "<r><!-- a </r>" },
        { "CDATA end in text", "<r>]]></r>" },
        { "zero byte", std::string("<r>\0</r>", 8) },
        { "control character", "<r>\x01</r>" },
        { "U+FFFF", "<r>\xef\xbf\xbf</r>" },
        { "overlong encoding", "<r>\xc0\xbc</r>" },
        { "encoded surrogate", "<r>\xed\xa0\x80</r>" },
        { "beyond U+10FFFF", "<r>\xf4\x90\x80\x80</r>" },
        { "continuation byte alone", "<r>\x80</r>" },
        { "Latin-1 byte", "<r>caf\xe9</r>" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case must fail both the check and the parse, so neither entry point accepts what
        // the other refuses.
        EXPECT_FALSE(acceptable(c.text));
        EXPECT_EQ(SafeXmlReader::parseBytes(c.text.data(), c.text.size()), nullptr);
    }
    // A string can hold such bytes as they came.
    EXPECT_EQ(SafeXmlReader::parse(juce::String::fromUTF8("<a>b\xf0\x9f", 6)), nullptr);
}

TEST(SafeXmlReader, RefusesDeclarationsDeepNestingAndHugeDocuments)
{
    // Entity declarations are refused whether inside a document type or inside the root.
    EXPECT_FALSE(SafeXmlReader::isAcceptable("<!DOCTYPE a [<!ENTITY b \"c\">]><a>&b;</a>"));
    EXPECT_FALSE(SafeXmlReader::isAcceptable("<a><!ENTITY b \"c\"></a>"));
    juce::String deep;
    // Nine opening tags with none closed.
    for (int i = 0; i < 9; ++i)
        deep << "<e>";
    EXPECT_FALSE(SafeXmlReader::isAcceptable(deep));
    juce::String flat;
    // A thousand siblings, each with one child, make 2001 elements of depth two; width alone is
    // not refused.
    for (int i = 0; i < 1000; ++i)
        flat << "<e><f/></e>";
    EXPECT_TRUE(SafeXmlReader::isAcceptable("<r>" + flat + "</r>"));
    // Spaces filling the whole byte limit plus seven bytes of tags take the document past it.
    EXPECT_FALSE(SafeXmlReader::isAcceptable(
        "<r>" + juce::String::repeatedString(" ", static_cast<int>(SafeXmlReader::maximumDocumentBytes)) + "</r>"));
}

TEST(SafeXmlReader, AcceptsUpToEachLimitAndRefusesBeyondIt)
{
    // nested(d) gives exactly d levels.
    auto nested = [](int depth) { return repeated("<e>", depth) + repeated("</e>", depth); };
    // The root plus count minus one children gives count elements.
    auto elements = [](int count) { return "<r>" + repeated("<e/>", count - 1) + "</r>"; };
    auto attributes = [](int count) {
        std::string s = "<r";
        for (int i = 0; i < count; ++i)
            s += " a" + std::to_string(i) + "=\"\"";
        return s + "/>";
    };
    auto names = [](int count) {
        // The root r plus e1 up to e(count-1) gives count distinct names.
        std::string s = "<r>";
        for (int i = 1; i < count; ++i)
            s += "<e" + std::to_string(i) + "/>";
        return s + "</r>";
    };
    // References times value length, summed over the attribute values.
    auto attributeWork = [](size_t work) {
        const size_t references = 1024;
        // The raw value is work divided by 1024 bytes long, 5 bytes per reference plus padding, so
        // references times length equals work. For work 1024 × 10000, the value is 5120 bytes of
        // references and 4880 of padding, and adding 1024 to work lengthens it by one byte.
        const size_t length = work / references;
        return "<r a=\"" + repeated("&amp;", static_cast<int>(references)) +
               std::string(length - references * 5, 'x') + "\"/>";
    };
    // The tags take seven bytes, so the document is exactly bytes long.
    auto size = [](size_t bytes) { return "<r>" + std::string(bytes - 7, ' ') + "</r>"; };
    struct Case
    {
        const char* name;
        std::string atLimit;
        std::string beyond;
    };
    const Case cases[] = {
        { "depth", nested(SafeXmlReader::maximumDepth), nested(SafeXmlReader::maximumDepth + 1) },
        { "elements", elements(SafeXmlReader::maximumElements), elements(SafeXmlReader::maximumElements + 1) },
        { "attributes", attributes(SafeXmlReader::maximumAttributesPerElement),
          attributes(SafeXmlReader::maximumAttributesPerElement + 1) },
        { "distinct names", names(SafeXmlReader::maximumDistinctNames), names(SafeXmlReader::maximumDistinctNames + 1) },
        { "attribute work", attributeWork(SafeXmlReader::maximumAttributeWork),
          attributeWork(SafeXmlReader::maximumAttributeWork + 1024) },
        { "size", size(SafeXmlReader::maximumDocumentBytes), size(SafeXmlReader::maximumDocumentBytes + 1) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each limit is inclusive: the document at it parses, and one unit more is refused.
        EXPECT_NE(SafeXmlReader::parseBytes(c.atLimit.data(), c.atLimit.size()), nullptr);
        EXPECT_FALSE(acceptable(c.beyond));
    }
}

TEST(SafeXmlReader, ReadsFilesInUtf8WithOrWithoutMarkAndInUtf16WithMark)
{
    // The same document as UTF-16 with a byte-order mark and as UTF-8 with one; both hold a
    // two-byte and a four-byte character.
    const std::u16string text = u"\ufeff<r a=\"\u00e9\">\U0001D11E</r>";
    const std::string utf8 = "\xef\xbb\xbf<r a=\"\xc3\xa9\">\xf0\x9d\x84\x9e</r>";
    const juce::MemoryBlock utf8BOM(utf8.data(), utf8.size());
    auto utf16 = [&](bool bigEndian) {
        juce::MemoryBlock block;
        for (char16_t unit : text)
        {
            // Each unit is split into its low and high byte and appended in the chosen order, so
            // the mark reads FF FE for little-endian and FE FF for big-endian.
            const char bytes[] = { static_cast<char>(unit & 0xff), static_cast<char>(unit >> 8) };
            block.append(bigEndian ? bytes + 1 : bytes, 1);
            block.append(bigEndian ? bytes : bytes + 1, 1);
        }
        return block;
    };
    for (const juce::MemoryBlock& contents : { utf8BOM, utf16(false), utf16(true) })
    {
        juce::TemporaryFile file(".dwrp");
        ASSERT_TRUE(file.getFile().replaceWithData(contents.getData(), contents.getSize()));
        auto xml = SafeXmlReader::parseFile(file.getFile());
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getStringAttribute("a"), juce::String(juce::CharPointer_UTF8("\xc3\xa9")));
        EXPECT_EQ(xml->getAllSubText(), juce::String(juce::CharPointer_UTF8("\xf0\x9d\x84\x9e")));
    }
    // The size is given explicitly because of the zero bytes; the text holds a high surrogate with
    // no low one after it.
    const std::string unpairedSurrogate("\xff\xfe<\0r\0>\0\x00\xd8<\0/\0r\0>\0", 18);
    // An odd byte count after the mark cannot split into 16-bit units.
    const std::string oddLength("\xff\xfe<\0r\0/\0>\0\0", 11);
    EXPECT_EQ(SafeXmlReader::parseBytes(unpairedSurrogate.data(), unpairedSurrogate.size()), nullptr);
    EXPECT_EQ(SafeXmlReader::parseBytes(oddLength.data(), oddLength.size()), nullptr);

    // A file is read no further than one byte beyond the limit.
    juce::TemporaryFile tooLarge(".dwrp");
    // Seven bytes of tags plus the limit less six of spaces makes one byte more than the limit.
    const std::string large = "<r>" + std::string(SafeXmlReader::maximumDocumentBytes - 6, ' ') + "</r>";
    ASSERT_TRUE(tooLarge.getFile().replaceWithData(large.data(), large.size()));
    EXPECT_EQ(SafeXmlReader::parseFile(tooLarge.getFile()), nullptr);
}

TEST(SafeXmlReader, ReadsTheFrameworksStateBlob)
{
    juce::XmlElement xml("tirnelPatch");
    xml.setAttribute("version", "1.0");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(xml, blob);
    auto back = SafeXmlReader::parseStateBlob(blob.getData(), static_cast<int>(blob.getSize()));
    ASSERT_NE(back, nullptr);
    // copyXmlToBinary's wrapper must read back to an equal tree.
    EXPECT_TRUE(back->isEquivalentTo(&xml, false));

    juce::MemoryBlock wrongMagic(blob);
    // Changing the first header byte must be enough to refuse the blob.
    static_cast<char*>(wrongMagic.getData())[0] = 'X';
    EXPECT_EQ(SafeXmlReader::parseStateBlob(wrongMagic.getData(), static_cast<int>(wrongMagic.getSize())), nullptr);
    // Eight bytes cover only the two header words seen in the blobs below, with no text after
    // them.
    EXPECT_EQ(SafeXmlReader::parseStateBlob(blob.getData(), 8), nullptr);
    // A null pointer is refused even when a nonzero size is claimed.
    EXPECT_EQ(SafeXmlReader::parseStateBlob(nullptr, 100), nullptr);
}

TEST(SafeXmlReader, RefusesHostileStateBlobs)
{
    // Valid headers around texts that the cases above refuse, so the blob path applies the same
    // checks.
    const char* const blobs[] = {
        "56433221 0e000000 3c723e3c3f783f3e613c2f723e00", // <r><?x?>a</r>
        "56433221 07000000 3c723e26237800",               // <r>&#x
        "56433221 06000000 3c613e62f700",                 // <a>b and half a character
    };
    for (const char* hex : blobs)
    {
        const juce::MemoryBlock blob = fromHex(hex);
        EXPECT_EQ(SafeXmlReader::parseStateBlob(blob.getData(), static_cast<int>(blob.getSize())), nullptr) << hex;
    }
}

TEST(SafeXmlReader, ReadsOnlyRegularFiles)
{
    juce::TemporaryFile temporary;
    // The temporary file's name is used for a folder, which parseFile must refuse as well.
    const juce::File folder = temporary.getFile();
    ASSERT_TRUE(folder.createDirectory());
    // A FIFO would block the reading thread until another program wrote to it.
    const juce::File fifo = folder.getChildFile("Live.dwrp");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ(SafeXmlReader::parseFile(fifo), nullptr);
    EXPECT_EQ(SafeXmlReader::parseFile(folder), nullptr);
    const juce::File preset = folder.getChildFile("Lead.dwrp");
    ASSERT_TRUE(preset.replaceWithText("<tirnelPatch/>"));
    // A regular file in the same folder is read, so the refusals above come from the file type,
    // not the folder.
    EXPECT_NE(SafeXmlReader::parseFile(preset), nullptr);
    // Removes the folder with the FIFO and preset inside it.
    folder.deleteRecursively();
}
