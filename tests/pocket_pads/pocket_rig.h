#pragma once

#include "lib/core/data/image_walk.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/families/pocket_pads/pad_grid_panel.h"
#include "lib/desktop/pages/families/pocket_pads/pocket_layout.h"
#include "lib/generated/l10n.h"
#include "tests/support/color_dialog.h"
#include "tests/support/page_actions.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"
#include "tests/support/preset_block_checks.h"
#include "tests/support/scripted_chooser.h"
#include "tests/support/typed_text_checks.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

// The checks every 4 x 4 pocket pad page passes on the simulated device: a model states its memory and
// names, its test calls the checks from its own slots.
namespace pocketrig {

// (region, address, bytes) of each write.
using Write = std::tuple<int, std::uint32_t, Bytes>;
using Writes = std::vector<Write>;
// (region, byte count) of each read.
using Reads = PageRig::Reads;

// One pocket model as its tests see it.
struct Model {
    QString port;
    QString identity;
    QString displayName;
    std::uint32_t presetSize;
    std::uint32_t recordSize;
    std::uint32_t mapOffset; // of the slot map within a preset
    QString fileBase;        // "lumopad-mini-preset"
    QString extension;       // "lmq"
    // Presets whose records have valid types, all positions pads, the bottom-left pad of each bank a note pad.
    std::function<Bytes(unsigned seed)> usrImage;
    // The global block with the given current preset, every pad bank 1.
    std::function<Bytes(std::uint8_t preset)> globImage;
    QString picture = {};          // the drawing the page is opened with
    std::uint32_t bankOffset = 0;  // of the pad bank within a preset; 0: the banks are in the global block
    bool factoryReset = false;     // whether the page offers a factory reset

    std::uint32_t usrSize() const { return 4 * presetSize; }
    std::uint32_t recordAddress(int preset, int record) const
    {
        return std::uint32_t(preset) * presetSize + recordSize * std::uint32_t(record);
    }
    std::uint32_t mapAddress(int preset, int position) const
    {
        return std::uint32_t(preset) * presetSize + mapOffset + std::uint32_t(position);
    }
};

template <typename Page>
struct Rig : PageRig {
    Rig(const Model &model, const Bytes &usr, const Bytes &glob)
        : PageRig(model.port, model.identity, {{4, 0, glob}, {5, 0, usr}}), displayName(model.displayName),
          picture(model.picture)
    {
    }
    Page *open(bool wait = true) { return PageRig::open<Page>(displayName, picture, wait); }
    Writes allWrites() const
    {
        Writes out;
        for (const auto &r : requests(SysexCodec::kWrite))
            out.emplace_back(r.region, r.address, r.data);
        return out;
    }
    // The colour dialog open over the page, if any.
    kit::ColorPicker *openPicker() { return shownColorPicker(&env.view()); }

