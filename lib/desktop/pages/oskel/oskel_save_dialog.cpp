/*
 * Asks for a slot and a name in a dialog and hands the answer back through a coroutine. The
 * dialog's closures and the coroutine share one choice: picking a slot updates it at once, the
 * name is stored on an accepted Save, and the coroutine reads both after the dialog has closed.
 */
#include "lib/desktop/pages/oskel/oskel_save_dialog.h"

#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/confirm_dialog.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/widgets/overlay_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int kFieldHeight = 32; // a drop-down in its labelled row
constexpr int kNameLength = 16;
constexpr int kDialogWidth = 360;
} // namespace

// Needs at least one digit in the brackets, so "(A)" stays. The caller's label is left as it is,
// since remove works on a copy.
QString _stripPrefix(const QString &label)
{
    static const QRegularExpression groups(QStringLiteral("\\(\\d+\\)"));
    return QString(label).remove(groups);
}

// The labels come by value because the coroutine waits for the user, and by then the caller's own
// array may be gone.
QCoro::Task<std::optional<OskelSaveChoice>> askSavePreset(QWidget *context,
                                                          std::array<QString, oskel::kPresetCount> labels, int slot)
{
    auto choice = std::make_shared<OskelSaveChoice>();
    choice->slot = oskel::clampPreset(slot);

    auto *body = new QWidget;
    body->setFixedWidth(kDialogWidth);
    auto *column = kit::bare<QVBoxLayout>(body, 10);
    kit::Options options;
    for (int i = 0; i < oskel::kPresetCount; ++i)
        options.emplace_back(i, labels[std::size_t(i)]);
    auto *slotRow = new kit::LabeledDropdown(QStringLiteral("Save to"), options, body);
    slotRow->dropdown()->setObjectName(QStringLiteral("Save to"));
    slotRow->dropdown()->setShownValue(choice->slot);
    column->addWidget(slotRow);
    column->addWidget(new QLabel(QStringLiteral("Effect name"), body));
    // The groups go before the cut, so they do not use up any of the 16 characters.
    auto *name = new QLineEdit(_stripPrefix(labels[std::size_t(choice->slot)]).left(kNameLength), body);
    name->setObjectName(QStringLiteral("effectName"));
    name->setMaxLength(kNameLength);
    // As high as the drop-down above it.
    name->setFixedHeight(kFieldHeight);
    // Characters from space to tilde. An empty text also passes, so the check for a blank name is
    // left to Save.
    name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), name));
    column->addWidget(name);
    QObject::connect(slotRow->dropdown(), &kit::Dropdown::picked, name, [choice, name, labels](int picked) {
        choice->slot = oskel::clampPreset(picked);
        name->setText(_stripPrefix(labels[std::size_t(choice->slot)]).left(kNameLength));
    });

    OverlayDialog *dialog = kit::makeButtonDialog(context, QStringLiteral("Save preset"), body, QStringLiteral("Save"),
                                                  QStringLiteral("accent"));
    // "Save" closes the dialog only over a name that is not blank.
    auto *save = dialog->findChild<QPushButton *>(QStringLiteral("confirmButton"));
    // The dialog's own reaction to the click goes first; the new connection has the dialog as its
    // receiver too, so disconnecting after it would remove both.
    QObject::disconnect(save, &QPushButton::clicked, dialog, nullptr);
    QObject::connect(save, &QPushButton::clicked, dialog, [dialog, name, choice] {
        const QString trimmed = name->text().trimmed();
        if (trimmed.isEmpty())
            return;
        choice->name = trimmed;
        dialog->done(1);
    });
    const engine::Completion<bool> answer = kit::answerOf(dialog);
    dialog->open();
    if (!co_await answer)
        co_return std::nullopt;
    co_return *choice;
}
