#include "lib/desktop/pages/kit/kit_choosers.h"

#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/body_swap.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace kit {

// ---- Dropdown

Dropdown::Dropdown(Options options, bool dense, QWidget *parent) : FocusWheel<QComboBox>(parent)
{
    setObjectName(dense ? QStringLiteral("denseDropdown") : QStringLiteral("dropdown"));
    setProperty("dense", dense);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(3);
    setMaxVisibleItems(kMaxVisibleRows);
    setOptions(std::move(options));
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(m_options.size()))
            return;
        const bool focused = hasFocus();
        const QPointer<Dropdown> self(this);
        emit picked(m_options[static_cast<std::size_t>(index)].first);
        if (self && focused && !hasFocus())
            passFocusToSuccessor();
    });
}

void Dropdown::passFocusToSuccessor()
{
    // The rows were rebuilt: the widget that was hidden for it holds this box, and its parent shows the new
    // rows beside it. Without this the focus would move on to the next control in the window (the back arrow).
    QWidget *gone = nullptr;
    for (QWidget *w = this; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->isHidden())
            gone = w;
    }
    if (!gone || !gone->parentWidget() || !gone->parentWidget()->isVisible())
        return;
    const FocusPlace place = FocusPlace::of(gone, this);
    // The newest visible widget of the hidden one's kind is what replaced it.
    QWidget *replacement = nullptr;
    for (QWidget *sibling : gone->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (sibling != gone && sibling->metaObject() == gone->metaObject() &&
            sibling->objectName() == gone->objectName() && sibling->isVisible())
            replacement = sibling;
    }
    QWidget *at = replacement ? place.in(replacement) : nullptr;
    if (at && at->isVisible() && at->focusPolicy() != Qt::NoFocus)
        at->setFocus(Qt::OtherFocusReason);
}

namespace {

// One item model per distinct list of options, shared by every drop-down that offers it: a page has
// hundreds of drop-downs over the same few lists (0..127, channels, functions). The models are never
// changed once made and live as long as the application.
QStandardItemModel *sharedModel(const Options &options)
{
    static QHash<QString, QStandardItemModel *> models;
    QString key;
    for (const auto &[value, label] : options)
        key += QString::number(value) + QLatin1Char('\x1f') + label + QLatin1Char('\x1e');
    if (QStandardItemModel *model = models.value(key))
        return model;
    auto *model = new QStandardItemModel(QCoreApplication::instance());
    for (const auto &[value, label] : options) {
        auto *item = new QStandardItem(label);
        item->setData(value, Qt::UserRole);
        model->appendRow(item);
    }
    models.insert(key, model);
    return model;
}

} // namespace

void Dropdown::setOptions(Options options)
{
    const QSignalBlocker blocker(this);
    m_options = std::move(options);
    setModel(sharedModel(m_options));
    setCurrentIndex(-1);
}

void Dropdown::showPopup()
{
    // The style sheet's row look (height, padding) needs a styled delegate; made on the first opening only, as
    // most of a page's drop-downs are never opened.
    if (!qobject_cast<QStyledItemDelegate *>(itemDelegate()))
        setItemDelegate(new QStyledItemDelegate(this));
    QComboBox::showPopup();
    // Qt keeps the list on the screen; it belongs inside the window: below the box when it fits there, else
    // above it, else on the larger side, shortened.
    QWidget *popup = view()->window();
    if (!popup->isVisible() || popup == window())
        return;
    const QRect area = window()->geometry();
    const QRect box(mapToGlobal(QPoint(0, 0)), size());
    QRect list = popup->geometry();
    if (list.top() < area.top() || list.bottom() > area.bottom()) {
        const int below = area.bottom() - box.bottom();
        const int above = box.top() - area.top();
        if (list.height() > std::max(below, above))
            list.setHeight(std::max(below, above));
        if (list.height() <= below)
            list.moveTop(box.bottom() + 1);
        else
            list.moveBottom(box.top() - 1);
    }
    if (list.right() > area.right())
        list.moveRight(area.right());
    if (list.left() < area.left())
        list.moveLeft(area.left());
    if (list != popup->geometry())
        popup->setGeometry(list);
}

void Dropdown::hidePopup()
{
    QComboBox::hidePopup();
    // The pointer left while the list was open, so no leave event came: drop the hover look it would keep.
    if (testAttribute(Qt::WA_UnderMouse) && !rect().contains(mapFromGlobal(QCursor::pos()))) {
        setAttribute(Qt::WA_UnderMouse, false);
        update();
    }
}

void Dropdown::setShownValue(int value)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(findData(value));
}

int Dropdown::shownValue() const
{
    return currentIndex() < 0 ? -1 : currentData().toInt();
}

void Dropdown::pick(int value)
{
    const int index = findData(value);
    if (index < 0)
        return;
    setCurrentIndex(index);
    emit activated(index);
}

// ---- Captioned

Captioned::Captioned(const QString &caption, QWidget *control, bool upperCase, QWidget *parent)
    : QWidget(parent), m_caption(new QLabel(upperCase ? caption.toUpper() : caption, this))
{
    auto *layout = kit::bare<QVBoxLayout>(this, 4);
    m_caption->setObjectName(QStringLiteral("caption"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_caption);
    layout->addWidget(control);
}

// ---- LabeledDropdown

LabeledDropdown::LabeledDropdown(const QString &label, Options options, QWidget *parent)
    : QFrame(parent), m_dropdown(new Dropdown(std::move(options), false, this))
{
    setObjectName(QStringLiteral("boxedRow"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 8, 6);
    auto *text = new QLabel(label, this);
    layout->addWidget(text, 1);
    layout->addWidget(m_dropdown, 2);
}

} // namespace kit
