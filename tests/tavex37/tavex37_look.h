#pragma once

#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/generated/l10n.h"
#include "tests/support/page_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <optional>

// What users see of the Tavex37 page: its screens checked with the application's theme, in one language.

// The texts of one language ("en" or "zh") for as long as it lives; the theme is the one preparePageLook applied.
class ShownIn
{
public:
    explicit ShownIn(const QString &language) { S::install(S::load(AppLocale{language, std::nullopt, std::nullopt})); }
    ~ShownIn() { S::install(S::load(AppLocale{QStringLiteral("en"), std::nullopt, std::nullopt})); }
    ShownIn(const ShownIn &) = delete;
    ShownIn &operator=(const ShownIn &) = delete;
};

inline void addLanguages()
{
    QTest::addColumn<QString>("language");
}

// The scroll area that holds the widget.
inline QScrollArea *scrollOf(QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p))
            return area;
    }
    return nullptr;
}

// What of the shown body under `area` would not show whole at rest: the scroll range, each visible control or
// text that lies outside the area's view or is drawn smaller than it needs, and each label cut short.
inline QStringList cutAtRest(QScrollArea *area)
{
    QStringList out;
    if (!area)
        return {QStringLiteral("no scroll area")};
    if (area->verticalScrollBar()->maximum() > 0)
        out << QStringLiteral("scrolls by %1").arg(area->verticalScrollBar()->maximum());
    QWidget *view = area->viewport();
    QWidget *body = area->widget();
    for (QWidget *w : body->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(body) || w->size().isEmpty())
            continue;
        const bool text = qobject_cast<QLabel *>(w);
        const bool control = w->focusPolicy() != Qt::NoFocus || w->inherits("kit::NumberField")
                             || w->inherits("kit::Dropdown") || w->inherits("kit::ToggleSwitch");
        if (!text && !control)
            continue;
        const QString name = w->objectName() + QLatin1Char(' ') + (text ? static_cast<QLabel *>(w)->text() : QString());
        const QRect at(w->mapTo(view, QPoint(0, 0)), w->size());
        if (!view->rect().contains(at))
            out << QStringLiteral("%1 outside the view").arg(name);
        if (auto *list = qobject_cast<QComboBox *>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            option.editable = list->isEditable();
            const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
            if (list->fontMetrics().horizontalAdvance(list->currentText()) > field.width())
                out << QStringLiteral("%1 shows %2 cut").arg(list->objectName(), list->currentText());
        }
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->wordWrap() && !label->text().isEmpty() && label->width() < label->sizeHint().width()
                && label->objectName() != QLatin1String("rowLabel"))
                out << QStringLiteral("%1 %2 wide of %3").arg(name).arg(label->width()).arg(label->sizeHint().width());
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            if (!label->text().isEmpty() && label->height() < needed)
                out << QStringLiteral("%1 %2 high of %3").arg(name).arg(label->height()).arg(needed);
            if (auto *elided = qobject_cast<kit::ElidedLabel *>(label); elided && elided->text() != elided->fullText())
                out << QStringLiteral("%1 elided").arg(elided->fullText());
        }
    }
    for (const QString &label : elidedRowLabels(body))
        out << QStringLiteral("%1 elided").arg(label);
    return out;
}
