/*
 * Opens the editor pages on simulated devices and checks two things a user sees: that a control
 * reached by Tab looks different with the focus, and that a toast lies over no heading. A table
 * pairs a page's name with a function that builds the rig, opens the page and hands both to a
 * check, so a test is written once as a check and run for the pages by name. The data functions
 * turn the table into rows and the tests look their row's page up again. The rig lives only while
 * the check runs, so nothing carries over from one row to the next. The last test needs no device
 * and builds a crowded window of its own.
 */
#include "lib/core/data/image_walk.h"
#include "lib/core/devices/kanto/kanto_data.h"
#include "lib/core/devices/kanto_plus/kanto_plus_data.h"
#include "lib/core/devices/lumo_pad_min/lumo_pad_min_data.h"
#include "lib/core/devices/tavex25/tavex25_data.h"
#include "lib/core/devices/tavex25ii/tavex25ii_data.h"
#include "lib/core/devices/tavex25mini/tavex25mini_data.h"
#include "lib/core/devices/tavex37/tavex37_data.h"
#include "lib/core/devices/zemra_mixer/zemra_mixer_data.h"
#include "lib/core/devices/zemra_pad/zemra_pad_data.h"
#include "lib/core/devices/zemra_pad_min/zemra_pad_min_data.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/kit/kit_containers.h"
#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/kit/picture_panel.h"
#include "lib/desktop/pages/kit/toast.h"
#include "lib/generated/l10n.h"
#include "tests/oskel/oskel_rig.h"
#include "tests/support/focus_marks.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"
#include "tests/support/toast_headings.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {

using Check = std::function<void(PageRig &, kit::EditorPage *)>;

// Opens the model's page, as the device list does, on the rig's simulated device.
kit::EditorPage *openPage(PageRig &rig, const QString &displayName, const QString &picture)
{
    // The cast gives null both when the registry has no editor and when the editor is not a kit
    // page; runOn then fails the row.
    auto *page = qobject_cast<kit::EditorPage *>(
        editorFor(rig.env.infoOf(rig.dev), DesktopFilterDevice{displayName, picture}));
    if (!page)
        return nullptr;
    // An hour between polls keeps the timer from polling during a check, so the page stays as its
    // load left it.
    page->setPollInterval(std::chrono::hours(1));
    rig.env.view().pushPage(page);
    rig.env.view().show();
    // A load that failed also ends the wait, which is why runOn looks at the error text before it
    // runs the check.
    PageRig::waitUntil([page] { return !page->isLoading(); });
    return page;
}

// A model on a simulated device whose memory holds its blocks, zeros but for the current preset.
struct Model {
    // The port and the identity describe the simulated device to the rig; the display name and the
    // picture go only into the entry that the editor is opened with.
    QString port;
    QString identity;
    QString displayName;
    QString picture;
    // Each one is a region number, a start address and the bytes loaded there: {4, 0, Bytes{1}}
    // puts a single byte at address 0 of region 4.
    std::vector<RigRegion> regions;
};

// Builds a new device for this one check. A failing QVERIFY returns from this function only: the
// check is skipped and the test is marked failed, but the caller runs on. The rig is destroyed on
// return, so a check must not keep the page or the rig.
void runOn(const Model &m, const Check &check)
{
    PageRig rig(m.port, m.identity, m.regions);
    kit::EditorPage *page = openPage(rig, m.displayName, m.picture);
    QVERIFY(page);
    // A page whose load failed is refused here with its own message, so that a check does not pass
    // or fail on a page without its data.
    QVERIFY2(!page->errorText(), qPrintable(page->errorText().value_or(QString())));
    check(rig, page);
}

Bytes zeros(std::size_t size)
{
    // The parentheses matter: braces would be read as a list of two bytes instead of a count and a
    // value.
    return Bytes(size, 0);
}

// The current preset's PLAY button sends SysEx, so its transport view shows a SysEx field.
Bytes tavex25Usr()
{
    Bytes usr = zeros(Tavex25UsrListData::kSize);
    // This writes byte 504 of the image, and the index is not range-checked, so the image has to
    // stay longer than that.
    usr[474 + 30] = 4;
    return usr;
}

// Each page on its device: the ones built from a table, and the Oskel, whose box answers commands.
using Open = std::function<void(const Check &)>;

