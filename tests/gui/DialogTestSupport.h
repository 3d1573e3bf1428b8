#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <stdexcept>

// Shared ground of the dialog and file-panel tests: a window on the test display for the panels
// to live in (a modal component must be showing to stay modal), child lookup by name, message
// delivery and temporary folders.
namespace DialogTestSupport
{
// A top-level window the size of the editor.
class DesktopHost : public juce::Component
{
public:
    DesktopHost()
    {
        setSize(650, 650);
        addToDesktop(0);
        setVisible(true);
    }
    ~DesktopHost() override { removeFromDesktop(); }
};

template <typename ComponentType = juce::Component>
ComponentType* findChild(juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return dynamic_cast<ComponentType*>(child);
    return nullptr;
}

// Delivers messages until the condition holds; false if it still does not after a generous
// wait (the waits are for liveness, not timing).
inline bool deliverUntil(const std::function<bool()>& condition, int limitMilliseconds = 10000)
{
    const auto start = juce::Time::getMillisecondCounter();
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() - start > static_cast<juce::uint32>(limitMilliseconds))
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

// Delivers whatever is queued now (posted clicks and the like).
inline void deliverPending() { juce::MessageManager::getInstance()->runDispatchLoopUntil(50); }

// Clicks a button through the message queue, as a key press or a double-click in the panels does.
inline void postClick(juce::Button& button)
{
    button.triggerClick();
    deliverPending();
}

// The list of files a panel's browser shows the user.
inline juce::ListBox& visibleFileList(juce::FileBrowserComponent& browser)
{
    deliverPending();
    for (auto* child : browser.getChildren())
        if (auto* list = dynamic_cast<juce::ListBox*>(child); list != nullptr && list->isVisible())
            return *list;
    throw std::runtime_error("no visible file list");
}

// The names a file list shows, top first.
inline juce::StringArray rowNames(juce::ListBox& list)
{
    juce::StringArray names;
    for (int row = 0; row < list.getModel()->getNumRows(); ++row)
        names.add(list.getModel()->getNameForRow(row));
    return names;
}

// The row of a file list that shows the name, or -1.
inline int rowNamed(juce::ListBox& list, const juce::String& name)
{
    for (int row = 0; row < list.getModel()->getNumRows(); ++row)
        if (list.getModel()->getNameForRow(row) == name)
            return row;
    return -1;
}

// The name in the row a file list highlights, or nothing when none is.
inline juce::String highlightedName(juce::ListBox& list)
{
    const int row = list.getSelectedRow();
    return row >= 0 ? list.getModel()->getNameForRow(row) : juce::String();
}

// The centre of a row in the coordinates of the window the list is in.
inline juce::Point<float> rowCentre(juce::ListBox& list, int row)
{
    return list.getTopLevelComponent()->getLocalPoint(&list, list.getRowPosition(row, true).getCentre()).toFloat();
}

// The box in which a browser shows, and the user types, the chosen file's name.
inline juce::TextEditor& nameBox(juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*>(child))
            return *box;
    throw std::runtime_error("no file-name box");
}

// A fresh folder under the system's temporary folder, deleted with the object; named uniquely
// because ctest runs test processes in parallel.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder_(juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getChildFile("dialogs_" + juce::Uuid().toString()))
    {
        folder_.createDirectory();
    }
    ~TemporaryFolder() { folder_.deleteRecursively(); }
    const juce::File& get() const { return folder_; }

private:
    juce::File folder_;
};

inline juce::File createdFolder(const juce::File& folder)
{
    folder.createDirectory();
    return folder;
}

// A 16-bit mono WAV file of a few samples, or one whose header is damaged.
inline void writeWavFile(const juce::File& file, bool validHeader = true)
{
    juce::MemoryOutputStream out;
    const int samples = 16;
    out.write(validHeader ? "RIFF" : "RIFX", 4);
    out.writeInt(36 + samples * 2);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    out.writeInt(16);
    out.writeShort(1);
    out.writeShort(1);
    out.writeInt(44100);
    out.writeInt(44100 * 2);
    out.writeShort(2);
    out.writeShort(16);
    out.write("data", 4);
    out.writeInt(samples * 2);
    for (int i = 0; i < samples; ++i)
        out.writeShort(static_cast<short>(i == 0 ? 16000 : 0));
    file.getParentDirectory().createDirectory();
    file.replaceWithData(out.getData(), out.getDataSize());
}
}
