/*
 * Builds the kit's overlay dialogs and turns the way one closes into an answer that can be
 * awaited. The buttons finish a dialog with 1 for confirm and 0 for cancel or close, and answerOf
 * makes true of 1 alone. makeConfirmDialog puts a text into makeButtonDialog, and confirmDialog
 * opens the result and waits. The make functions return the dialog unopened, so a caller can
 * adjust it and call answerOf before open(), when no result can have been missed.
 */
#include "lib/desktop/pages/kit/confirm_dialog.h"

#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/widgets/app_bar.h"
#include "lib/desktop/widgets/overlay_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kit {

// Both handlers hold copies that share one completion. A dialog that has finished is destroyed
// later and then completes with false as well, so the result depends on the first completion being
// the one that counts.
engine::Completion<bool> answerOf(OverlayDialog *dialog)
{
    engine::Completion<bool> answer;
    QObject::connect(dialog, &OverlayDialog::finished, dialog, [answer](int result) { answer.complete(result == 1); });
    // Covers a dialog that is deleted without finishing, for example along with its parent; a
    // coroutine waiting for the answer would otherwise never go on.
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer.complete(false); });
    return answer;
}

OverlayDialog *makeButtonDialog(QWidget *context, const QString &title, QWidget *body, const QString &confirmLabel,
                                const QString &confirmLook, const QString &cancelLabel)
{
    auto *dialog = new OverlayDialog(context, OverlayDialog::Dismiss::TapOutside);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setStyleSheet(pageStyleSheet());
    auto *heading = new QLabel(title, dialog->panel());
    heading->setObjectName(QStringLiteral("dialogTitle"));
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    dialog->content()->addWidget(heading);
    // The body may arrive without a parent; from here the panel owns it, and it is deleted with
    // the dialog.
    body->setParent(dialog->panel());
    dialog->content()->addWidget(body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = button(cancelLabel, QStringLiteral("plain"), dialog->panel());
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *confirm = button(confirmLabel, confirmLook, dialog->panel());
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setProperty("look", confirmLook);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    dialog->content()->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(0); });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { dialog->done(1); });
    return dialog;
}

OverlayDialog *makeConfirmDialog(QWidget *context, const QString &title, const QString &body,
                                 const QString &confirmLabel, bool destructive)
{
    auto *text = new QLabel(body);
    text->setWordWrap(true);
    // A word-wrapped label can shrink to a narrow, tall column, so this keeps the text at least
    // 340 pixels wide.
    text->setMinimumWidth(340);
    return makeButtonDialog(context, title, text, confirmLabel,
                            destructive ? QStringLiteral("danger") : QStringLiteral("accent"));
}

QCoro::Task<bool> confirmDialog(QWidget *context, QString title, QString body, QString confirmLabel, bool destructive)
{
    OverlayDialog *dialog = makeConfirmDialog(context, title, body, confirmLabel, destructive);
    const engine::Completion<bool> answer = answerOf(dialog);
    dialog->open();
    co_return co_await answer;
}

OverlayDialog *makeSheetDialog(QWidget *context, const QString &title, QSize size, int headerHeight, QWidget *body)
{
    auto *dialog = new OverlayDialog(context, OverlayDialog::Dismiss::TapOutside);
    dialog->setObjectName(QStringLiteral("sheetDialog"));
    dialog->setStyleSheet(pageStyleSheet());
    dialog->panel()->setFixedSize(size);
    // Without margins and spacing the header reaches the panel's edges and the body starts right
    // under it; each brings its own padding instead.
    dialog->content()->setContentsMargins(0, 0, 0, 0);
    dialog->content()->setSpacing(0);

    auto *header = new QFrame(dialog->panel());
    header->setObjectName(QStringLiteral("sheetHeader"));
    header->setFixedHeight(headerHeight);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 0, 8, 0);
    auto *heading = new QLabel(title, header);
    QFont font = heading->font();
    font.setWeight(QFont::DemiBold);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    heading->setFont(font);
    headerLayout->addWidget(heading, 1);
    QToolButton *close = makeIconButton(Icon::Close, QStringLiteral("Close"), header);
    headerLayout->addWidget(close);
    dialog->content()->addWidget(header);

    auto *scroll = new QScrollArea(dialog->panel());
    scroll->setObjectName(QStringLiteral("panelScroll"));
    // The body follows the width of the view. This matters because the horizontal bar is off, so
    // whatever is wider could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The padding belongs to the body and not to the scroll area, so it scrolls with the content
    // and the vertical bar stays at the edge.
    body->setContentsMargins(16, 12, 16, 16);
    scroll->setWidget(body);
    // The stretch gives the body all the height the header leaves: a sheet 600 high with a header
    // of 56 keeps 544 for it.
    dialog->content()->addWidget(scroll, 1);
    QObject::connect(close, &QToolButton::clicked, dialog, [dialog] { dialog->done(0); });
    return dialog;
}

} // namespace kit
