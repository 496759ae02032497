#include "lib/desktop/widgets/overlay_dialog.h"

#include "lib/desktop/theme.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr auto kBlockedBy = "overlayBlockedBy";
}

OverlayDialog::OverlayDialog(QWidget *context, Dismiss dismiss)
    : QWidget(context ? context->window() : nullptr), m_dismiss(dismiss), m_context(context),
      m_panel(new QFrame(this)), m_content(new QVBoxLayout(m_panel))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_panel->setObjectName(QString::fromLatin1(theme::kPanel));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_content->setContentsMargins(24, 20, 24, 20);
    m_content->setSpacing(12);
    // The panel is placed by hand: its height follows its width (wrapped texts), which a layout with
    // alignment would not ask for.
    m_panel->installEventFilter(this);
    hide();
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    if (context && context != parentWidget()) {
        connect(context, &QObject::destroyed, this, [this] { done(0); });
    }
}

OverlayDialog::~OverlayDialog()
{
    _block(false);
}

void OverlayDialog::open()
{
    if (!parentWidget() || m_done)
        return;
    // Before the dialog takes the focus: what has it now opened the dialog (a clicked button has it too).
    m_focusReturn = FocusReturn(m_context ? m_context.data() : parentWidget());
    setGeometry(parentWidget()->rect());
    _placePanel();
    _block(true);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    focusNextChild();
}

void OverlayDialog::done(int result)
{
    if (m_done)
        return;
    m_done = true;
    _block(false);
    if (isVisible())
        m_focusReturn.giveBackFrom(this);
    hide();
    emit finished(result);
    deleteLater();
}

void OverlayDialog::_block(bool blocked)
{
    if (blocked) {
        QWidget *window = parentWidget();
        if (!window)
            return;
        // Everything else in the window, older dialogs included, waits until this one closes.
        for (QObject *child : window->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (!w || w == this || w->isWindow() || !w->isEnabled())
                continue;
            w->setEnabled(false);
            w->setProperty(kBlockedBy, QVariant::fromValue(static_cast<void *>(this)));
            m_blocked.append(w);
        }
        return;
    }
    for (const QPointer<QWidget> &w : std::as_const(m_blocked)) {
        if (w && w->property(kBlockedBy).value<void *>() == static_cast<void *>(this)) {
            w->setProperty(kBlockedBy, QVariant());
            w->setEnabled(true);
        }
    }
    m_blocked.clear();
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (watched == m_panel && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &OverlayDialog::_placePanel, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placePanel();
}

void OverlayDialog::_placePanel()
{
    constexpr int kMargin = 16;
    if (QLayout *layout = m_panel->layout())
        layout->activate();
    // The panel's own bounds hold over its layout's wishes (a dialog of a fixed size or width).
    const QSize hint = m_panel->sizeHint().expandedTo(m_panel->minimumSizeHint());
    int w = std::clamp(hint.width(), m_panel->minimumWidth(), m_panel->maximumWidth());
    w = std::min(w, std::max(m_panel->minimumWidth(), width() - 2 * kMargin));
    int h = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(w) : hint.height();
    h = std::max(h, m_panel->minimumSizeHint().height());
    h = std::clamp(h, m_panel->minimumHeight(), m_panel->maximumHeight());
    h = std::min(h, std::max(m_panel->minimumHeight(), height() - 2 * kMargin));
    m_panel->resize(w, h);
    // Centred on the size it really took; one larger than the window keeps its top left corner in view.
    m_panel->move(std::max(0, (width() - m_panel->width()) / 2), std::max(0, (height() - m_panel->height()) / 2));
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(theme::kScrim));
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    if (isDismissible() && !m_panel->geometry().contains(event->position().toPoint()))
        done(0);
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (isDismissible())
            done(0);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
