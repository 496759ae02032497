#pragma once

#include "lib/core/bytes.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>

namespace kit {
class Dropdown;
class EditorPage;
} // namespace kit

// The sound patches shown in the overlay: a patch of the list or a picked .syx file, sent to the keyboard.
// Both are streamed as they are: the keyboard takes the file's own SysEx messages.
class Tavex37PatchPanel : public QWidget
{
    Q_OBJECT

public:
    // The built-in patches, each the file name of an asset in kPatchFolder.
    static constexpr std::array<const char *, 32> kRomPatches{
        "rom1a",   "rom1b",   "rom2a",   "rom2b",   "rom3a",   "rom3b",   "rom4a",   "rom4b",
        "vrc101a", "vrc101b", "vrc102a", "vrc102b", "vrc103a", "vrc103b", "vrc104a", "vrc104b",
        "vrc105a", "vrc105b", "vrc106a", "vrc106b", "vrc107a", "vrc107b", "vrc108a", "vrc108b",
        "vrc109a", "vrc109b", "vrc110a", "vrc110b", "vrc111a", "vrc111b", "vrc112a", "vrc112b",
    };
    static constexpr auto kPatchFolder = "assets/rom1b/";
    // A picked file above this is refused: it is far beyond any patch and would tie the port up for minutes.
    static constexpr qint64 kMaxSyxBytes = 1024 * 1024;

    Tavex37PatchPanel(kit::EditorPage *page, QWidget *parent);

    // The entry of the ROM list last picked: 0 none, k the patch kRomPatches[k - 1]. Kept while the page lives.
    int romPatch() const { return m_romPatch; }

    // Shows the page's state.
    void refresh();

    // Sends the built-in patch of that name; false when its file could not be loaded.
    bool _sendPatch(const QString &name);
    // Sends a .syx file that the user picks.
    QCoro::Task<void> _importSyx();

    static QString assetOf(const QString &name);

private:
    void _patchBody();
    void pickRom(int value);
    void sendRaw(const Bytes &bytes);

    kit::EditorPage *m_page;
    int m_romPatch = 0;
    kit::Dropdown *m_rom = nullptr;
};
