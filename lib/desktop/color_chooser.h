#pragma once

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class QWidget;

// The captions of the colour dialog's two buttons (a page gives its localized texts), and whether its picker
// shows the colour's values.
struct ColorDialogCaptions {
    QString cancel = QStringLiteral("Cancel");
    QString confirm = QStringLiteral("OK");
    bool readOuts = true;
    bool portrait = false; // the picker's square area above its hue slider
};

// Asks the user for a colour: the application's own picker is kit::AppColorChooser; tests may answer with
// their own.
class ColorChooser
{
public:
    virtual ~ColorChooser() = default;
    // The picked colour, none when the user cancelled.
    virtual QCoro::Task<std::optional<QColor>> pick(QWidget *context, QString title, QColor start,
                                                    ColorDialogCaptions captions) = 0;
    QCoro::Task<std::optional<QColor>> pick(QWidget *context, QString title, QColor start)
    {
        return pick(context, std::move(title), start, ColorDialogCaptions{});
    }
};
