/*
 * Sends sound patches to the keyboard as raw bytes, from the bundled assets or from a file the
 * user picks. A pick in the list goes through pickRom() to _sendPatch(), which loads the asset;
 * the button starts _importSyx(), which waits for the file dialog. Both paths end in sendRaw().
 * m_romPatch holds the list's choice, which refresh() copies into the dropdown; an import leaves
 * it alone.
 */
#include "lib/desktop/pages/tavex37/tavex37_patch_panel.h"

#include "lib/core/platform/asset_loader.h"
#include "lib/core/platform/file_chooser.h"
#include "lib/core/usb/midi_transport.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/user_files.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/theme.h"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

namespace {

kit::Options romOptions()
{
    kit::Options options{{0, QStringLiteral("— Select —")}};
    // Values are shifted by one to leave 0 for the placeholder: "rom1a" at index 0 gets 1 and
    // "vrc112b" at index 31 gets 32. pickRom() takes the one off again.
    for (std::size_t i = 0; i < Tavex37PatchPanel::kRomPatches.size(); ++i)
        options.emplace_back(int(i) + 1, QString::fromLatin1(Tavex37PatchPanel::kRomPatches[i]));
    return options;
}

} // namespace

Tavex37PatchPanel::Tavex37PatchPanel(kit::EditorPage *page, QWidget *parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("patchPanel"));
    _patchBody();
}

void Tavex37PatchPanel::_patchBody()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 4, 4);
    column->setSpacing(6);
    column->addWidget(kit::sectionLabel(QStringLiteral("SOUND PATCH"), this));

    auto *rom = new kit::LabeledDropdown(QStringLiteral("ROM"), romOptions(), this);
    m_rom = rom->dropdown();
    m_rom->setObjectName(QStringLiteral("romPatchChooser"));
    connect(m_rom, &kit::Dropdown::picked, this, &Tavex37PatchPanel::pickRom);
    column->addWidget(rom);

    QLabel *hint = kit::dimHint(QStringLiteral("Selecting a patch streams its .syx to the device immediately."), this);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(hint);

    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);
    column->addSpacing(6);
    column->addWidget(divider);
    column->addWidget(kit::sectionLabel(QStringLiteral("CUSTOM"), this));

    QPushButton *importButton = kit::button(QStringLiteral("Import .syx…"), QStringLiteral("outlined"), this);
    importButton->setObjectName(QStringLiteral("importSyxButton"));
    importButton->setIcon(kit::openFileIcon(theme::text()));
    connect(importButton, &QPushButton::clicked, this, [this] { _importSyx(); });
    column->addWidget(importButton, 0, Qt::AlignLeft);
    column->addStretch(1);
}

void Tavex37PatchPanel::refresh()
{
    m_rom->setShownValue(m_romPatch);
}

QString Tavex37PatchPanel::assetOf(const QString &name)
{
    // "rom1a" gives "assets/rom1b/rom1a.syx"; the folder is the same for all patches.
    return QString::fromLatin1(kPatchFolder) + name + QStringLiteral(".syx");
}

void Tavex37PatchPanel::pickRom(int value)
{
    // Kept for the way back: with 3 shown and 5 picked, m_romPatch becomes 5, and returns to 3 if
    // the asset cannot be loaded. Picking 0 only changes the list and sends nothing.
    const int before = m_romPatch;
    m_romPatch = value;
    m_page->rebuild();
    // Every pick of a patch sends it, the one already shown too. One that could not be sent is not shown as
    // the device's patch.
    if (value > 0 && value <= int(kRomPatches.size())
        && !_sendPatch(QString::fromLatin1(kRomPatches[std::size_t(value - 1)]))) {
        m_romPatch = before;
        m_page->rebuild();
    }
}

void Tavex37PatchPanel::sendRaw(const Bytes &bytes)
{
    if (MidiTransport *transport = m_page->transport())
        transport->sendRaw(bytes);
}

bool Tavex37PatchPanel::_sendPatch(const QString &name)
{
    QString error;
    const auto bytes = AssetLoader::load(assetOf(name), &error);
    if (!bytes) {
        m_page->_toast(QStringLiteral("Patch load failed: ") + error, kit::Toast::Kind::Failure);
        return false;
    }
    sendRaw(toBytes(*bytes));
    m_page->_toast(QStringLiteral("Sent %1 (%2 B)").arg(name).arg(bytes->size()));
    return true;
}

QCoro::Task<void> Tavex37PatchPanel::_importSyx()
{
    // Becomes null when the page is destroyed, which can happen while the dialog is open; m_page
    // would then dangle.
    QPointer<kit::EditorPage> page(m_page);
    try {
        const auto file = co_await kit::chooserOf(m_page).openFile(QString(), QStringList(QStringLiteral("syx")));
        // The page is checked first, before any member is used after the wait. A cancelled dialog
        // ends here too, without a message.
        if (!kit::EditorPage::stillOpen(page) || !file || file->path.isEmpty())
            co_return;
        // The whole file is read before anything is sent, so an exception from the read goes to
        // the failure message with nothing streamed.
        const Bytes bytes = kit::readUserFile(file->path, kMaxSyxBytes);
        sendRaw(bytes);
        page->_toast(QStringLiteral("Sent %1 bytes").arg(bytes.size()));
    } catch (const std::exception &e) {
        // The exception may come out of the wait itself, so the page has to be checked again here.
        if (kit::EditorPage::stillOpen(page))
            page->_toast(QStringLiteral("Import failed: ") + QString::fromUtf8(e.what()), kit::Toast::Kind::Failure);
    }
}
