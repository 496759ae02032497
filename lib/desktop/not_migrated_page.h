#pragma once

#include "lib/desktop/desktop_filter_device.h"

#include <QWidget>

// The page of a recognised device whose editor is not built yet.
class NotMigratedPage : public QWidget
{
    Q_OBJECT

public:
    explicit NotMigratedPage(DesktopFilterDevice entry, QWidget *parent = nullptr);

    const DesktopFilterDevice &entry() const { return m_entry; }
    static QString message(const DesktopFilterDevice &entry);

private:
    DesktopFilterDevice m_entry;
};
