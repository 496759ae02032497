#include "lib/desktop/pages/kit/kit_widgets.h"

#include "lib/desktop/pages/kit/kit_style.h"

#include <QCoreApplication>
#include <QHash>
#include <QStandardItemModel>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>

namespace kit {

QLabel *sectionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("sectionLabel"));
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, accentColor());
    label->setPalette(palette);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(accentColor().name()));
    label->setContentsMargins(0, 4, 0, 8);
    return label;
}

QLabel *dimHint(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("dimHint"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(dimColor().name()));
    return label;
}

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_text = text;
    setToolTip(text);
    setAccessibleName(text);
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    setText(fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

// ---- buttons

namespace {

// A 32-pixel icon drawn in line, in one colour, with no fill.
QIcon lineIcon(const QColor &color, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    return QIcon(pixmap);
}

} // namespace

QIcon cableIcon(const QColor &color)
{
    return lineIcon(color, [](QPainter &p) {
        // A jack plug: the body, its tip, and the cable curling away.
        p.drawRoundedRect(QRectF(17, 5, 9, 12), 2, 2);
        p.drawLine(QPointF(21.5, 17), QPointF(21.5, 21));
        p.drawLine(QPointF(19.5, 2), QPointF(19.5, 5));
        p.drawLine(QPointF(23.5, 2), QPointF(23.5, 5));
        QPainterPath cable(QPointF(21.5, 21));
        cable.cubicTo(QPointF(21.5, 30), QPointF(6, 30), QPointF(6, 20));
        cable.lineTo(QPointF(6, 8));
        p.drawPath(cable);
    });
}

QIcon openFileIcon(const QColor &color)
{
    return lineIcon(color, [](QPainter &p) {
        // An open folder: its back with the tab, and the front flap tipped forward.
        QPainterPath back(QPointF(4, 25));
        back.lineTo(QPointF(4, 7));
        back.lineTo(QPointF(12, 7));
        back.lineTo(QPointF(15, 10));
        back.lineTo(QPointF(25, 10));
        back.lineTo(QPointF(25, 14));
        p.drawPath(back);
        QPainterPath flap(QPointF(4, 25));
        flap.lineTo(QPointF(9, 14));
        flap.lineTo(QPointF(29, 14));
        flap.lineTo(QPointF(24, 25));
        flap.closeSubpath();
        p.drawPath(flap);
    });
}

QPushButton *colorSwatch(const QString &accessibleName, int height)
{
    auto *swatch = new QPushButton;
    swatch->setObjectName(QStringLiteral("padColor"));
    swatch->setAccessibleName(accessibleName);
    swatch->setCursor(Qt::PointingHandCursor);
    swatch->setFixedHeight(height);
    return swatch;
}

void showSwatchColor(QPushButton *swatch, const QColor &color)
{
    // Its own height: the buttons' padding and least height would make it taller than its row, cut at the
    // bottom.
    const int inner = swatch->maximumHeight() - 2;
    // With the focus: the theme's focus ring, apart from the colour by a gap of the background, so that it
    // shows around light colours too; the swatch keeps its height.
    swatch->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 6px; border: 1px solid %2;"
                                         " padding: 0; min-height: %3px; max-height: %3px; }"
                                         " QPushButton:focus { border: 2px solid %4; padding: 2px;"
                                         " background-clip: content; min-height: %5px; max-height: %5px; }")
                              .arg(color.name(), theme::css(theme::withAlpha(theme::handle(), 40)))
                              .arg(inner)
                              .arg(theme::css(theme::focusRing()))
                              .arg(inner - 6));
}

QPushButton *button(const QString &text, const QString &look, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("button"));
    b->setProperty("look", look);
    b->setCursor(Qt::PointingHandCursor);
    // A click takes the focus too: a dialog it opens gives the focus back to it, however it was opened.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace kit