    QString displayName;
    QString picture;
};

// The reads of a block of `size` bytes in one region (chunks of at most 1009).
inline Reads blockReads(int region, int size)
{
    Reads out;
    for (int left = size; left > 0; left -= 1009)
        out.emplace_back(region, std::min(left, 1009));
    return out;
}

inline kit::NumberField *numberField(QWidget *page, const QString &label)
{
    return findIn<kit::NumberField>(page, label);
}

inline kit::Dropdown *dropdown(QWidget *page, const QString &label)
{
    return findIn<kit::Dropdown>(page, label);
}

inline QPushButton *pageButton(QWidget *page, const char *name)
{
    return findIn<QPushButton>(page, QString::fromLatin1(name));
}

// The text the drop-down shows, or "no <name>" when the page shows none.
inline QString shownChoice(QWidget *page, const QString &name)
{
    kit::Dropdown *box = dropdown(page, name);
    return box ? box->currentText() : QStringLiteral("no ") + name;
}

// The model as the checks of the preset-record pages see it, under its pictures' stem: the custom pad is
// record 0, the one the page shows first.
template <typename Page>
PresetBlockFacts<Page> familyFacts(const Model &m, const QString &name)
{
    return {.name = name,
            .extension = m.extension,
            .presetSize = m.presetSize,
            .presetCount = 4,
            .presetChoice = QStringLiteral("presetChoice"),
            .usrImage = m.usrImage,
            .globImage = m.globImage,
            .sysexControl = [size = m.presetSize](std::uint32_t p) { return p * size; },
            .customType = 4,
            .stringAt = 9,
            .sysexField = [](Page *p) { return findIn<kit::SysExField>(p, QStringLiteral("sysexField")); },
            .editable = [](Page *p, bool enabled) {
                return dropdown(p, QStringLiteral("presetChoice"))->isEnabled() == enabled &&
                       numberField(p, QStringLiteral("Tempo"))->isEnabled() == enabled;
            },
            .calibrateButton = [](Page *p) -> QWidget * { return pageButton(p, "calibrateButton"); },
            .swatch = [](Page *p) -> QWidget * { return pageButton(p, "padColor"); },
            .texts = PresetFileTexts::padPages(),
            .fileName = [base = m.fileBase, ext = m.extension](int p) {
                return base + QString::number(p + 1) + QLatin1Char('.') + ext;
            }};
}

// Makes one edit as the user would: "preset 2", "number Tempo 120", "pick Pad Bank 6", "toggle Sync",
// "sysex F0 7E F7" (a number field is found by its label or by the name of the row that holds it).
inline void applyEdit(QWidget *page, const QString &edit)
{
    const QStringList words = edit.split(QLatin1Char(' '));
    const QString name = words.mid(1, words.size() - (words[0] == QStringLiteral("toggle") ? 1 : 2)).join(QLatin1Char(' '));
    if (words[0] == QStringLiteral("preset")) {
        kit::Dropdown *box = dropdown(page, QStringLiteral("presetChoice"));
        QVERIFY(box);
        box->pick(words[1].toInt());
    } else if (words[0] == QStringLiteral("number")) {
        QWidget *holder = findIn<QWidget>(page, name);
        QVERIFY2(holder, qPrintable(name));
        auto *field = qobject_cast<kit::NumberField *>(holder);
        typeInto(field ? field : holder->findChild<kit::NumberField *>(), words.last());
    } else if (words[0] == QStringLiteral("pick")) {
        kit::Dropdown *box = dropdown(page, name);
        QVERIFY2(box, qPrintable(name));
        box->pick(words.last().toInt());
    } else if (words[0] == QStringLiteral("toggle")) {
        auto *toggle = findIn<kit::ToggleSwitch>(page, name);
        QVERIFY2(toggle, qPrintable(name));
        QTest::mouseClick(toggle, Qt::LeftButton);
    } else {
        auto *field = findIn<kit::SysExField>(page, QStringLiteral("sysexField"));
        QVERIFY(field);
        field->editor()->setPlainText(edit.mid(6));
        QTest::mouseClick(field->applyButton(), Qt::LeftButton);
    }
}

// The shown record is record 0 of preset 2: its editors write exactly these bytes; `then` looks at the page
// after the writes.
template <typename Page>
void checkEdit(const Model &m, const QString &edit, const Writes &writes,
               const std::function<void(Page *)> &then = nullptr)
{
    Bytes usr = m.usrImage(1);
    usr[m.presetSize] = edit.startsWith(QStringLiteral("sysex")) ? 4 : 0;
    Rig<Page> rig(m, usr, m.globImage(1));
    Page *page = rig.open();
    rig.dev->clearRequests();
    applyEdit(page, edit);
    rig.drain(page);
    QCOMPARE(rig.allWrites(), writes);
    // The last global bytes are kept across the page's own writes: a poll that reads them again redraws nothing.
    QVERIFY(page->cachedImage(0).has_value());
    if (then) {
        then(page);
        if (QTest::currentTestFailed())
            return;
    }
    if (!edit.startsWith(QStringLiteral("sysex")))
        return;
    // The model holds the message and zeros after it.
    const auto &sys = page->usr().presets[1].pads[0].sys;
    const Bytes &run = std::get<2>(writes.front());
    QCOMPARE(sys.length.data, std::int64_t(run[0]));
    QVERIFY(std::equal(run.begin() + 1, run.end(), sys.bytes.begin()));
    QVERIFY(std::all_of(sys.bytes.begin() + std::ptrdiff_t(run.size() - 1), sys.bytes.end(),
                        [](std::uint8_t b) { return b == 0; }));
}

// A tap on a target selects its slot: the title, the mark, every target's colour from the bank in effect
// and the record the editor writes.
template <typename Page>
void checkTap(Rig<Page> &rig, Page *page, const Model &m, int preset, int slot, const QString &title, int record,
              const QString &picture)
{
    QTest::mouseClick(page->devicePanel()->target(slot), Qt::LeftButton);
    QCOMPARE(page->selectedSlot(), slot);
    auto *shownTitle = findIn<QLabel>(page, QStringLiteral("padPanelTitle"));
    QVERIFY(shownTitle);
    QCOMPARE(shownTitle->text(), title);
    for (int s = 0; s < 16; ++s) {
        QCOMPARE(page->devicePanel()->target(s)->isMarked(), s == slot);
        const auto &pad = page->usr().presets[std::size_t(preset)].pads[std::size_t(page->_padConfigIndex(s))];
        QCOMPARE(page->devicePanel()->target(s)->fill().rgb(), kit::cellColor(pad.color).rgb());
    }
    QCOMPARE(page->_padConfigIndex(slot), record);
    QCOMPARE(qRound(page->devicePanel()->target(slot)->fill().alphaF() * 100), 45);
    settle(250); // the mark's fade
    maybeRender(page, picture);
    rig.dev->clearRequests();
    typeInto(numberField(page, QStringLiteral("Led")), QStringLiteral("77"));
    rig.drain(page);
    QCOMPARE(rig.allWrites(), (Writes{{5, m.recordAddress(preset, record) + 8, {77}}}));
}

// "Control" always starts at "Note Repeat" and keeps its function in every bank; the picture keeps the
// record's colour; the records are never written.
template <typename Page>
void checkControlKeys(const Model &m)
{
    Bytes usr = m.usrImage(1);
    const std::uint32_t entry = m.mapAddress(1, 12); // pad 13 of preset 2
    usr[entry] = 4;                                   // "Swing +"
    Rig<Page> rig(m, usr, m.globImage(1));
    Page *page = rig.open();
    page->_select(0);
    QCOMPARE(shownChoice(page, QStringLiteral("Mode")), QStringLiteral("Control"));
    QCOMPARE(shownChoice(page, QStringLiteral("Function")), QStringLiteral("Swing +"));
    QVERIFY(!dropdown(page, QStringLiteral("Type")));
    QVERIFY(!numberField(page, QStringLiteral("Led")));
    rig.dev->clearRequests();
    applyEdit(page, QStringLiteral("pick Mode 1"));
    rig.drain(page);
    QCOMPARE(rig.allWrites(), (Writes{{5, entry, {1}}}));
    applyEdit(page, QStringLiteral("pick Function 7"));
    rig.drain(page);
    QCOMPARE(rig.memory(5, entry, 1), Bytes{8});
    QCOMPARE(shownChoice(page, QStringLiteral("Function")), QStringLiteral("Latch"));
    QCOMPARE(page->devicePanel()->target(0)->fill().rgb(),
             kit::cellColor(page->usr().presets[1].pads[12].color).rgb());
    applyEdit(page, QStringLiteral("pick Pad Bank 5"));
    rig.drain(page);
    QCOMPARE(shownChoice(page, QStringLiteral("Function")), QStringLiteral("Latch"));
    QCOMPARE(page->devicePanel()->target(0)->fill().rgb(),
             kit::cellColor(page->usr().presets[1].pads[5 * 16 + 12].color).rgb());
    rig.dev->clearRequests();
    applyEdit(page, QStringLiteral("pick Mode 0"));
    rig.drain(page);
    QCOMPARE(rig.allWrites(), (Writes{{5, entry, {0}}}));
    QVERIFY(dropdown(page, QStringLiteral("Type")));
}

// What the control an edit of applyEdit's makes shows.
inline QString shownBy(QWidget *page, const QString &edit)
{
    const QStringList words = edit.split(QLatin1Char(' '));
    const QString name = words.mid(1, words.size() - (words[0] == QStringLiteral("toggle") ? 1 : 2)).join(QLatin1Char(' '));
    const QString missing = QStringLiteral("no ") + name;
    if (words[0] == QStringLiteral("preset"))
        return shownChoice(page, QStringLiteral("presetChoice"));
    if (words[0] == QStringLiteral("number")) {
        kit::NumberField *field = numberField(page, name);
        return field ? field->box()->text() : missing;
    }
    if (words[0] == QStringLiteral("pick"))
        return shownChoice(page, name);
    kit::ToggleSwitch *toggle = findIn<kit::ToggleSwitch>(page, name);
    return !toggle ? missing : toggle->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
}

inline void refusedEditRows()
{
    QTest::addColumn<QString>("edit");
    for (const char *edit : {"toggle Latch", "number Tempo 200", "toggle Aftertouch", "pick PadCurve 3", "number Led 7"})
        QTest::newRow(edit) << QString::fromLatin1(edit);
}

// An edit the device refuses shows "Write failed" once and, one poll later, what the device holds.
template <typename Page>
void checkRefusedEdit(const Model &m)
{
    QFETCH(QString, edit);
    Rig<Page> rig(m, m.usrImage(1), m.globImage(1));
    Page *page = rig.open();
    const ToastLog toasts(page);
    const QString before = shownBy(page, edit);
    rig.dev->faults.failStatus = true;
    applyEdit(page, edit);
    rig.drain(page);
    QCOMPARE(toasts, QStringList{QString::fromLatin1(kit::EditorPage::kWriteFailed)});
    QVERIFY(shownBy(page, edit) != before);
    rig.pollOnce(page);
    QCOMPARE(shownBy(page, edit), before);
}

// The global bytes the page keeps take its own writes: a device that goes back to the bytes read before the
// next poll is shown going back.
template <typename Page>
void checkKeptBytesFollowTheDevice(const Model &m)
{
    Rig<Page> rig(m, m.usrImage(1), m.globImage(1));
    Page *page = rig.open();
    const Bytes read = rig.memory(4, 0, 2);
    applyEdit(page, QStringLiteral("number Tempo 200"));
    rig.drain(page);
    QCOMPARE(rig.memory(4, 0, 2), (Bytes{200, 0}));
    rig.dev->load(4, 0, read);
    rig.pollOnce(page);
    QCOMPARE(numberField(page, QStringLiteral("Tempo"))->value(), std::int64_t(read[0]));
}

// The device changes its preset while a field of the pad editor holds typed text: the typed text is dropped
// unwritten, the same field of the rebuilt editor takes the focus, and keys go on to the page.
template <typename Page>
void checkDeviceRebuildDropsTyping(const Model &m)
{
    Rig<Page> rig(m, m.usrImage(1), m.globImage(1));
    Page *page = rig.open();
    QVERIFY(rig.activate());
    const auto led = [page] { return numberField(page, QStringLiteral("Led")); };
    QPointer<kit::NumberField> typed = led();
    checkDeviceChangeDropsTyping(rig, page, typed, [&rig] { rig.dev->load(4, 7, {3}); }, led);
    QCOMPARE(dropdown(page, QStringLiteral("presetChoice"))->currentText(), QStringLiteral("Presets 4"));
    QVERIFY(!typed);
}

// A refused write is read again at the next poll: the pad editor is not rebuilt for it, so the field being
// typed in keeps its text and focus, and Enter writes it.
template <typename Page>
void checkRefusedReReadKeepsTyping(const Model &m)
{
    Rig<Page> rig(m, m.usrImage(1), m.globImage(1));
    Page *page = rig.open();
    QVERIFY(rig.activate());
    const int record = page->_padConfigIndex(page->selectedSlot());
    checkReReadKeepsTyping(rig, page, numberField(page, QStringLiteral("MinVel")),
                           numberField(page, QStringLiteral("Led")), 5, m.recordAddress(1, record) + 8);
}

// Choosing "Control" rebuilds the pad editor and leaves the focus on its Mode; another pad's editor starts at
// its top row.
template <typename Page>
void checkEditorFocusAndScroll(const Model &m)
{
    Bytes usr = m.usrImage(1);
    for (int record = 0; record < 112; ++record)
        usr[m.recordAddress(1, record)] = 4; // custom: a SysEx field under the other rows
    Rig<Page> rig(m, usr, m.globImage(1));
    Page *page = rig.open();
    QVERIFY(rig.activate());
    kit::Dropdown *mode = dropdown(page, QStringLiteral("Mode"));
    mode->setFocus();
    QTRY_VERIFY(mode->hasFocus());
    QTest::keyClick(mode, Qt::Key_Down);
    rig.drain(page);
    auto *now = qobject_cast<kit::Dropdown *>(QApplication::focusWidget());
    QVERIFY(now);
    QCOMPARE(now->objectName(), QStringLiteral("Mode"));
    QCOMPARE(now->currentText(), QStringLiteral("Control"));
    QTest::keyClick(now, Qt::Key_Up);
    rig.drain(page);
    now = qobject_cast<kit::Dropdown *>(QApplication::focusWidget());
    QVERIFY(now);
    QCOMPARE(now->currentText(), QStringLiteral("Pad"));

    QScrollArea *scroll = nullptr;
    for (auto *area : page->template findChildren<QScrollArea *>()) {
        if (area->isVisible() && area->widget()->isAncestorOf(findIn<QWidget>(page, QStringLiteral("padEditor"))))
            scroll = area;
    }
    QVERIFY(scroll);
    scroll->setFixedHeight(80); // short enough to scroll
    QScrollBar *bar = scroll->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    page->_select(page->selectedSlot() + 1);
    QTRY_COMPARE(bar->value(), 0);
}

// Rows follow the stored type; a value outside its field shows clamped and stays stored.
inline void padRowsData()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value1");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("sysex");
    QTest::newRow("note") << 0 << 60 << QStringList{"Note", "MinVel", "MaxVel"} << "C (4)" << false;
    QTest::newRow("cc toggle") << 1 << 7 << QStringList{"CC", "Value1", "Value2"} << "Channel Volume MSB" << false;
    QTest::newRow("cc toggle, bank select") << 1 << 0 << QStringList{"CC", "Value1", "Value2"} << "Bank Select MSB" << false;
    QTest::newRow("momentary") << 2 << 0 << QStringList{"CC", "Up", "Down"} << "Bank Select MSB" << false;
    QTest::newRow("momentary, value past 127") << 2 << 200 << QStringList{"CC", "Up", "Down"} << "" << false;
    QTest::newRow("program") << 3 << 5 << QStringList{"LSB", "MSB", "Program"} << QString() << false;
    QTest::newRow("custom") << 4 << 5 << QStringList{} << QString() << true;
    QTest::newRow("type 7") << 7 << 5 << QStringList{"", "", ""} << QString() << false;
}
// The SysEx field's note names the slot's size.
template <typename Page>
void checkPadRows(const Model &m, const QString &sysexNote)
{
    QFETCH(int, type);
    QFETCH(int, value1);
    QFETCH(QStringList, labels);
    QFETCH(QString, hint);
    QFETCH(bool, sysex);
    Bytes usr = m.usrImage(1);
    usr[m.presetSize] = std::uint8_t(type);
    usr[m.presetSize + 2] = std::uint8_t(value1);
    Rig<Page> rig(m, usr, m.globImage(1));
    Page *page = rig.open();
    QCOMPARE(dropdown(page, QStringLiteral("Type"))->currentText(),
             type == 7 ? QStringLiteral("Custom") : pocket_pads::padTypes()[type]);
    for (int i = 0; i < 3; ++i) {
        auto *holder = findIn<QWidget>(page, QStringLiteral("value%1").arg(i + 1));
        QCOMPARE(holder != nullptr, !labels.isEmpty());
        if (!labels.isEmpty() && !labels[i].isEmpty())
            QVERIFY(numberField(page, labels[i]));
    }
    auto *hintLabel = findIn<QLabel>(page, QStringLiteral("valueHint"));
    QCOMPARE(hintLabel != nullptr, !hint.isNull());
    if (hintLabel)
        QCOMPARE(hintLabel->text(), hint);
    kit::SysExField *field = findIn<kit::SysExField>(page, QStringLiteral("sysexField"));
    QCOMPARE(field != nullptr, sysex);
    if (field) {
        QStringList texts;
        for (QLabel *label : field->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(sysexNote), qPrintable(texts.join(QLatin1Char('|'))));
    }
    QVERIFY(numberField(page, QStringLiteral("Led")));
    QVERIFY(pageButton(page, "padColor"));
    // Every type's rows show whole at rest, with the theme's metrics: nothing scrolls, the Led field, the swatch
    // and the drop-downs are not cut, and the controller-name line keeps off the Led row.
    settle(20);
    maybeRender(page, m.fileBase + QStringLiteral("-rows-") + QString::fromLatin1(QTest::currentDataTag()));
    QWidget *editor = findIn<QWidget>(page, QStringLiteral("padEditor"));
    QVERIFY(editor);
    QCOMPARE(scrollRange(editor), 0);
    QVERIFY(showsWhole(numberField(page, QStringLiteral("Led"))));
    QVERIFY(showsWhole(pageButton(page, "padColor")));
    for (kit::Dropdown *box : editor->findChildren<kit::Dropdown *>())
        QVERIFY2(showsWhole(box), qPrintable(box->objectName()));
    if (field)
        QVERIFY(showsWhole(field));
    if (hintLabel && type != 0) {
        const QRect led = rectIn(numberField(page, QStringLiteral("Led")), editor);
        QVERIFY(showsWhole(hintLabel));
        QVERIFY(rectIn(hintLabel, editor).bottom() < led.top());
    }
    if (value1 > 127) {
        QWidget *holder = findIn<QWidget>(page, QStringLiteral("value1"));
        auto *value = holder ? holder->findChild<kit::NumberField *>() : nullptr;
        QVERIFY(value);
        QCOMPARE(value->box()->text(), QStringLiteral("127"));
        rig.dev->clearRequests();
        // Focus passing through, and Enter on the shown value, write nothing.
        value->box()->setFocus();
        QTest::keyClick(value->box(), Qt::Key_Return);
        numberField(page, QStringLiteral("Led"))->box()->setFocus();
        settle(20);
        QVERIFY(rig.writes().empty());
        QCOMPARE(page->usr().presets[1].pads[0].values[0].data, 200);
    }
}

