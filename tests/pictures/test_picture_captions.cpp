// The text on every picture a page draws, at the size the page draws it: the pictures' own and the captions
// the hot spots draw over them.

#include "lib/core/devices/tavex37/tavex37_panel_spots.h"
#include "lib/desktop/pages/families/pocket_pads/pad_grid_panel.h"
#include "lib/desktop/pages/families/pocket_pads/pocket_layout.h"
#include "lib/desktop/pages/tavex25/tavex25_device_panel.h"
#include "lib/desktop/pages/tavex25ii/tavex25ii_device_panel.h"
#include "lib/desktop/pages/tavex25mini/tavex25mini_device_panel.h"
#include "lib/desktop/pages/tavex37/tavex37_dashboard.h"
#include "lib/desktop/pages/tavex37/tavex37_device_panel.h"
#include "lib/desktop/pages/zemra_mixer/zemra_mixer_device_panel.h"
#include "lib/desktop/pages/zemra_pad/zemra_pad_device_panel.h"
#include "lib/generated/l10n.h"
#include "tests/support/page_widgets.h"
#include "tests/support/picture_captions.h"

#include <QDir>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

QString sourcePath(const QString &asset)
{
    return QStringLiteral(VELORAN_SOURCE_DIR "/") + asset;
}

// A panel as its page makes it, inside `holder`.
using MakePanel = kit::PicturePanel *(*)(const QString &asset, QWidget *holder);

kit::PicturePanel *pocketPanel(const QString &asset, pocket_pads::PadGrid grid, QWidget *holder)
{
    auto *panel = new pocket_pads::PadGridPanel(asset, grid, QSize(pocket_pads::kPocketLeft, pocket_pads::kPocketLeft), holder);
    return panel->picture();
}

kit::PicturePanel *tavex37Panel(const QString &asset, QWidget *holder)
{
    auto *panel = new Tavex37DevicePanel(asset, holder);
    panel->resize(Tavex37Dashboard::kCanvasSize.width(), Tavex37Dashboard::kPanelHeight);
    return panel;
}

kit::PicturePanel *tavex25iiPanel(const QString &, QWidget *holder)
{
    auto *panel = new Tavex25IIDevicePanel(816, holder);
    Tavex25IIDevicePanel::State state;
    state.padColors.fill(Qt::black);
    panel->show(state);
    return panel;
}

// Pad colours lighter than any a caption should fear.
const QColor kLightPads[] = {Qt::white, QColor(255, 255, 0), QColor(0, 255, 255), QColor(128, 255, 64)};

// Shows what the panel as made does not: the second banks, light pads and, on the Tavex25II, a chosen key.
void showOtherState(kit::PicturePanel *panel)
{
    if (auto *tavex37 = qobject_cast<Tavex37DevicePanel *>(panel)) {
        Tavex37PanelView view;
        view.knobBank = view.padBank = view.faderBank = 1;
        for (std::size_t i = 0; i < view.padColors.size(); ++i)
            view.padColors[i] = kLightPads[i % std::size(kLightPads)];
        tavex37->setView(view);
    } else if (auto *tavex25ii = qobject_cast<Tavex25IIDevicePanel *>(panel)) {
        Tavex25IIDevicePanel::State state;
        state.bank = 1;
        state.section = Tavex25IIDevicePanel::KeySection;
        state.key = 24;
        for (std::size_t i = 0; i < state.padColors.size(); ++i)
            state.padColors[i] = kLightPads[i % std::size(kLightPads)];
        tavex25ii->show(state);
    }
}

struct PictureRow {
    const char *name;
    const char *asset;
    MakePanel make;
    QStringList names; // the captions that name controls and must be there
};

