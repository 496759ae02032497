#pragma once

#include "lib/core/devices/oskel/oskel_windows.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

class QWidget;

// What the user chose in the "Save preset" dialog: the slot and the name, blanks around it removed.
struct OskelSaveChoice {
    int slot = 0;
    QString name;
};

// The "Save preset" dialog, starting at the slot with its label's name. None when it was closed any way but
// with "Save" (which does nothing while the name is blank).
QCoro::Task<std::optional<OskelSaveChoice>> askSavePreset(QWidget *context,
                                                          std::array<QString, oskel::kPresetCount> labels, int slot);

// The label without its "(n)" groups, wherever they stand: "(3)Amp (2)" gives "Amp ".
QString _stripPrefix(const QString &label);