// OK writes the three bytes at the red cell (also unchanged), Cancel nothing.
template <typename Page>
void checkColourDialog(const Model &m, const QString &picture)
{
    Bytes usr = m.usrImage(1);
    const std::uint32_t red = m.recordAddress(1, 0) + 5;
    usr[red] = 255;
    usr[red + 1] = 0;
    usr[red + 2] = 0;
    Rig<Page> rig(m, usr, m.globImage(1));
    Page *page = rig.open();
    rig.dev->clearRequests();
    QPushButton *swatch = pageButton(page, "padColor");
    QCOMPARE(swatch->accessibleName(), QStringLiteral("Pad color"));
    const auto press = [&](const char *button) {
        QTest::mouseClick(colorDialogButton(rig.openPicker(), QString::fromLatin1(button)), Qt::LeftButton);
    };

    QTest::mouseClick(swatch, Qt::LeftButton);
    QTRY_VERIFY(rig.openPicker());
    kit::ColorPicker *picker = rig.openPicker();
    QVERIFY(picker);
    QCOMPARE(picker->color(), QColor(255, 0, 0));
    QCOMPARE(colorDialogButton(picker, QStringLiteral("cancelButton"))->text(), QStringLiteral("Cancel"));
    picker->setColor(QColor(0, 0, 255));
    press("cancelButton");
    settle(20);
    QVERIFY(rig.writes().empty());
    QCOMPARE(page->usr().presets[1].pads[0].color[2].data, 0);

    QTest::mouseClick(swatch, Qt::LeftButton);
    QTRY_VERIFY(rig.openPicker());
    maybeRender(page, picture);
    QCOMPARE(colorDialogButton(rig.openPicker(), QStringLiteral("confirmButton"))->text(), QStringLiteral("OK"));
    press("confirmButton");
    rig.drain(page);
    QCOMPARE(rig.allWrites(), (Writes{{5, red, {255, 0, 0}}}));

    rig.dev->clearRequests();
    QTest::mouseClick(swatch, Qt::LeftButton);
    QTRY_VERIFY(rig.openPicker());
    rig.openPicker()->setColor(QColor(255, 128, 0));
    press("confirmButton");
    rig.drain(page);
    QCOMPARE(rig.allWrites(), (Writes{{5, red, {255, 128, 0}}}));
    QCOMPARE(page->devicePanel()->target(12)->fill().rgb(), QColor(255, 128, 0).rgb());
}

