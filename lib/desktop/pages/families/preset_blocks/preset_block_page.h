#pragma once

#include "lib/core/data/image_walk.h"
#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/families/preset_blocks/keyboard_options.h"
#include "lib/desktop/pages/kit/body_swap.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/pages/kit/device_reads.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/kit/factory_reset.h"
#include "lib/desktop/pages/kit/form_rows.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/preset_files.h"
#include "lib/desktop/pages/kit/read_back.h"
#include "lib/desktop/platform_services.h"

#include <QBoxLayout>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace preset_blocks {

// A page over a polled global block (Glob, with its region and shown preset) and a list of preset records read
// whole (UsrList), whose cells it edits and writes one at a time: the keyboard pages and the mixer's (its mode
// presets). It owns the monitor's feed, the pad colours, the SysEx strings, the one-preset files and the factory
// reset of the records.
template <typename Glob, typename UsrList>
class PresetBlockPage : public kit::EditorPage
{
public:
    // How many presets the records hold.
    static constexpr int kPresets = int(std::tuple_size_v<decltype(UsrList::presets)>);

    static kit::EditorPlan plan(QSize windowSize)
    {
        kit::EditorPlan plan;
        plan.windowSize = windowSize;
        const kit::BlockRead global{Glob::kRegion, 0, std::int64_t(imagewalk::sizeOf(Glob{}))};
        const kit::BlockRead records{UsrList::kRegion, 0, std::int64_t(UsrList::kSize)};
        plan.loadReads = {global, records};
        plan.pollBlocks = {kit::PollBlock{global, true, 0}};
        plan.keptWindows = {records};
        plan.counting = kit::EditorPlan::Counting::Region4Writes;
        plan.pollWaitsForWrites = true;
        return plan;
    }

    // The pad pages' plan: the last global bytes are kept, with the page's own written cells laid over them,
    // so a poll that reads what the device holds redraws nothing and one that reads other bytes shows them.
    static kit::EditorPlan padPlan(QSize windowSize)
    {
        kit::EditorPlan padPlan = plan(windowSize);
        padPlan.forgetImagesAfterWrite = false;
        return padPlan;
    }

    const Glob &glob() const { return m_glob; }
    const UsrList &usr() const { return m_usr; }
    kit::MidiMonitor *monitor() const { return m_monitor; }
    // The shown preset record: the global preset byte clamped to the list.
    auto &_preset() { return m_usr.presets[std::size_t(m_glob.presetIndex())]; }

    QCoro::Task<void> _saveUsr() { co_await this->_save(UsrList::kRegion); }

    // Reads the records again and shows them; the records are kept as they were when the read failed, a
    // malformed reply included.
    QCoro::Task<kit::ReadBack> _refreshUsr()
    {
        QPointer<PresetBlockPage> self(this);
        const auto bytes = co_await kit::readOrNothing(this->_conn(), UsrList::kRegion, 0, std::int64_t(UsrList::kSize));
        if (!stillOpen(self) || !bytes || bytes->size() < UsrList::kSize)
            co_return kit::ReadBack::nothing();
        m_usr.setData(*bytes);
        recordsRead();
        this->rebuild();
        kit::ReadBack read;
        read.add(UsrList::kRegion, 0, bytes);
        co_return read;
    }

    // Reads the global block, then the records, and shows what came back (the global bytes kept as the poll's
    // image).
    QCoro::Task<kit::ReadBack> _refreshAll()
    {
        QPointer<PresetBlockPage> self(this);
        const auto glob = co_await kit::readOrNothing(this->_conn(), Glob::kRegion, 0, std::int64_t(imagewalk::sizeOf(m_glob)));
        if (!stillOpen(self))
            co_return kit::ReadBack::nothing();
        const auto usr = co_await kit::readOrNothing(this->_conn(), UsrList::kRegion, 0, std::int64_t(UsrList::kSize));
        if (!stillOpen(self))
            co_return kit::ReadBack::nothing();
        if (glob) {
            m_glob.setData(*glob);
            this->setImage(0, *glob);
        }
        if (usr) {
            m_usr.setData(*usr);
            recordsRead();
        }
        this->rebuild();
        kit::ReadBack read;
        read.add(Glob::kRegion, 0, glob);
        read.add(UsrList::kRegion, 0, usr);
        co_return read;
    }

    QCoro::Task<void> _factoryReset() { co_await runFactoryReset(this, factoryReset()); }

    QCoro::Task<void> _export() { co_await exportPreset(this, presetFiles(), m_glob.presetIndex()); }
    QCoro::Task<void> _import() { co_await importPreset(this, presetFiles(), m_glob.presetIndex()); }

protected:
    // The model's entry gives the one-preset files' names and the factory image.
    PresetBlockPage(MidiDeviceInfo device, DesktopFilterDevice entry, QSize windowSize, const ModelEntry &model,
                    QWidget *parent)
        : PresetBlockPage(std::move(device), std::move(entry), plan(windowSize), model, parent)
    {
    }
    PresetBlockPage(MidiDeviceInfo device, DesktopFilterDevice entry, kit::EditorPlan plan, const ModelEntry &model,
                    QWidget *parent)
        : kit::EditorPage(std::move(device), std::move(entry), std::move(plan), parent),
          m_rows(&m_fixedRefreshers),
          m_model(model)
    {
    }

