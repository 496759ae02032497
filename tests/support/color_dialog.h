#pragma once

#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/widgets/overlay_dialog.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

// The steps of the colour dialog a swatch opens, as a user takes them.

// The picker of the colour dialog shown in root (the view), none when none shows.
inline kit::ColorPicker *shownColorPicker(QWidget *root)
{
    for (kit::ColorPicker *picker : root->findChildren<kit::ColorPicker *>()) {
        if (picker->isVisible())
            return picker;
    }
    return nullptr;
}

// A button of the dialog that shows the picker, by name: "confirmButton" or "cancelButton".
inline QPushButton *colorDialogButton(kit::ColorPicker *picker, const QString &name)
{
    QWidget *dialog = picker;
    while (dialog && !qobject_cast<OverlayDialog *>(dialog))
        dialog = dialog->parentWidget();
    return dialog ? dialog->findChild<QPushButton *>(name) : nullptr;
}

// Clicks that button.
inline void pressColorDialogButton(kit::ColorPicker *picker, const QString &name)
{
    QPushButton *button = picker ? colorDialogButton(picker, name) : nullptr;
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}