// A dialog still open when the page closes writes nothing.
template <typename Page>
void checkColourDialogClosedWithThePage(const Model &m)
{
    Rig<Page> rig(m, m.usrImage(1), m.globImage(1));
    Page *page = rig.open();
    rig.dev->clearRequests();
    QTest::mouseClick(pageButton(page, "padColor"), Qt::LeftButton);
    QTRY_VERIFY(rig.openPicker());
    rig.close();
    settle(20);
    QVERIFY(rig.writes().empty());
}

template <typename Page>
void checkSave(const Model &m)
{
    Rig<Page> rig(m, m.usrImage(1), m.globImage(1));
    Page *page = rig.open();
    checkSaveCommitsRegionFive(rig, page, ToastLog(page));
}

// The monitor lists what arrives after the load, the device's own packets left out, under "Midi Code".
template <typename Page>
void checkMonitor(const Model &m, const QString &picture)
{
    Rig<Page> rig(m, m.usrImage(1), m.globImage(1));
    Page *page = rig.open();
    QCOMPARE(page->window()->size(), QSize(1010, 720));
    QCOMPARE(page->monitor()->clearButton()->width(), 120);
    QCOMPARE(page->monitor()->clearButton()->text(), QStringLiteral("Clear"));
    for (int i = 0; i < 30; ++i)
        rig.env.midi().emitFrom(rig.dev, {0x90, std::uint8_t(36 + i), 100, 0xB0, 7, std::uint8_t(i)});
    rig.env.midi().emitFrom(rig.dev, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
    QTRY_COMPARE(page->monitor()->log()->rowCount(), 61);
    QVERIFY(page->monitor()->list()->isVisible());
    maybeRender(page, picture);
    QTest::mouseClick(page->monitor()->clearButton(), Qt::LeftButton);
    QCOMPARE(page->monitor()->log()->rowCount(), 0);
}

// The monitor's box lies below "Clear", not over it, and the button shows whole.
template <typename Page>
void checkMonitorBelowClear(const Model &m)
{
    Rig<Page> rig(m, m.usrImage(1), m.globImage(1));
    Page *page = rig.open();
    settle(20);
    QWidget *box = page->template findChild<QWidget *>(QStringLiteral("monitorBox"));
    QVERIFY(box);
    QVERIFY(rectIn(page->monitor()->clearButton(), page).bottom() < rectIn(box, page).top());
    QVERIFY(showsWhole(page->monitor()->clearButton()));
}

// A floating message, a long one wrapped, covers no label or control.
template <typename Page>
void checkToast(const Model &m, const QString &picture)
{
    Rig<Page> rig(m, m.usrImage(1), m.globImage(1));
    Page *page = rig.open();
    settle(20);
    for (const QString &text : toastSamples()) {
        page->_toast(text, kit::Toast::Kind::Failure);
        QCOMPARE(toastCovers(page), QStringList());
    }
    maybeRender(page, picture);
}

// Each target's probes land on its drawn pad, never in the gaps between the pads (`svg`: the drawing's path).
inline void checkTargetsOnDrawnPads(const QString &svg, const pocket_pads::PadGrid &grid)
{
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), grid.reference));
    QImage picture(grid.reference.toSize(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    const QRgb gap = picture.pixel(323, 200); // between the first two columns
    for (int s = 0; s < 16; ++s) {
        const QRectF r = grid.target(s);
        const QPointF c = r.center();
        const double d = r.width() * 0.4;
        for (const QPointF &p : {c, c + QPointF(-d, -d), c + QPointF(d, d)})
            QVERIFY2(picture.pixel(p.toPoint()) != gap, qPrintable(QStringLiteral("slot %1").arg(s)));
        // The drawn pad ends where the target does, to the right and below.
        if (s % 4 < 3)
            QCOMPARE(picture.pixel(QPointF(r.right() + 20, c.y()).toPoint()), gap);
        if (s / 4 < 3)
            QCOMPARE(picture.pixel(QPointF(c.x(), r.bottom() + 20).toPoint()), gap);
    }
}

} // namespace pocketrig