    // Controls made from now on refresh with the shown detail (true) or with the fixed panels (false).
    void buildingDetail(bool detail)
    {
        if (detail)
            m_detailRefreshers.clear();
        m_rows.setTarget(detail ? &m_detailRefreshers : &m_fixedRefreshers);
    }

    // Puts a fresh detail body into the holder when its key changed (or none is shown yet).
    void showDetail(const QString &key, const std::function<QWidget *()> &build)
    {
        if (key == m_detailKey && m_detail)
            return;
        m_detailKey = key;
        const kit::FocusPlace focused = kit::retireBody(m_detail);
        m_detail = build();
        m_detailHolder->addWidget(m_detail);
        m_detail->show(); // at once, not when the layout gets to it
        kit::takeFocus(m_detail, focused);
    }

    // Pushes the model into every control.
    void refreshControls()
    {
        for (const auto &refresh : m_fixedRefreshers)
            refresh();
        for (const auto &refresh : m_detailRefreshers)
            refresh();
    }

    QWidget *dropdown(const QString &label, kit::Options options, std::function<int()> shown, std::function<void(int)> picked,
                      kit::FormRows::Enabled enabled = {})
    {
        return m_rows.dropdown(label, std::move(options), std::move(shown), std::move(picked), std::move(enabled));
    }

    // A number field named after its label, its text kept while the key stays (no key: the value decides).
    QWidget *number(const QString &label, std::int64_t min, std::int64_t max, std::function<std::int64_t()> value,
                    std::function<void(std::int64_t)> changed, std::function<QString()> key = {},
                    std::function<QString(std::int64_t)> hint = {}, kit::FormRows::Enabled enabled = {})
    {
        return m_rows.number(label, min, max, std::move(value), std::move(changed), std::move(key), std::move(hint),
                             std::move(enabled));
    }

    // A number field on a preset cell, 0..max.
    QWidget *value(const QString &label, AddrUnsigned8Data &cell, std::int64_t max = 127,
                   std::function<QString(std::int64_t)> hint = {}, kit::FormRows::Enabled enabled = {})
    {
        return number(label, 0, max, [&cell] { return cell.data; }, [this, &cell](std::int64_t v) { setUsr(cell, v); },
                      [&cell] { return QStringLiteral("value-%1").arg(cell.addr); }, std::move(hint),
                      std::move(enabled));
    }

    // A switch on a global cell.
    QWidget *globToggle(const QString &label, AddrUnsigned8Data &cell)
    {
        return m_rows.toggle(label, [&cell] { return cell.data != 0; },
                             [this, &cell](bool on) { setGlob(cell, on ? 1 : 0); });
    }

    // A channel drop-down on a preset cell.
    QWidget *channel(AddrUnsigned8Data &cell, kit::FormRows::Enabled enabled = {})
    {
        return dropdown(QStringLiteral("Channel"), preset_blocks::keyboard::channelOptions(),
                        [&cell] { return kit::clampShown(cell.data, 0, 15); },
                        [this, &cell](int v) { setUsr(cell, v); }, std::move(enabled));
    }

    void _decode(const std::vector<Bytes> &blocks) override
    {
        m_glob.setData(blocks[0]);
        m_usr.setData(blocks[1]);
        recordsRead();
    }

    void _applyPolled(std::size_t, const Bytes &bytes) override
    {
        if constexpr (requires { m_glob.preset.data; }) {
            const std::int64_t before = m_glob.preset.data;
            m_glob.setData(bytes);
            m_presetMoved = m_followDevicePreset && m_glob.preset.data != before;
        } else {
            m_glob.setData(bytes);
        }
    }

    // Cells of the records read again after a failed write: the records take the device's bytes, and fields
    // that show bytes start afresh when they changed.
    bool _applyReread(std::uint8_t region, std::uint32_t address, const Bytes &bytes) override
    {
        if (region != UsrList::kRegion)
            return false;
        bool changed = false;
        if (!imagewalk::patch(m_usr, 0, address, bytes, &changed))
            return false;
        if (changed)
            ++m_reloads;
        return true;
    }

    // A preset changed on the device (the page's own choice is in the model before its write): the records
    // are read again.
    QCoro::Task<void> _afterPolled(std::size_t) override
    {
        if (std::exchange(m_presetMoved, false))
            co_await _refreshUsr();
    }

    void _afterLoad() override
    {
        this->keepSubscription(QObject::connect(this->transport(), &MidiTransport::rawMidi, this, [this](const Bytes &bytes) {
            if (this->isOpen() && m_monitor)
                m_monitor->onMidi(bytes);
        }));
    }