const QStringList kTavex37Names{
    QStringLiteral("PITCH"), QStringLiteral("MOD"),    QStringLiteral("BANK"),  QStringLiteral("KNOB"),
    QStringLiteral("FADER"), QStringLiteral("L"),      QStringLiteral("R"),     QStringLiteral("BUTTONS"),
    QStringLiteral("ARP"),   QStringLiteral("REPEAT"), QStringLiteral("SCALE"), QStringLiteral("CHORD"),
    QStringLiteral("GLOBAL"), QStringLiteral("SEQ")};

QStringList zemraPadNames()
{
    QStringList names{QStringLiteral("BANK"), QStringLiteral("PAD"), QStringLiteral("KNOB")};
    for (int i = 1; i <= 16; ++i)
        names << QString::number(i);
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("K%1").arg(i);
    return names;
}

QStringList zemraMixerNames()
{
    QStringList names{QStringLiteral("<<"),    QStringLiteral(">>"),    QStringLiteral("STOP"), QStringLiteral("PLAY"),
                      QStringLiteral("REC"),   QStringLiteral("LOOP"),  QStringLiteral("BANK-"), QStringLiteral("BANK+"),
                      QStringLiteral("CH-"),   QStringLiteral("CH+"),   QStringLiteral("MODE"), QStringLiteral("SEL"),
                      QStringLiteral("MUTE"),  QStringLiteral("SOLO")};
    for (int track = 1; track <= 8; ++track)
        names << QString::number(track);
    return names;
}

// Every picture a page draws, at the width its page gives it (the Tavex25II's: its band's height after the
// picture's proportions; the Tavex37's: fitted into the dashboard's slot).
const std::vector<PictureRow> &pictureRows()
{
    static const std::vector<PictureRow> rows{
        {"tavex25", "assets/images/tavex25_panel.svg",
         [](const QString &, QWidget *holder) -> kit::PicturePanel * { return new Tavex25DevicePanel(620, holder); },
         {QStringLiteral("PITCH"), QStringLiteral("MOD"), QStringLiteral("ARP"), QStringLiteral("SC/CH")}},
        {"tavex25ii", "assets/images/tavex25ii_panel.svg",
         tavex25iiPanel,
         {QStringLiteral("PITCH"), QStringLiteral("MOD"), QStringLiteral("BANK")}},
        {"tavex25mini", "assets/images/tavex25mini_panel.svg",
         [](const QString &, QWidget *holder) -> kit::PicturePanel * { return new Tavex25MiniDevicePanel(680, holder); },
         {QStringLiteral("PITCH"), QStringLiteral("MOD"), QStringLiteral("SUS"), QStringLiteral("ARP"),
          QStringLiteral("S/C"), QStringLiteral("OCT"), QStringLiteral("PEDAL")}},
        {"tavex37", Tavex37DevicePanel::kDefaultPicture, tavex37Panel, kTavex37Names},
        {"tavex37 elite", Tavex37DevicePanel::kElitePicture, tavex37Panel, kTavex37Names},
        {"lumokey37 play", Tavex37DevicePanel::kLumokeyPlayPicture, tavex37Panel, kTavex37Names},
        {"zemra pad", "assets/images/zemra_pad_panel.svg",
         [](const QString &asset, QWidget *holder) -> kit::PicturePanel * {
             return new ZemraPadDevicePanel(asset, 768, holder);
         },
         zemraPadNames()},
        {"lumopad pro", "assets/images/lumopad_pro_panel.svg",
         [](const QString &asset, QWidget *holder) -> kit::PicturePanel * {
             return new ZemraPadDevicePanel(asset, 768, holder);
         },
         zemraPadNames()},
        {"zemra pad pocket", "assets/images/zemrapadmin_panel.svg",
         [](const QString &asset, QWidget *holder) { return pocketPanel(asset, {}, holder); }, {}},
        {"lumopad mini", "assets/images/lumopadmin_panel.svg",
         [](const QString &asset, QWidget *holder) {
             pocket_pads::PadGrid grid;
             grid.rowPitch = 261;
             return pocketPanel(asset, grid, holder);
         },
         {}},
        {"zemra mixer", "assets/images/zemra_mixer_panel.svg",
         [](const QString &, QWidget *holder) -> kit::PicturePanel * { return new ZemraMixerDevicePanel(holder); },
         zemraMixerNames()},
    };
    return rows;
}

