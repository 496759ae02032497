/*
 * Puts a two-line hexadecimal editor beside an apply button and converts between its text and the
 * bytes of a slot. show() fills the text from a slot and records the slot's size, which submit()
 * uses as the limit when it parses the text again. Enter in the editor and a click on the button
 * both end in submit(), which emits the bytes and then rewrites the text from them. The limit is 0
 * until show() has run.
 */
#include "lib/desktop/pages/kit/sysex_field.h"

#include "lib/core/midi/sysex_text.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kit {

SysExField::SysExField(Options options, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sysexField"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, options.tight ? 0 : 12, 0, 0);
    layout->setSpacing(options.tight ? 2 : 4);
    // Tight: the caption and the help line share the line above the text.
    QHBoxLayout *header = options.tight ? kit::bare<QHBoxLayout>(nullptr, 8) : nullptr;
    if (header)
        layout->addLayout(header);
    if (!options.heading.isEmpty()) {
        QLabel *heading = sectionLabel(options.heading, this);
        if (header) {
            heading->setContentsMargins(0, 0, 0, 0);
            header->addWidget(heading);
        } else {
            layout->addWidget(heading);
        }
    }
    auto *row = new QHBoxLayout;
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("sysexText"));
    m_edit->setPlaceholderText(options.placeholder);
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (options.tight)
        m_edit->document()->setDocumentMargin(2);
    // Room for two lines, the document margin above and below, and 4 pixels more: a line spacing
    // of 16 and a margin of 2 give 32 + 4 + 4 = 40. The font and the margin must be set before
    // this, as both enter the sum.
    m_edit->setFixedHeight(2 * m_edit->fontMetrics().lineSpacing() + int(2 * m_edit->document()->documentMargin()) + 4);
    m_edit->setTabChangesFocus(true);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    m_apply = new QToolButton(this);
    m_apply->setObjectName(QStringLiteral("sysexApply"));
    m_apply->setText(QStringLiteral("✓"));
    m_apply->setAccessibleName(QStringLiteral("Apply"));
    // The page's look draws the mark in the accent colour; an inactive field dims it like its other controls.
    m_apply->setStyleSheet(
        QStringLiteral("QToolButton:disabled { color: %1; }").arg(theme::css(theme::disabledText())));
    connect(m_apply, &QToolButton::clicked, this, &SysExField::submit);
    row->addWidget(m_apply);
    layout->addLayout(row);
    if (!options.note.isEmpty()) {
        auto *note = new QLabel(options.note, this);
        note->setObjectName(QStringLiteral("fieldNote"));
        if (header) {
            QFont small = note->font();
            small.setPointSizeF(small.pointSizeF() * 0.9);
            note->setFont(small);
            header->addStretch(1);
            header->addWidget(note, 0, Qt::AlignBottom);
        } else {
            layout->addWidget(note);
        }
    }
}

void SysExField::show(const Bytes &slot, std::int64_t length, const QString &key)
{
    // Taken before the key is compared, so a new slot size counts even when the text stays.
    m_limit = slot.size();
    // The same key keeps the text, so a repeated call does not wipe out what is being typed.
    if (m_key && *m_key == key)
        return;
    m_key = key;
    // The length cell may disagree with the slot: for 16 bytes, 20 becomes 16 and -1 becomes 0. A
    // negative value would turn into a huge count in the cast below.
    const std::int64_t count = std::clamp<std::int64_t>(length, 0, std::int64_t(slot.size()));
    m_edit->setPlainText(sysextext::toText(slot, std::size_t(count)));
}

QString SysExField::limitNote(std::size_t n)
{
    return QStringLiteral("Up to %1 bytes. Press Enter or ✓ to apply.").arg(n);
}

void SysExField::setActive(bool active)
{
    m_active = active;
    m_focusHold.setEnabled(m_edit, active);
    m_focusHold.setEnabled(m_apply, active);
}

void SysExField::submit()
{
    if (!m_active)
        return;
    const Bytes bytes = sysextext::toBytes(m_edit->toPlainText(), m_limit);
    emit submitted(bytes);
    m_edit->setPlainText(sysextext::toText(bytes, bytes.size()));
}

bool SysExField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            submit();
            // Enter is consumed even while the field is inactive, so it adds no line break to the
            // text.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kit
