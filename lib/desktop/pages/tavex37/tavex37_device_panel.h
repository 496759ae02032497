#pragma once

#include "lib/desktop/pages/kit/picture_panel.h"

#include <QColor>

#include <array>
#include <vector>

// What the panel shows: the page's section, the chosen wheel and button, the banks shown, the selected
// controls (absolute numbers: knobs 0..15, pads 0..31, faders 0..7) and the colours of the shown pads.
struct Tavex37PanelView {
    int section = 1;
    int wheel = 0;
    int buttonSide = 0;
    int knobBank = 0;
    int padBank = 0;
    int faderBank = 0;
    bool chordView = false;
    std::vector<int> knobSel;
    std::vector<int> padSel;
    std::vector<int> faderSel;
    std::array<QColor, 16> padColors{};
};

// The Tavex37's picture, fitted into its box in proportion, with a hot spot on every drawn control. It keeps
// no choices of its own: it shows the view it is given and reports every tap; numbers of knobs, pads and
// faders include the shown bank.
class Tavex37DevicePanel : public kit::PicturePanel
{
    Q_OBJECT

public:
    // The pictures drawn for the keyboard and its two OEM editions; all share the hot spots' places.
    static constexpr const char *kDefaultPicture = "assets/images/tavex37_panel.svg";
    static constexpr const char *kElitePicture = "assets/images/tavex37_elite_panel.svg";
    static constexpr const char *kLumokeyPlayPicture = "assets/images/lumokey37_play_panel.svg";

    explicit Tavex37DevicePanel(const QString &asset = QString::fromLatin1(kDefaultPicture), QWidget *parent = nullptr);

    void setView(const Tavex37PanelView &view);
    const Tavex37PanelView &view() const { return m_view; }
    // 490 pixels high, the picture's width after its proportions.
    QSize sizeHint() const override;

signals:
    void knobTapped(int knob, Qt::KeyboardModifiers modifiers);
    void padTapped(int pad, Qt::KeyboardModifiers modifiers);
    void faderTapped(int fader, Qt::KeyboardModifiers modifiers);
    void wheelTapped(int wheel);          // 0 pitch bend, 1 modulation
    void buttonTapped(int side);          // 0 left, 1 right
    void sectionTapped(int section);      // Sustain 5, Arpeggiator 7, Note Repeat 8, Global and keyboard 0, Sequencer 10
    void shiftTapped(bool chord);         // "Scale" false, "Chord" true
    void knobBankTapped();
    void padBankTapped();
    void faderBankTapped();

private:
    void refresh();

    Tavex37PanelView m_view;
};