// The row's panel shown alone, its picture drawn from the source tree; `prepare` sets its state before it is
// shown, so that its fades land at once.
class ShownPicture
{
public:
    explicit ShownPicture(const PictureRow &row, void (*prepare)(kit::PicturePanel *) = nullptr)
        : m_pictures(QStringLiteral(VELORAN_SOURCE_DIR))
    {
        m_panel = row.make(QString::fromLatin1(row.asset), &m_holder);
        if (prepare)
            prepare(m_panel);
        m_holder.resize(m_holder.childrenRect().size());
        m_holder.show();
    }
    kit::PicturePanel *panel() const { return m_panel; }
    bool exposed() { return QTest::qWaitForWindowExposed(&m_holder); }

private:
    SourcePictures m_pictures;
    QWidget m_holder;
    kit::PicturePanel *m_panel;
};

qreal gap(const QRectF &a, const QRectF &b)
{
    const qreal dx = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
    const qreal dy = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

// How a hot spot's caption reads where its panel draws it.
struct SpotCaption {
    qreal capHeight = 0; // pixels, of the font the spot sets it in
    qreal contrast = 0;  // of its ink with what lies around its strokes, 1..21
};

// Measured on `shown`, the panel's render. The ink is what the render shows inside the strokes; around them is
// a band from just past their antialiased edges out to about a stroke's width, which nine tenths of must
// differ from the ink by the contrast given. A halo that only lines the strokes' edges leaves that band.
SpotCaption spotCaption(const kit::HotSpot *spot, const QImage &shown)
{
    using picture_captions_detail::contrastRatio;
    using picture_captions_detail::luminance;
    const auto [font, line] = spot->captionSetting();
    // Measured large and scaled, free of the hinting that rounds small sizes.
    QFont large = font;
    large.setPixelSize(100);
    SpotCaption out{QFontMetricsF(large).capHeight() * font.pixelSize() / 100, 0};
    const qreal ratio = shown.devicePixelRatio();
    const qreal inner = 1.5 * ratio;
    const qreal outer = std::max(2.5, 0.3 * out.capHeight) * ratio;
    const int reach = int(std::ceil(outer));
    // The strokes alone, drawn where and as the spot draws them.
    QImage strokes(shown.size(), QImage::Format_ARGB32_Premultiplied);
    strokes.setDevicePixelRatio(ratio);
    strokes.fill(Qt::transparent);
    {
        QPainter p(&strokes);
        p.translate(spot->pos());
        p.setClipRect(spot->rect());
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(line, Qt::AlignCenter, spot->caption());
    }
    const QRect area = QRectF(QPointF(spot->pos()) * ratio, QSizeF(spot->size()) * ratio)
                           .toAlignedRect()
                           .adjusted(-reach, -reach, reach, reach)
                       & strokes.rect();
    const auto at = [&area](int x, int y) { return std::size_t((y - area.top()) * area.width() + (x - area.left())); };
    std::vector<qreal> nearest(std::size_t(area.width() * area.height()), 1e9);
    std::vector<qreal> ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int alpha = qAlpha(strokes.pixel(x, y));
            if (alpha == 255)
                ink.push_back(luminance(shown.pixelColor(x, y)));
            if (alpha < 128)
                continue;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    if (area.contains(x + dx, y + dy)) {
                        qreal &d = nearest[at(x + dx, y + dy)];
                        d = std::min(d, std::hypot(qreal(dx), qreal(dy)));
                    }
                }
            }
        }
    }
    if (ink.empty())
        return out;
    std::nth_element(ink.begin(), ink.begin() + std::ptrdiff_t(ink.size() / 2), ink.end());
    const qreal l = ink[ink.size() / 2];
    std::vector<qreal> around;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const qreal d = nearest[at(x, y)];
            if (d > inner && d <= outer)
                around.push_back(luminance(shown.pixelColor(x, y)));
        }
    }
    if (around.empty())
        return out;
    const auto tenth = around.begin() + std::ptrdiff_t(around.size() / 10);
    std::nth_element(around.begin(), tenth, around.end(),
                     [l](qreal a, qreal b) { return std::abs(a - l) < std::abs(b - l); });
    out.contrast = contrastRatio(l, *tenth);
    return out;
}

} // namespace

