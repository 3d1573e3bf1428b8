/*
 * Turns each Picture enumerator and each microphone pad variant into a drawn image and a PNG file.
 * draw maps an enumerator to the painter call whose sizes give the dimensions listed beside the
 * enumeration, while fileName and micPadFileName give the matching file names. writeAll ties these
 * together by drawing, encoding and writing every file. The painters are built per draw call
 * around the one PictureFonts member, which loads in the constructor and so fails there if a font
 * is missing.
 */
#include "PictureGenerator.h"

#include "DialogPainter.h"
#include "KnobPainter.h"
#include "MicrophonePainter.h"
#include "Palette.h"
#include "PanelPainter.h"
#include "PictureNames.h"
#include "SwitchPainter.h"

#include <future>
#include <stdexcept>

namespace
{
// Stringizes each entry of the DUROVEX_PICTURES list, so kFileNames holds the names in enumeration
// order, as "background", "inputBar" and so on.
#define DUROVEX_PICTURE_NAME(name) #name,
const char* const kFileNames[] = { DUROVEX_PICTURES(DUROVEX_PICTURE_NAME) };
#undef DUROVEX_PICTURE_NAME
// Fails the build if the name list and the enumeration ever differ in length.
static_assert(sizeof(kFileNames) / sizeof(kFileNames[0]) == (size_t) Picture::count, "one file per picture");
} // namespace

PictureGenerator::PictureGenerator(const juce::File& fontFolder) : fonts_(fontFolder) {}

juce::String PictureGenerator::fileName(Picture picture)
{
    // Relies on the shared order: Picture::inputBar is 1 and so reads "inputBar", giving
    // "inputBar.png".
    return juce::String(kFileNames[(int) picture]) + ".png";
}

juce::String PictureGenerator::micPadFileName(bool padA, int micType, bool angled)
{
    // Builds the same names as the embedded pad list, as padA true, type 3, angled giving
    // "micPadA3Angled.png" and padA false, type 7, straight giving "micPadB7.png".
    return juce::String("micPad") + (padA ? "A" : "B") + juce::String(micType) + (angled ? "Angled" : "") + ".png";
}

