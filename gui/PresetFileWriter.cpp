#include "PresetFileWriter.h"

#include "PresetPaths.h"
#include "StoredPath.h"
#include "WholeFileWriter.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include <unistd.h>

namespace PresetFileWriter
{
namespace
{

bool isOneOf(const juce::Result& result, std::initializer_list<int> errorCodes)
{
    // JUCE keeps only the system's text for an error, which is the same text every time.
    for (const int code : errorCodes)
        if (result.getErrorMessage() == juce::String(std::strerror(code)))
            return true;
    return false;
}
}

Outcome outcomeOf(const juce::Result& failure)
{
    if (failure.wasOk())
        return Outcome::failed;
    if (isOneOf(failure, { ENOSPC, EDQUOT }))
        return Outcome::diskFull;
    if (isOneOf(failure, { ENAMETOOLONG }))
        return Outcome::nameTooLong;
    if (isOneOf(failure, { EISDIR }))
        return Outcome::folderInTheWay;
    if (isOneOf(failure, { EACCES, EPERM, EROFS, ENOTDIR, ENOENT, EEXIST }))
        return Outcome::folderNotWritable;
    return Outcome::failed;
}

Outcome checkName(const juce::File& presetFolder, const juce::File& target)
{
    const juce::String storedForm = PresetPaths::toStoredForm(presetFolder, target);
    if (!StoredPath::isKeepable(storedForm))
        return Outcome::unstorablePath;
    // Counted in bytes, as the file system counts; the folders on the way may be made first.
    juce::StringArray parts;
    parts.addTokens(storedForm, "\\", {});
    if (PresetPaths::isInside(presetFolder, target))
        for (const auto& part : parts)
            if (part.startsWithChar('.'))
                return Outcome::hiddenName;
    for (const auto& part : parts)
        if (static_cast<int>(part.getNumBytesAsUTF8()) > WholeFileWriter::maximumNameBytes)
            return Outcome::nameTooLong;
    return Outcome::written;
}

Outcome checkWritable(const juce::File& destination)
{
    // Replacing the file by the temporary file would take the place of a folder of that name.
    if (destination.isDirectory())
        return Outcome::folderInTheWay;
    if (WholeFileWriter::isWriteProtected(destination))
        return Outcome::writeProtected;
    // The temporary file is made in the folder and takes the file's place there. A folder still
    // to be made is told by the write.
    const juce::File folder = destination.getParentDirectory();
    if (folder.isDirectory() && ::access(folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0
        && (errno == EACCES || errno == EPERM || errno == EROFS))
        return Outcome::folderNotWritable;
    return Outcome::written;
}

Outcome checkSave(const juce::File& presetFolder, const juce::File& target, juce::File& destination)
{
    destination = target;
    Outcome refusal = checkName(presetFolder, target);
    if (refusal == Outcome::written)
        refusal = destinationOf(target, destination);
    if (refusal == Outcome::written)
        refusal = checkWritable(destination);
    return refusal;
}

Outcome write(const juce::XmlElement& preset, const juce::File& target, const juce::File& temporary)
{
    juce::MemoryOutputStream text;
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    preset.writeTo(text, format);
    const WholeFileWriter::Outcome outcome = WholeFileWriter::write(text.getData(), text.getDataSize(), target, temporary);
    switch (outcome.kind)
    {
    case WholeFileWriter::Outcome::written:
        return Outcome::written;
    case WholeFileWriter::Outcome::folderInTheWay:
        return Outcome::folderInTheWay;
    case WholeFileWriter::Outcome::writeProtected:
        return Outcome::writeProtected;
    case WholeFileWriter::Outcome::failed:
        break;
    }
    return outcomeOf(juce::Result::fail(std::strerror(outcome.error)));
}

Outcome destinationOf(const juce::File& target, juce::File& destination)
{
    switch (WholeFileWriter::destinationOf(target, destination))
    {
    case WholeFileWriter::Destination::found:
        return Outcome::written;
    case WholeFileWriter::Destination::linkLeadsNowhere:
        return Outcome::linkLeadsNowhere;
    case WholeFileWriter::Destination::pathNotText:
        // A path that is not text is not one the program names files by: nothing is written there.
        break;
    }
    return Outcome::unstorablePath;
}

juce::File temporaryFileFor(const juce::File& target)
{
    return WholeFileWriter::temporaryFileFor(target);
}

bool isTemporaryName(const juce::String& fileName)
{
    const int suffixLength = 4 + WholeFileWriter::temporaryDigits;
    if (!fileName.startsWithChar('.') || fileName.length() <= 1 + suffixLength)
        return false;
    const juce::String suffix = fileName.getLastCharacters(suffixLength);
    if (!suffix.startsWith(".tmp") || !suffix.substring(4).containsOnly("0123456789abcdef"))
        return false;
    return PresetPaths::matchesPattern(fileName.substring(1, fileName.length() - suffixLength), PresetPaths::presetPattern);
}
}
