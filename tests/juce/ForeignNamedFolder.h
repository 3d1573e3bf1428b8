#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

// A temporary folder of files named with raw bytes, as archives made on other systems leave
// them: names JUCE's folder listing would copy past the end of their heap block, and names it
// holds as they are (valid UTF-8 or not), each with the given extension. The files are made
// and removed by their bytes: JUCE never lists the first kind.
class ForeignNamedFolder
{
public:
    explicit ForeignNamedFolder(const std::string& extension, const std::string& content = "x")
    {
        folder_ = juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getChildFile("durovex_names_" + juce::Uuid().toString());
        folder_.createDirectory();
        for (const char* stem : misSizedStems())
            misSized_.push_back(stem + extension);
        for (const char* stem : heldStems())
            held_.push_back(stem + extension);
        for (const auto* names : { &misSized_, &held_ })
            for (const std::string& name : *names)
                write(name, content);
    }
    ~ForeignNamedFolder()
    {
        for (const auto* names : { &misSized_, &held_ })
            for (const std::string& name : *names)
                ::unlink(pathOf(name).c_str());
        folder_.deleteRecursively();
    }

    const juce::File& get() const { return folder_; }
    const std::vector<std::string>& misSizedNames() const { return misSized_; }
    const std::vector<std::string>& heldNames() const { return held_; }

    // The file of a name as JUCE holds it (its bytes unchanged).
    juce::File fileOf(const std::string& name) const
    {
        return folder_.getChildFile(juce::String::fromUTF8(name.data(), static_cast<int>(name.size())));
    }

private:
    static std::vector<const char*> misSizedStems()
    {
        return {
            "ab\xc1\xb0\xc1\xb0\xc1\xb0\xc1\xb0\xc1\xb0\xc1\xb0\xc1\xb0\xc1\xb0\xc1\xb0\xc1\xb0\xc1\xb0\xc1\xb0xyz",
            "\xc1\xb0",     // "Á°" in Windows-1252: an overlong form of "0"
            "\xc0\x80nul",  // an overlong zero ends JUCE's count
            "a\x80" "b",    // "€" in Windows-1252: a stray continuation byte decodes to zero
            "\xe1\x80x",    // a three-byte lead cut short decodes to a one-byte character
        };
    }
    static std::vector<const char*> heldStems()
    {
        return {
            "plain",
            "\x96 dash",         // a Windows-1252 dash: not UTF-8, but sized right
            "\xed\xa0\x80",      // a surrogate
            "caf\xc3\xa9",       // valid UTF-8
            "\xf4\x90\x80\x80",  // above U+10FFFF
        };
    }

    std::string pathOf(const std::string& name) const { return folder_.getFullPathName().toStdString() + "/" + name; }

    void write(const std::string& name, const std::string& content) const
    {
        const int fd = ::open(pathOf(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return;
        const ssize_t written = ::write(fd, content.data(), content.size());
        (void) written;
        ::close(fd);
    }

    juce::File folder_;
    std::vector<std::string> misSized_, held_;
};