juce::Image PictureGenerator::draw(Picture picture) const
{
    const SwitchPainter switches(fonts_);
    const PanelPainter panels(fonts_);
    const DialogPainter dialogs(fonts_);
    switch (picture)
    {
        case Picture::background: return panels.background();
        case Picture::inputBar: return panels.inputBar();
        case Picture::outputBar: return panels.outputBar();
        // 51 frames of 26 x 26 stack to the 26 x 1326 listed for volumeKnob; the meter's 10 frames
        // of 46 x 16 likewise give 46 x 160.
        case Picture::volumeKnob: return KnobPainter::ringKnob(26, 51);
        case Picture::inputMeter: return switches.meter(46, 16, 10);
        case Picture::fileButton:
            // Two frames of 29 x 18 give the 29 x 36 listed for fileButton; the lambda gets the
            // face area and the pressed state.
            return switches.pushButton(29, 18, [](juce::Graphics& g, juce::Rectangle<float> face, bool pressed) {
                // Three lines: the options menu.
                g.setColour(pressed ? palette::amber : palette::lettering);
                const auto lines = face.withSizeKeepingCentre(12.0f, 9.0f);
                // Bars 1.8 high start 3.5 apart in the 12 x 9 box, at 0, 3.5 and 7, so the last
                // ends at 8.8, inside it.
                for (int i = 0; i < 3; ++i)
                    g.fillRoundedRectangle(lines.getX(), lines.getY() + 3.5f * (float) i, lines.getWidth(), 1.8f, 0.9f);
            });
        case Picture::previousButton: return switches.arrowButton(14, 16, false);
        case Picture::nextButton: return switches.arrowButton(14, 16, true);
        case Picture::presetABButton: return switches.channelButton(47, 20);
        case Picture::presetCopyAToB: return switches.copyButton(47, 20, true);
        case Picture::presetCopyBToA: return switches.copyButton(47, 20, false);
        case Picture::smallSwitch: return switches.slideSwitch(32, 12);
        case Picture::smallKnob: return KnobPainter::smallKnob(15, 15, 51);
        case Picture::cabinetPanelButton: return switches.captionButton(29, 19, "CAB");
        case Picture::onBypassButton: return switches.powerButton(21);
        case Picture::ampOnSwitch: return switches.batSwitch(60, 45, true);
        case Picture::ampTypeSwitch: return switches.lever(40, 45, 3, 12.0f);
        case Picture::ampChannelSwitch: return switches.lever(40, 45, 2, 20.0f);
        // Low and mid take the same arguments, high is one pixel wider, and only volume uses red;
        // 101 frames of 42 give the 4242 height.
        case Picture::ampLowKnob: return KnobPainter::ampKnob(32, 42, 101, palette::amber);
        case Picture::ampMidKnob: return KnobPainter::ampKnob(32, 42, 101, palette::amber);
        case Picture::ampHighKnob: return KnobPainter::ampKnob(33, 42, 101, palette::amber);
        case Picture::ampVolumeKnob: return KnobPainter::ampKnob(33, 42, 101, palette::red);
        case Picture::ampBrightSwitch: return switches.batSwitch(40, 45, false);
        case Picture::ampBiasKnob: return KnobPainter::smallKnob(16, 17, 101);
        case Picture::ampSagKnob: return KnobPainter::smallKnob(16, 17, 101);
        case Picture::cabinetCentreIcon: return panels.cabinetCentreIcon();
        case Picture::stereoCabinetSwitch: return switches.captionButton(24, 20, "ST");
        case Picture::cabinetOnButton:
            return switches.iconButton(20, [](juce::Graphics& g, juce::Rectangle<float> face, juce::Colour colour) {
                SwitchPainter::powerSymbol(g, face.reduced(3.0f), colour, 1.5f);
            });
        case Picture::selectorBackground: return panels.selectorBackground();
        case Picture::micPhaseButton: return switches.symbolButton(20, juce::String::charToString(0x00d8));
        case Picture::micAngledButtonA: return switches.angleButton(20, false);
        case Picture::micAngledButtonB: return switches.angleButton(20, true);
        case Picture::micMixBackground: return panels.micMixBackground();
        case Picture::sliderHandle: return switches.sliderHandle(10, 8);
        case Picture::micVolPanBackgroundA: return panels.micVolPanBackground(true);
        case Picture::micVolPanBackgroundB: return panels.micVolPanBackground(false);
        case Picture::irResampleButton: return switches.captionButton(27, 18, "RS");
        case Picture::irLoadButton:
            return switches.iconButton(20, [](juce::Graphics& g, juce::Rectangle<float> face, juce::Colour colour) {
                SwitchPainter::folderSymbol(g, face.reduced(1.5f), colour);
            });
        case Picture::irUnloadButton:
            return switches.iconButton(20, [](juce::Graphics& g, juce::Rectangle<float> face, juce::Colour colour) {
                SwitchPainter::crossSymbol(g, face, colour);
            });
        case Picture::irPreviousButton: return switches.arrowButton(14, 20, false);
        case Picture::irNextButton: return switches.arrowButton(14, 20, true);
        case Picture::limiterButton: return switches.captionButton(27, 18, "LIM");
        case Picture::clipLed: return switches.lampStrip(13, palette::red);
        case Picture::dialogBackground: return dialogs.dialogBackground();
        case Picture::messageIcon: return dialogs.warningIcon();
        case Picture::messageIconType4: return dialogs.infoIcon();
        // Strips B and D carry the same caption but are separate files, one for the preset save
        // panel and one for every other dialog.
        case Picture::buttonStripA: return dialogs.buttonStrip("CANCEL");
        case Picture::buttonStripB: return dialogs.buttonStrip("OK");
        case Picture::buttonStripC: return dialogs.buttonStrip("New Folder");
        case Picture::buttonStripD: return dialogs.buttonStrip("OK");
        case Picture::aboutPicture: return dialogs.aboutPicture();
        case Picture::browserBackground: return dialogs.browserBackground();
        case Picture::browserTitleSave: return dialogs.browserTitle("Save");
        case Picture::browserTitleLoadIr: return dialogs.browserTitle("Load IR");
        // count is not a picture; it leaves the switch and reaches the exception, as does any
        // value cast from outside the enumeration.
        case Picture::count: break;
    }
    throw std::invalid_argument("no such picture");
}

juce::Image PictureGenerator::drawMicPad(bool padA, int micType, bool angled) const
{
    // Pad strips have no Picture value and take no fonts; the drawing is left wholly to
    // MicrophonePainter.
    return MicrophonePainter::padStrip(padA, micType, angled);
}

juce::MemoryBlock PictureGenerator::encodePng(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    // JUCE's PNG writer reports failure by returning false, which is turned into an exception
    // here.
    if (!juce::PNGImageFormat().writeImageToStream(image, out))
        throw std::runtime_error("cannot encode a picture");
    return out.getMemoryBlock();
}

void PictureGenerator::writeAll(const juce::File& folder) const
{
    // Each image is encoded in memory first, so an encoding failure throws before the file is
    // touched.
    const auto write = [&folder](const juce::String& name, const juce::Image& image) {
        const auto bytes = encodePng(image);
        if (!folder.getChildFile(name).replaceWithData(bytes.getData(), bytes.getSize()))
            throw std::runtime_error(("cannot write " + name).toStdString());
    };
    // Seven types times two angles write 14 files per pad, straight before angled for each type.
    const auto writePads = [this, &write](bool padA) {
        for (int micType = 1; micType <= 7; ++micType)
            for (bool angled : { false, true })
                write(micPadFileName(padA, micType, angled), drawMicPad(padA, micType, angled));
    };
    // The microphone strips are most of the work: pad B's are drawn on a second thread. Each
    // picture depends only on its own drawing, so the files are the same either way.
    auto padB = std::async(std::launch::async, writePads, false);
    for (int p = 0; p < (int) Picture::count; ++p)
        write(fileName((Picture) p), draw((Picture) p));
    writePads(true);
    // get waits for pad B and rethrows on this thread any exception its writes threw.
    padB.get();
}