    // An outlined action button, 30 high, disabled while the page is busy.
    QPushButton *action(const QString &text)
    {
        QPushButton *b = kit::button(text, QStringLiteral("outlined"));
        b->setFixedHeight(30);
        this->registerAction(b);
        return b;
    }

    // The factory reset's warning, with the number of presets the records hold.
    static QString overwritesText(bool withGlobal)
    {
        return QStringLiteral("Overwrites all %1 presets%2 with the factory defaults. Click Save afterwards to make it "
                              "persistent.")
            .arg(kPresets)
            .arg(withGlobal ? QStringLiteral(" and the global settings") : QString());
    }

    // The page's factory reset: the records from the image, then read back.
    virtual kit::FactoryReset factoryReset()
    {
        kit::FactoryReset reset;
        reset.asset = QString(m_model.factoryAsset);
        reset.parts = {{UsrList::kRegion, 0, 0, UsrList::kSize}};
        reset.body = overwritesText(false);
        reset.readBack = [this] { return _refreshUsr(); };
        return reset;
    }

    // The page's one-preset files.
    virtual kit::PresetFiles presetFiles()
    {
        kit::PresetFiles files;
        files.region = UsrList::kRegion;
        files.size = UsrList::kPresetSize;
        files.baseName = QString(m_model.presetFiles.base);
        files.extension = QString(m_model.presetFiles.extension);
        files.readBack = [this] { return _refreshUsr(); };
        return files;
    }

    // The preset's Save, Export, Import and Factory Reset buttons, with these texts in that order (an empty
    // text: no such button).
    std::vector<QPushButton *> presetActions(const std::array<QString, 4> &texts)
    {
        const std::array<std::function<void()>, 4> runs{[this] { _saveUsr(); }, [this] { _export(); },
                                                        [this] { _import(); }, [this] { _factoryReset(); }};
        const char *names[] = {"saveButton", "exportButton", "importButton", "factoryResetButton"};
        std::vector<QPushButton *> buttons;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].isEmpty())
                continue;
            QPushButton *b = action(texts[i]);
            b->setObjectName(QString::fromLatin1(names[i]));
            QObject::connect(b, &QPushButton::clicked, this, runs[i]);
            buttons.push_back(b);
        }
        return buttons;
    }

    // Stores a value in a cell, shows it and writes it.
    void setUsr(AddrBaseData &cell, std::int64_t value)
    {
        cell.data = value;
        this->rebuild();
        this->_write(UsrList::kRegion, std::uint32_t(cell.addr), {std::uint8_t(value & 0xFF)});
    }

    // A global cell of one byte or two (low first).
    template <typename Cell>
    void setGlob(Cell &cell, std::int64_t value)
    {
        cell.data = value;
        this->rebuild();
        this->_writeCell(Glob::kRegion, cell);
    }

    void _writeSys(imagewalk::SysexSlot &slot, const Bytes &bytes)
    {
        Bytes out = slot.store(bytes);
        this->rebuild();
        this->_write(UsrList::kRegion, std::uint32_t(slot.length.addr), std::move(out));
    }

    static QColor padColor(const kit::ColorCells &color) { return kit::cellColor(color); }

    QCoro::Task<void> _pickPadColor(int pad)
    {
        // The pad of the preset whose swatch was tapped, whichever preset is shown once the dialog has closed.
        const std::size_t preset = std::size_t(m_glob.presetIndex());
        co_await pickPadColor(this, QStringLiteral("Pad %1 color").arg(pad + 1),
                              [this, preset, pad]() -> kit::ColorCells & { return m_usr.presets[preset].pads[std::size_t(pad)].color; },
                              UsrList::kRegion);
    }

    Glob m_glob;
    UsrList m_usr;
    // Raised by every decode of the records: fields that show their bytes start afresh.
    int m_reloads = 0;
    // Raised when the records were read whole (the load, another preset, an import): detail bodies start
    // afresh. A re-read after a refused write leaves it, so the shown body refreshes in place and keeps what
    // is being typed in its other fields.
    int m_recordReads = 0;
    // The poll re-reads the records when the device's preset byte changes.
    bool m_followDevicePreset = false;
    kit::MidiMonitor *m_monitor = nullptr;
    kit::Refreshers m_fixedRefreshers;
    kit::Refreshers m_detailRefreshers;
    // The labelled controls; they register in the list of what is being built.
    kit::FormRows m_rows;
    // Where the shown detail body goes; the page makes it with its content.
    QBoxLayout *m_detailHolder = nullptr;

    // The model's entry.
    const ModelEntry &m_model;

private:
    void recordsRead()
    {
        ++m_reloads;
        ++m_recordReads;
    }

    bool m_presetMoved = false;
    QWidget *m_detail = nullptr;
    QString m_detailKey;
};

} // namespace preset_blocks
