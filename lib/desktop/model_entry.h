#pragma once

#include "lib/core/usb/midi_service.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/widgets/pad_calibration_config.h"

#include <QLatin1StringView>

#include <algorithm>
#include <span>

class QWidget;

// A product the device list recognises: the upper-cased product name a port or an identity reply carries,
// the name shown for it, and its picture under "assets/images/" (empty: none).
struct ProductRow {
    QLatin1StringView key;
    QLatin1StringView display;
    QLatin1StringView picture;
};

// The names of a page's one-preset files: base name and extension ("tavex25-preset", "qzc").
struct PresetFileNames {
    QLatin1StringView base;
    QLatin1StringView extension;
};

// What the program knows about one model, kept beside its page: the products that open the page, the page
// itself, its pad-calibration layout, its factory image and its one-preset files' names.
struct ModelEntry {
    using Factory = QWidget *(*)(const MidiDeviceInfo &device, const DesktopFilterDevice &entry, QWidget *parent);

    QLatin1StringView page{}; // the page's class name, for diagnostics
    std::span<const ProductRow> products{};
    Factory make = nullptr;
    const PadCalibrationConfig *calibration = nullptr; // none: the model has no velocity-sensitive pads
    QLatin1StringView factoryAsset{};                  // "assets/bin/TVXF.bin"; empty: none
    PresetFileNames presetFiles{};                     // empty: the page has no one-preset files

    // Whether a product row opens this model's page: its display name, upper-cased, is one of the model's.
    bool handles(const DesktopFilterDevice &entry) const
    {
        const QString upper = entry.name.toUpper();
        return std::any_of(products.begin(), products.end(),
                           [&upper](const ProductRow &row) { return QString(row.display).toUpper() == upper; });
    }
};

// Makes a page constructed as Page(device, entry, parent).
template <class Page>
QWidget *makeEditorPage(const MidiDeviceInfo &device, const DesktopFilterDevice &entry, QWidget *parent)
{
    return new Page(device, entry, parent);
}