class TestPictureCaptions : public QObject
{
    Q_OBJECT

private slots:
    // Every caption of every picture reads where its page draws it: capitals at least 10 pixels high in a colour
    // far lighter or darker than what lies under it, clear of every other caption; the names of the controls
    // are all there.
    void captionsRead_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < pictureRows().size(); ++i)
            QTest::newRow(pictureRows()[i].name) << int(i);
    }
    void captionsRead()
    {
        QFETCH(int, row);
        const PictureRow &picture = pictureRows()[std::size_t(row)];
        ShownPicture shown(picture);
        QVERIFY(shown.exposed());
        maybeRender(shown.panel(), QStringLiteral("picture %1").arg(QString::fromLatin1(picture.name)));
        const auto captions = pictureCaptions(sourcePath(QString::fromLatin1(picture.asset)), shown.panel());
        QVERIFY(!captions.empty());
        verifyReadable(captions, picture.names);
        for (std::size_t i = 0; i < captions.size(); ++i) {
            for (std::size_t j = i + 1; j < captions.size(); ++j) {
                QVERIFY2(gap(captions[i].box, captions[j].box) >= 2,
                         qPrintable(captions[i].text + QStringLiteral(" / ") + captions[j].text));
            }
        }
    }

    // Every caption a hot spot draws over a picture reads as the picture's own must, in the state the page first
    // shows and in one that shows the other banks' numbers over light pads.
    void spotCaptionsRead_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("otherState");
        for (std::size_t i = 0; i < pictureRows().size(); ++i) {
            const PictureRow &picture = pictureRows()[i];
            QTest::newRow(picture.name) << int(i) << false;
            if (picture.make == tavex37Panel || picture.make == tavex25iiPanel)
                QTest::addRow("%s, other banks", picture.name) << int(i) << true;
        }
    }
    void spotCaptionsRead()
    {
        QFETCH(int, row);
        QFETCH(bool, otherState);
        const PictureRow &picture = pictureRows()[std::size_t(row)];
        ShownPicture shown(picture, otherState ? showOtherState : nullptr);
        QVERIFY(shown.exposed());
        maybeRender(shown.panel(), QStringLiteral("spots %1%2").arg(QString::fromLatin1(picture.name),
                                                                   otherState ? QStringLiteral(" other") : QString()));
        const QImage image = shown.panel()->grab().toImage();
        QStringList unreadable;
        for (const kit::HotSpot *spot : shown.panel()->spots()) {
            if (spot->caption().isEmpty() || !spot->isVisibleTo(shown.panel()))
                continue;
            const SpotCaption c = spotCaption(spot, image);
            if (c.capHeight < 10 || c.contrast < 7)
                unreadable << QStringLiteral("%1 \"%2\": %3 px, %4:1")
                                  .arg(spot->accessibleName(), spot->caption())
                                  .arg(c.capHeight, 0, 'f', 1)
                                  .arg(c.contrast, 0, 'f', 1);
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
    }

    // A picture with text that no page row above checks would escape them.
    void everyPictureWithTextIsChecked()
    {
        QStringList checked;
        for (const PictureRow &row : pictureRows())
            checked << QString::fromLatin1(row.asset).section(QLatin1Char('/'), -1);
        const QDir images(sourcePath(QStringLiteral("assets/images")));
        for (const QString &name : images.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
            QFile file(images.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            if (file.readAll().contains("<text"))
                QVERIFY2(checked.contains(name), qPrintable(name));
        }
    }

    // On the Tavex37's pictures each key's caption lies over or under that key, running past neither end by
    // more than a hair, and its key is the nearest control to it by a clear step: no key sits between two
    // captions. The bank keys' common caption says what they switch.
    void tavex37CaptionsNameTheirKeys_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < pictureRows().size(); ++i) {
            if (pictureRows()[i].make == tavex37Panel)
                QTest::newRow(pictureRows()[i].name) << int(i);
        }
    }
    void tavex37CaptionsNameTheirKeys()
    {
        QFETCH(int, row);
        const PictureRow &picture = pictureRows()[std::size_t(row)];
        ShownPicture shown(picture);
        QVERIFY(shown.exposed());
        const auto captions = pictureCaptions(sourcePath(QString::fromLatin1(picture.asset)), shown.panel());
        const QRectF area = shown.panel()->pictureArea();
        const qreal scale = shown.panel()->scale();
        const auto onPanel = [&](const Tavex37PanelSpot &spot) {
            const QRectF r = tavex37SpotRect(spot);
            return QRectF(area.topLeft() + r.topLeft() * scale, r.size() * scale);
        };
        const std::vector<std::pair<QString, QStringList>> keys{
            {QStringLiteral("BANK"), {QStringLiteral("Knob Bank"), QStringLiteral("Fader Bank")}},
            {QStringLiteral("KNOB"), {QStringLiteral("Knob Bank")}},
            {QStringLiteral("FADER"), {QStringLiteral("Fader Bank")}},
            {QStringLiteral("L"), {QStringLiteral("Left button")}},
            {QStringLiteral("R"), {QStringLiteral("Right button")}},
            {QStringLiteral("BUTTONS"), {QStringLiteral("Left button"), QStringLiteral("Right button")}},
            {QStringLiteral("ARP"), {QStringLiteral("Arpeggiator")}},
            {QStringLiteral("REPEAT"), {QStringLiteral("Note Repeat")}},
            {QStringLiteral("SCALE"), {QStringLiteral("Scale")}},
            {QStringLiteral("CHORD"), {QStringLiteral("Chord")}},
            {QStringLiteral("GLOBAL"), {QStringLiteral("Global")}},
            {QStringLiteral("SEQ"), {QStringLiteral("Sequencer")}},
        };
        constexpr qreal kOverhang = 2; // pixels past either end of the key
        constexpr qreal kClearStep = 2; // pixels nearer to its key than to any other control
        for (const auto &[text, labels] : keys) {
            const auto caption = std::find_if(captions.begin(), captions.end(),
                                              [&text](const PictureCaption &c) { return c.text == text; });
            QVERIFY2(caption != captions.end(), qPrintable(text));
            QRectF own;
            qreal nearestOther = 1e9;
            for (const Tavex37PanelSpot &spot : kTavex37PanelSpots) {
                if (labels.contains(QString::fromLatin1(spot.label)))
                    own |= onPanel(spot);
                else if (spot.face != Tavex37SpotFace::Area)
                    nearestOther = std::min(nearestOther, gap(caption->box, onPanel(spot)));
            }
            QVERIFY2(!own.isEmpty(), qPrintable(text));
            const QString where = QStringLiteral("%1: caption %2..%3, key %4..%5, nearest other %6, own %7")
                                      .arg(text)
                                      .arg(caption->box.left())
                                      .arg(caption->box.right())
                                      .arg(own.left())
                                      .arg(own.right())
                                      .arg(nearestOther)
                                      .arg(gap(caption->box, own));
            QVERIFY2(caption->box.left() >= own.left() - kOverhang && caption->box.right() <= own.right() + kOverhang,
                     qPrintable(where));
            QVERIFY2(gap(caption->box, own) + kClearStep <= nearestOther, qPrintable(where));
        }
    }
};

QTEST_MAIN(TestPictureCaptions)
#include "test_picture_captions.moc"
