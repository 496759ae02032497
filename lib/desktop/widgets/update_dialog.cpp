/*
 * Builds a message panel on an OverlayDialog and uses it to announce an application update. One
 * flag from the update information picks the text, the object name, the dismiss mode and whether
 * there is a button. The dialog is filled first, then opened and returned to the caller.
 */
#include "lib/desktop/widgets/update_dialog.h"

#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "lib/generated/l10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

// Gives back the dialog unopened, so that a caller can still add rows below the text in content()
// before it calls open().
OverlayDialog *makeMessageDialog(QWidget *context, bool dismissible, const QString &title, const QString &text)
{
    auto *dialog =
        new OverlayDialog(context, dismissible ? OverlayDialog::Dismiss::TapOutside : OverlayDialog::Dismiss::Never);
    dialog->panel()->setFixedWidth(400);
    auto *heading = new QLabel(title, dialog->panel());
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    heading->setWordWrap(true);
    auto *body = new QLabel(text, dialog->panel());
    body->setObjectName(QStringLiteral("dialogText"));
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(theme::css(theme::text())));
    dialog->content()->addWidget(heading);
    dialog->content()->addWidget(body);
    return dialog;
}

namespace {

// The stretch in front of the button takes the spare width and pushes the button to the row's far
// end.
void addButtonRow(OverlayDialog *dialog, QPushButton *button)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    dialog->content()->addSpacing(4);
    dialog->content()->addLayout(row);
}

} // namespace

OverlayDialog *showDesktopAppUpdateDialog(QWidget *context, const AppUpdateInfo &info)
{
    const S &s = S::of(context);
    const bool forced = info.forceUpdate;
    OverlayDialog *dialog =
        makeMessageDialog(context, !forced, s.update_title(),
                          forced ? s.update_force_message(info.latestVersion) : s.update_message(info.latestVersion));
    // The two forms have different object names, so a style sheet or a findChild call can tell
    // them apart.
    dialog->setObjectName(forced ? QStringLiteral("appUpdateForcedDialog") : QStringLiteral("appUpdateDialog"));
    if (!forced) {
        auto *ok = new QPushButton(s.update_ok(), dialog->panel());
        ok->setObjectName(QString::fromLatin1(theme::kAccentButton));
        // With the dialog as the context object the connection ends when the dialog is destroyed,
        // so the captured pointer is not used after that.
        QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->done(1); });
        addButtonRow(dialog, ok);
    }
    dialog->open();
    return dialog;
}
