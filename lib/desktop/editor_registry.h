#pragma once

#include "lib/core/usb/midi_service.h"
#include "lib/desktop/desktop_filter_device.h"

#include <functional>
#include <vector>

class QWidget;

// Which editor page opens for a recognised device: a row for each model of the model table, in its order. The
// rows are asked in that order; the first
// whose handles test accepts the product row makes the page. A device that no row accepts, or whose
// row has no page yet, gets the page saying that its editor is not built yet.
struct EditorRow {
    using Handles = std::function<bool(const DesktopFilterDevice &entry)>;
    using Factory = std::function<QWidget *(const MidiDeviceInfo &device, const DesktopFilterDevice &entry,
                                            QWidget *parent)>;

    QString page;     // the page's class name, for diagnostics
    Handles handles;  // the page's static handles test
    Factory make;     // empty while the page is not built
};

const std::vector<EditorRow> &editorRows();

// The first row that handles the entry, or none.
const EditorRow *editorRowFor(const DesktopFilterDevice &entry);

// The page to open for the device: its editor, or the not-built page. Never null.
QWidget *editorFor(const MidiDeviceInfo &device, const DesktopFilterDevice &entry, QWidget *parent = nullptr);
