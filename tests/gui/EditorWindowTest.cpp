/*
 * The processor creates its editor inside a document window, as a host would. The test checks that
 * the editor is the window's content, measures 650 by 650 and is showing once messages run. It
 * then checks that at three points between the amplifier row and the cabinet panel the editor
 * draws only the background picture. HostWindow holds the editor without owning it, and its
 * destructor detaches, reports and deletes it.
 */
#include "DurovexCorvantisAudioProcessor.h"
#include "DurovexCorvantisAudioProcessorEditor.h"
#include "Pictures.h"

#include <gtest/gtest.h>

namespace
{
// The window a host or the desktop program puts the editor in.
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow(DurovexCorvantisAudioProcessor& processor)
        : juce::DocumentWindow("Durovex Corvantis", juce::Colours::grey, juce::DocumentWindow::closeButton),
          processor_(processor)
    {
        setUsingNativeTitleBar(true);
        // The second argument makes the window resize itself to fit the editor.
        setContentNonOwned(processor.createEditorIfNeeded(), true);
        setVisible(true);
    }

    ~HostWindow() override
    {
        // The editor is taken off the window and reported to the processor before it is deleted,
        // so neither keeps a pointer to it.
        auto* editor = processor_.getActiveEditor();
        clearContentComponent();
        processor_.editorBeingDeleted(editor);
        delete editor;
    }

    // Closing does nothing: the window lives until the test's scope ends.
    void closeButtonPressed() override {}

private:
    DurovexCorvantisAudioProcessor& processor_;
};
}

TEST(EditorWindow, TheProcessorCreatesAnEditorWhoseBackgroundShowsInAWindow)
{
    DurovexCorvantisAudioProcessor processor;
    processor.prepareToPlay(48000.0, 256);
    ASSERT_TRUE(processor.hasEditor());

    HostWindow window(processor);
    auto* editor = dynamic_cast<DurovexCorvantisAudioProcessorEditor*>(processor.getActiveEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(window.getContentComponent(), editor);
    EXPECT_EQ(editor->getWidth(), 650);
    EXPECT_EQ(editor->getHeight(), 650);
    // Running the message loop lets the window come onto the screen before isShowing is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_TRUE(editor->isShowing());

    // Between the amplifier row and the cabinet panel only the background is drawn.
    const juce::Image snapshot = editor->createComponentSnapshot(editor->getLocalBounds());
    // When this variable is set, the snapshot is also written as a PNG to the path it names.
    if (auto* path = std::getenv("DUROVEX_EDITOR_SNAPSHOT"))
    {
        juce::FileOutputStream out { juce::File(path) };
        juce::PNGImageFormat().writeImageToStream(snapshot, out);
    }
    const PictureData d = pictureData(Picture::background);
    const juce::Image background = d.size > 0 ? juce::ImageFileFormat::loadFrom(d.data, d.size) : juce::Image();
    for (const juce::Point<int> p : { juce::Point<int>(20, 200), juce::Point<int>(325, 250), juce::Point<int>(600, 180) })
    {
        // The expected colour is the background's pixel laid over black, or plain black when there
        // is no background picture.
        const juce::Colour expected = background.isValid()
                                          ? juce::Colours::black.overlaidWith(background.getPixelAt(p.x, p.y))
                                          : juce::Colours::black;
        EXPECT_EQ(snapshot.getPixelAt(p.x, p.y).getARGB(), expected.getARGB()) << p.x << ", " << p.y;
    }
}