// Turns a table entry into a function that can be called later. The closure owns its Model, so it
// outlives the temporary it was made from, and each call goes through runOn and gets a device with
// fresh memory.
Open model(Model m)
{
    return [m = std::move(m)](const Check &check) { runOn(m, check); };
}

// The table is built on the first call and kept for the whole run, so references to its entries,
// such as the one pageNamed returns, stay valid. Its order is the order of the test rows.
const std::vector<std::pair<const char *, Open>> &pages()
{
    // Nineteen bytes that both the Tavex25 and the Tavex25II entries copy as their region 4;
    // changing one here changes the device of both pages.
    const Bytes keyboardGlob{1, 2, 3, 100, 0, 0, 0, 255, 2, 1, 50, 60, 0, 3, 1, 0, 120, 0, 1};
    static const std::vector<std::pair<const char *, Open>> all = {
        {"Kanto", model({QStringLiteral("RUVOK Kanto PRIV"), QStringLiteral("Kanto_12"), QStringLiteral("Kanto"),
                         QStringLiteral("kanto.svg"), {{4, 0, zeros(KtLayout::kImageSize)}}})},
        {"KantoPlus", model({QStringLiteral("KantoPlus PRIVATE"), QStringLiteral("KantoPlus_12"),
                             QStringLiteral("KantoPlus"), QStringLiteral("kanto_plus.svg"),
                             {{4, 0, zeros(KtpLayout::kImageSize)}}})},
        {"Oskel",
         [](const Check &check) {
             // This rig opens its page itself, so runOn is not involved. It is handed on as a
             // PageRig, which lets the checks treat this page like the others.
             OskelRig rig;
             kit::EditorPage *page = rig.open();
             QVERIFY(page);
             check(rig, page);
         }},
        {"Tavex25", model({QStringLiteral("TAVEX25"), QStringLiteral("TAVEX25_0"), QStringLiteral("TAVEX25"),
                           QStringLiteral("tavex25.svg"),
                           {{4, 0, keyboardGlob}, {5, 0, tavex25Usr()}, {3, 0, zeros(200)}}})},
        {"Tavex25II",
         model({QStringLiteral("TAVEX25II"), QStringLiteral("TAVEX25II_0"), QStringLiteral("TAVEX25II"),
                QStringLiteral("tavex25ii.svg"),
                {{4, 0, keyboardGlob}, {5, 0, zeros(Tavex25IIUsrListData::kSize)}, {3, 0, zeros(200)}}})},
        {"Tavex25Mini", model({QStringLiteral("TAVEX25MINI"), QStringLiteral("TAVEX25MINI_3"),
                               QStringLiteral("TAVEX25MINI"), QStringLiteral("tavex25mini.svg"),
                               {{4, 0, Bytes{2, 1, 2, 255, 5, 1, 50, 60, 1, 2, 0, 0xEE, 100, 0, 0, 0xEE}},
                                {5, 0, zeros(imagewalk::sizeOf(Tavex25MiniUsrData{}))}}})},
        {"Tavex37", model({QStringLiteral("TAVEX-37 PRO"), QStringLiteral("TAVEX-37 PRO_3"),
                           QStringLiteral("TAVEX-37 Pro"), QStringLiteral("tavex37.svg"),
                           {{3, 0, zeros(200)},
                            {4, 0, zeros(Tavex37GlobData::kSize)},
                            {5, 0, zeros(Tavex37UsrData::kSize)}}})},
        {"ZemraPad", model({QStringLiteral("ZEMRA-PAD"), QStringLiteral("ZEMRA-PAD_0"), QStringLiteral("ZEMRA-PAD"),
                            QStringLiteral("zemra_pad.svg"),
                            {{4, 0, Bytes{120, 0, 50, 4, 0, 0, 2, 0, 1, 1, 1, 0}},
                             {5, 0, zeros(ZemraPadUsrListData::kSize)},
                             {3, 0, zeros(200)}}})},
        {"ZemraPadMin", model({QStringLiteral("ZEMRA-PAD POCKET"), QStringLiteral("ZEMRA-PAD POCKET_2"),
                               QStringLiteral("ZEMRA-PAD Pocket"), QStringLiteral("zemra_pad_min.svg"),
                               {{4, 0, Bytes{120, 0, 55, 4, 0, 1, 9, 1}},
                                {5, 0, zeros(ZemraPadMinUsrListData::kSize)}}})},
        {"LumoPadMin", model({QStringLiteral("LUMOPAD MINI"), QStringLiteral("LUMOPAD MINI_3"),
                              QStringLiteral("LUMOPAD MINI"), {},
                              {{4, 0, Bytes{100, 0, 55, 4, 0, 1, 9, 1, 0, 0, 0, 0}},
                               {5, 0, zeros(LumoPadMinUsrListData::kSize)}}})},
        {"ZemraMixer", model({QStringLiteral("ZEMRA-MIXER"), QStringLiteral("ZEMRA-MIXER_2"),
                              QStringLiteral("ZEMRA-Mixer"), QStringLiteral("zemra_mixer.svg"),
                              {{4, 0, Bytes{1}}, {5, 0, zeros(ZemraMixerUsrListData::kSize)}}})},
    };
    return all;
}

