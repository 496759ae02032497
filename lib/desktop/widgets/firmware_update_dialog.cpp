/*
 * Tells the user about newer device firmware in an overlay dialog. The asynchronous check decides
 * whether there is anything to show, then hands its result to the function that builds and opens
 * the dialog. A forced update changes the text, the way the dialog can be closed and what its
 * button does. The page is held by guarded pointers, because it can go away during the check or
 * while the dialog is open.
 */
#include "lib/desktop/widgets/firmware_update_dialog.h"

#include "lib/desktop/navigation.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "lib/desktop/widgets/update_dialog.h"
#include "lib/generated/l10n.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

OverlayDialog *showDesktopFirmwareUpdateDialog(QWidget *context, const FirmwareUpdateInfo &info)
{
    const S &s = S::of(context);
    const bool forced = info.forceUpdate;
    const QString version = QString::number(info.latestVersion);
    OverlayDialog *dialog =
        makeMessageDialog(context, !forced, s.update_title(),
                          forced ? s.firmware_update_force_message(version) : s.firmware_update_message(version));
    dialog->setObjectName(forced ? QStringLiteral("firmwareUpdateForcedDialog")
                                 : QStringLiteral("firmwareUpdateDialog"));
    auto *button = new QPushButton(forced ? s.firmware_update_back() : s.update_ok(), dialog->panel());
    button->setObjectName(QString::fromLatin1(theme::kAccentButton));
    QPointer<QWidget> page(context);
    // The order matters: done(1) settles the result first, since removing the pages can destroy
    // the context, which would otherwise close the dialog with 0. The dialog is only deleted
    // later, so it survives this handler, and the page is tested afterwards because listeners to
    // the result run inside done.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, page, forced] {
        dialog->done(1);
        if (forced && page)
            popToFirstPage(page);
    });
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    dialog->content()->addSpacing(4);
    dialog->content()->addLayout(row);
    dialog->open();
    return dialog;
}

// The version and name are taken by value, so the coroutine keeps its own copies while it is
// suspended.
QCoro::Task<bool> maybeShowDesktopFirmwareUpdate(QWidget *context, std::optional<std::int64_t> version,
                                                 QString displayName)
{
    if (!version || *version <= 0)
        co_return false;
    QPointer<QWidget> page(context);
    const std::optional<FirmwareUpdateInfo> info = co_await FirmwareUpdateChecker::check(*version, displayName, context);
    // A page closed during the check gets no dialog, and the answer is false even for a forced
    // update.
    if (!info || !page)
        co_return false;
    showDesktopFirmwareUpdateDialog(page, *info);
    co_return info->forceUpdate;
}
