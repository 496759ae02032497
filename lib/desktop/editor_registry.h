#pragma once

#include "lib/core/usb/midi_service.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/model_entry.h"

class QWidget;

// The model whose page opens for a recognised device: the first of the model table, in its order, whose
// products hold the row's name; none for a device that no model handles.
const ModelEntry *modelFor(const DesktopFilterDevice &entry);

// The page to open for the device: its model's editor, or the page saying that its editor is not built yet.
// Never null.
QWidget *editorFor(const MidiDeviceInfo &device, const DesktopFilterDevice &entry, QWidget *parent = nullptr);