const Open &pageNamed(const QString &name)
{
    for (const auto &[n, open] : pages()) {
        if (name == QLatin1String(n))
            return open;
    }
    // An unknown name gives a function that fails the test, because calling an empty std::function
    // would throw instead. It is static since a reference to it is returned.
    static const Open none = [](const Check &) { QFAIL("no such page"); };
    return none;
}

} // namespace

// The tests with a data function run once for each page of the table; the checks they pass in must
// therefore hold for any model, and what differs between models belongs in the rows.
class TestEveryPageLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void everyTabStopShowsTheFocus_data()
    {
        QTest::addColumn<QString>("page");
        // Kinds that the page's first view shows and the check must reach (as "Class#objectName").
        QTest::addColumn<QStringList>("reached");
        const QString number = QStringLiteral("QLineEdit#numberText");
        const QString swatch = QStringLiteral("QPushButton#padColor");
        const QString tab = QStringLiteral("QPushButton#tab");
        const QString toggle = QStringLiteral("kit::ToggleSwitch");
        const QString dropdown = QStringLiteral("kit::Dropdown");
        // These lists keep the test from passing without having looked: if the walk reached no
        // control, there would be no unmarked one either. For Kanto, a dropdown and a tile must be
        // among the controls checked.
        const QHash<QString, QStringList> reached = {
            {QStringLiteral("Kanto"), {dropdown, QStringLiteral("QPushButton#tile")}},
            {QStringLiteral("KantoPlus"), {dropdown, toggle, QStringLiteral("QPushButton#tile")}},
            {QStringLiteral("Oskel"), {number, toggle, QStringLiteral("QSlider")}},
            {QStringLiteral("Tavex25"), {number, swatch, tab, toggle, QStringLiteral("QPlainTextEdit")}},
            {QStringLiteral("Tavex25II"), {number, swatch, toggle, dropdown}},
            {QStringLiteral("Tavex25Mini"), {number, toggle, dropdown}},
            {QStringLiteral("Tavex37"), {number, swatch, tab, dropdown}},
            {QStringLiteral("ZemraPad"), {number, swatch, toggle}},
            {QStringLiteral("ZemraPadMin"), {number, swatch}},
            {QStringLiteral("LumoPadMin"), {number, swatch}},
            {QStringLiteral("ZemraMixer"), {number, dropdown}},
        };
        // A page added to the table gets its row without a change here. If it has no entry in the
        // hash, its list is empty and only the focus marks are checked.
        for (const auto &[name, open] : pages())
            QTest::newRow(name) << QString::fromLatin1(name) << reached.value(QString::fromLatin1(name));
    }

    // Every control of the page that Tab reaches, in its first view and in each view its tabs and picture spots
    // bring up, drawn with the focus and without it (the caret always on), looks different beyond the caret.
    void everyTabStopShowsTheFocus()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, reached);
        pageNamed(page)([&](PageRig &rig, kit::EditorPage *p) {
            // Widgets get the keyboard focus only in an active window, so without this the walk
            // would compare nothing useful.
            QVERIFY(rig.activate());
            QStringList checked;
            QStringList unmarked = unmarkedTabStops(p, &checked);
            // The views behind the page's tabs and the spots of its picture.
            QList<QPointer<QAbstractButton>> switches;
            // The buttons are gathered before the first click, because a click changes what is
            // visible. The guarded pointers become null if a view is rebuilt and its buttons are
            // deleted.
            for (QAbstractButton *b : p->findChildren<QAbstractButton *>()) {
                if (b->isVisible() && (b->objectName() == QLatin1String("tab") || qobject_cast<kit::HotSpot *>(b)))
                    switches << b;
            }
            for (const QPointer<QAbstractButton> &b : switches) {
                // An earlier click may have deleted or hidden this button, and then there is
                // nothing left to click.
                if (!b || !b->isVisible())
                    continue;
                QTest::mouseClick(b, Qt::LeftButton);
                settle(5);
                // The same list of checked controls is passed again, so it grows over the views
                // and is compared with the expected kinds once, after the last click.
                unmarked << unmarkedTabStops(p, &checked);
            }
            // A control that stays visible in several views is found again in each, and is named
            // once in the message.
            unmarked.removeDuplicates();
            // The filter looks for a part of the text, so "kit::Dropdown" also matches a dropdown
            // listed with an object name behind it.
            for (const QString &kind : reached)
                QVERIFY2(!checked.filter(kind).isEmpty(), qPrintable(kind));
            QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(QStringLiteral("; "))));
        });
    }

    void toastCoversNoHeading_data()
    {
        QTest::addColumn<QString>("page");
        for (const auto &[name, open] : pages())
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // A message, short or as wide as the page allows, lies over no heading: a panel's title with its rule, a
    // section's label.
    void toastCoversNoHeading()
    {
        QFETCH(QString, page);
        pageNamed(page)([&](PageRig &, kit::EditorPage *p) {
            // Besides the usual samples, one as wide as the longest messages of an import.
            const QStringList texts = toastSamples()
                                      << QStringLiteral("Imported into preset 3, but the device refused the last block "
                                                        "behind a repeated status: read it again to see what it holds.");
            // The messages follow each other on the same page, so a later one is also checked as
            // the replacement of an earlier one. The short wait lets the toast take its place
            // before it is measured.
            for (const QString &text : texts) {
                p->_toast(text);
                settle(5);
                QVERIFY2(headingsUnderToast(p).isEmpty(),
                         qPrintable(text + QStringLiteral(": ") + headingsUnderToast(p).join(QStringLiteral(", "))));
            }
        });
    }

    // Where the page leaves no free room, a toast lies over controls but not over a panel's title or its rule,
    // here at the bottom, where a toast without room used to go.
    void toastWithoutRoomCoversNoHeading()
    {
        // The height is chosen to be used up: six rows of 34 take 204 of the 320, which leaves 116
        // for the panel, the margins and the gaps. With more room the toast could find a free
        // place and the test would show nothing.
        QWidget window;
        window.setStyleSheet(kit::pageStyleSheet());
        window.setGeometry(100, 40, 600, 320);
        auto *column = new QVBoxLayout(&window);
        const auto buttonRow = [](int height) {
            auto *row = new QWidget;
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            for (int i = 0; i < 4; ++i)
                layout->addWidget(new QPushButton(QStringLiteral("Action %1").arg(i)));
            row->setFixedHeight(height);
            return row;
        };
        for (int r = 0; r < 6; ++r)
            column->addWidget(buttonRow(34));
        // Added last, so that its title lies near the bottom edge.
        auto *panel = new kit::Panel(QStringLiteral("Arp"));
        panel->setBody(buttonRow(22));
        column->addWidget(panel);
        // Declared after the window and so destroyed before it; the other way round, the window
        // would try to delete a child that lives on the stack.
        kit::Toast toast(&window);
        window.show();
        // Positions are final only once the window has been shown and laid out, so the toast must
        // not be placed earlier.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        toast.showMessage(QStringLiteral("Imported into preset 3, but reading it back failed"));
        auto *heading = panel->findChild<QLabel *>(QStringLiteral("panelTitle"));
        // A missing or hidden title would make the comparison below pass without meaning.
        QVERIFY(heading && heading->isVisible());
        QVERIFY(!toast.geometry().intersects(rectIn(heading, &window)));
    }
};

// Supplies the main function with a QApplication. The moc file has to be included because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestEveryPageLook)
#include "test_every_page_look.moc"
