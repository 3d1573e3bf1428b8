#include "PresetFileWriter.h"

#include "PresetPaths.h"
#include "StoredPath.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace PresetFileWriter
{
namespace
{
// The longest file name, in bytes, that the file systems in use take.
constexpr int maximumNameBytes = 255;
// What JUCE puts between a name and its extension for the temporary file: "_temp" and up to
// eight hexadecimal digits.
constexpr int temporaryNameBytes = 5 + 8;

bool isOneOf(const juce::Result& result, std::initializer_list<int> errorCodes)
{
    // JUCE keeps only the system's text for an error, which is the same text every time.
    for (const int code : errorCodes)
        if (result.getErrorMessage() == juce::String(std::strerror(code)))
            return true;
    return false;
}

Outcome outcomeOf(const juce::Result& result)
{
    if (result.wasOk())
        return Outcome::failed;
    if (isOneOf(result, { ENOSPC, EDQUOT }))
        return Outcome::diskFull;
    if (isOneOf(result, { ENAMETOOLONG }))
        return Outcome::nameTooLong;
    if (isOneOf(result, { EISDIR }))
        return Outcome::folderInTheWay;
    if (isOneOf(result, { EACCES, EPERM, EROFS, ENOTDIR, ENOENT, EEXIST }))
        return Outcome::folderNotWritable;
    return Outcome::failed;
}

// The digits JUCE writes: a 32-bit number in lower-case hexadecimal without leading zeros.
bool isHexNumber(const juce::String& text)
{
    return text.isNotEmpty() && text.length() <= 8 && text.containsOnly("0123456789abcdef")
           && (text == "0" || !text.startsWithChar('0'));
}

// What JUCE appends to a name that is taken already: 2, 3 and so on.
bool isCountFromTwo(const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly("0123456789") && !text.startsWithChar('0') && text != "1";
}
}

Outcome checkName(const juce::File& presetFolder, const juce::File& target)
{
    const juce::String storedForm = PresetPaths::toStoredForm(presetFolder, target);
    if (!StoredPath::isKeepable(storedForm))
        return Outcome::unstorablePath;
    // Counted in bytes, as the file system counts; the folders on the way may be made first.
    juce::StringArray parts;
    parts.addTokens(storedForm, "\\", {});
    for (const auto& part : parts)
        if (static_cast<int>(part.getNumBytesAsUTF8()) > maximumNameBytes)
            return Outcome::nameTooLong;
    if (static_cast<int>(target.getFileName().getNumBytesAsUTF8()) + temporaryNameBytes > maximumNameBytes)
        return Outcome::nameTooLong;
    return Outcome::written;
}

Outcome write(const juce::XmlElement& preset, const juce::File& target, const juce::File& temporary)
{
    // Replacing the target by the temporary file would take the place of a folder of that name.
    if (target.isDirectory())
        return Outcome::folderInTheWay;
    juce::MemoryOutputStream text;
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    preset.writeTo(text, format);
    const auto* data = static_cast<const char*>(text.getData());
    const size_t size = text.getDataSize();

    // A folder that cannot be made is told by the opening of the file in it.
    target.getParentDirectory().createDirectory();
    juce::TemporaryFile file(target, temporary);
    {
        // Unbuffered, so that the error told is the first one the system reports.
        juce::FileOutputStream out(file.getFile(), 0);
        if (out.failedToOpen())
            return outcomeOf(out.getStatus());
        const juce::int64 start = out.getPosition();
        size_t done = 0;
        while (done < size)
        {
            // A write cut short without an error is followed by one that reports it.
            const bool whole = out.write(data + done, size - done);
            const auto now = static_cast<size_t>(out.getPosition() - start);
            if (!whole && (out.getStatus().failed() || now == done))
                return outcomeOf(out.getStatus());
            done = now;
        }
        // Where the disk fills only when the file is put on it, the sync reports it.
        out.flush();
        if (out.getStatus().failed())
            return outcomeOf(out.getStatus());
    }
    return file.overwriteTargetFileWithTemporary() ? Outcome::written : Outcome::failed;
}

juce::File temporaryFileFor(const juce::File& target)
{
    return juce::TemporaryFile(target).getFile();
}

bool isLeftoverTemporary(const juce::String& fileName)
{
    const int dot = fileName.lastIndexOfChar('.');
    const juce::String stem = dot > 0 ? fileName.substring(0, dot) : fileName;
    const int marker = stem.lastIndexOf("_temp");
    if (marker < 0)
        return false;
    const juce::String tail = stem.substring(marker + 5);
    // The hexadecimal number, then for a name that was taken the count, behind '_' when the
    // number ends in a digit.
    for (int digits = 1; digits <= juce::jmin(8, tail.length()); ++digits)
    {
        const juce::String number = tail.substring(0, digits);
        if (!isHexNumber(number))
            break;
        const juce::String rest = tail.substring(digits);
        if (rest.isEmpty())
            return true;
        const bool endsInDigit = juce::CharacterFunctions::isDigit(number.getLastCharacter());
        if (endsInDigit ? rest.startsWithChar('_') && isCountFromTwo(rest.substring(1)) : isCountFromTwo(rest))
            return true;
    }
    return false;
}
}
