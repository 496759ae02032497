#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A recognised product: its display name and its picture under "assets/images/" (empty: none).
struct DesktopFilterDevice {
    QString name;
    QString picture;

    bool operator==(const DesktopFilterDevice &) const = default;
};

// The product table's key for a name: the name with its ASCII letters upper-cased.
QString productKeyOf(const QString &name);

// The product name a port name carries before its "PRIV…" ending; none when it has no such ending.
std::optional<QString> productNameFromPort(const QString &portName);
