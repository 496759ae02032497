// The product pictures' own text, on every picture a page draws and at the size the page draws it.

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
         [](const QString &, QWidget *holder) -> kit::PicturePanel * { return new Tavex25IIDevicePanel(816, holder); },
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

// The row's panel shown alone, its picture drawn from the source tree.
class ShownPicture
{
public:
    explicit ShownPicture(const PictureRow &row) : m_pictures(QStringLiteral(VELORAN_SOURCE_DIR))
    {
        m_panel = row.make(QString::fromLatin1(row.asset), &m_holder);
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
