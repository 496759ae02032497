#pragma once

#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/kit/picture_panel.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTransform>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// How a product picture's captions (every <text> of its SVG) read where a panel draws it: each caption's place
// and cap height in the panel's pixels, and its contrast with what lies under it.

struct PictureCaption {
    QString text;
    QRectF box;          // where its capitals are drawn, in the panel's pixels
    qreal capHeight = 0; // pixels
    qreal contrast = 0;  // the WCAG ratio of the caption's colour and the picture under it, 1..21
};

namespace picture_captions_detail {

inline qreal luminance(QColor c)
{
    const auto channel = [](qreal v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The WCAG contrast ratio of two luminances, 1..21.
inline qreal contrastRatio(qreal a, qreal b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A transform attribute of translations and scales, applied right to left as SVG does; none for anything else
// (a caption the check cannot place fails rather than passing unmeasured).
inline std::optional<QTransform> transformOf(const QString &attribute)
{
    static const QRegularExpression step(QStringLiteral("(\\w+)\\s*\\(([^)]*)\\)"));
    QTransform t;
    for (const QRegularExpressionMatch &m : step.globalMatch(attribute)) {
        const QStringList n = m.captured(2).split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        if (n.isEmpty())
            return std::nullopt;
        const qreal a = n[0].toDouble();
        const qreal b = n.size() > 1 ? n[1].toDouble() : m.captured(1) == QLatin1String("scale") ? a : 0.0;
        if (m.captured(1) == QLatin1String("translate"))
            t = QTransform::fromTranslate(a, b) * t;
        else if (m.captured(1) == QLatin1String("scale"))
            t = QTransform::fromScale(a, b) * t;
        else
            return std::nullopt;
    }
    return t;
}

// What a caption takes from its element and the groups around it.
struct Style {
    QTransform toPicture; // element units to picture units
    bool placed = true;
    QString family = QStringLiteral("sans-serif");
    qreal size = 16;
    int weight = QFont::Normal;
    QColor fill = Qt::black;
    qreal opacity = 1;
    QString anchor = QStringLiteral("start");
    qreal letterSpacing = 0;

    Style within(const QXmlStreamAttributes &a) const
    {
        Style s = *this;
        const auto has = [&a](const char *name) { return a.hasAttribute(QLatin1String(name)); };
        const auto text = [&a](const char *name) { return a.value(QLatin1String(name)).toString(); };
        if (has("transform")) {
            const std::optional<QTransform> t = transformOf(text("transform"));
            s.placed = s.placed && t.has_value();
            s.toPicture = t.value_or(QTransform()) * s.toPicture;
        }
        if (has("font-family"))
            s.family = text("font-family");
        if (has("font-size"))
            s.size = text("font-size").toDouble();
        if (has("font-weight")) {
            const QString w = text("font-weight");
            s.weight = w == QLatin1String("bold") ? QFont::Bold : w == QLatin1String("normal") ? QFont::Normal : w.toInt();
        }
        if (has("fill"))
            s.fill = QColor(text("fill"));
        for (const char *name : {"fill-opacity", "opacity"}) {
            if (has(name))
                s.opacity *= text(name).toDouble();
        }
        if (has("text-anchor"))
            s.anchor = text("text-anchor");
        if (has("letter-spacing"))
            s.letterSpacing = text("letter-spacing").toDouble();
        return s;
    }
};

// Of the pixels of `box`, one far from `ink` that the strokes leave uncovered: the fifth of them least like it,
// past any edge of a stroke.
inline QColor colourUnder(const QImage &shown, const QRect &box, qreal ink)
{
    const qreal ratio = shown.devicePixelRatio();
    std::vector<QColor> under;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QPoint p(int(x * ratio), int(y * ratio));
            if (shown.rect().contains(p))
                under.push_back(shown.pixelColor(p));
        }
    }
    if (under.empty())
        return {};
    const auto fromInk = [ink](const QColor &c, const QColor &d) {
        return std::abs(luminance(c) - ink) < std::abs(luminance(d) - ink);
    };
    const auto fifth = under.begin() + std::ptrdiff_t(under.size() * 4 / 5);
    std::nth_element(under.begin(), fifth, under.end(), fromInk);
    return *fifth;
}

} // namespace picture_captions_detail

// Every caption of the SVG picture at svgPath, as `panel` (showing that picture) draws it. A file that cannot
// be read, or a caption that cannot be placed, comes back as a caption of no height named after the fault.
inline std::vector<PictureCaption> pictureCaptions(const QString &svgPath, kit::PicturePanel *panel)
{
    using namespace picture_captions_detail;
    std::vector<PictureCaption> out;
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly))
        return {{QStringLiteral("<unreadable %1>").arg(svgPath), {}, 0, 0}};
    const QImage shown = panel->grab().toImage();
    std::vector<Style> styles;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && !styles.empty())
            styles.pop_back();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (styles.empty()) {
            // The root: its view box lands on the panel's picture area.
            const QStringList box = a.value(QLatin1String("viewBox")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QRectF area = panel->pictureArea();
            Style root;
            if (box.size() == 4) {
                root.toPicture = QTransform::fromTranslate(-box[0].toDouble(), -box[1].toDouble())
                                 * QTransform::fromScale(area.width() / box[2].toDouble(), area.height() / box[3].toDouble())
                                 * QTransform::fromTranslate(area.left(), area.top());
            } else {
                root.placed = false;
            }
            styles.push_back(root.within(a));
            continue;
        }
        const Style style = styles.back().within(a);
        if (xml.name() != QLatin1String("text")) {
            styles.push_back(style);
            continue;
        }
        const qreal x = a.value(QLatin1String("x")).toDouble();
        const qreal y = a.value(QLatin1String("y")).toDouble();
        const QString text = xml.readElementText(); // also ends the element: no style to pop
        if (xml.hasError() || !style.placed) {
            out.push_back({QStringLiteral("<unplaced %1>").arg(text), {}, 0, 0});
            continue;
        }
        QFont font(style.family);
        font.setWeight(QFont::Weight(style.weight));
        font.setPixelSize(100);
        const QFontMetricsF metrics(font);
        const qreal k = style.size / 100;
        const qreal width = metrics.horizontalAdvance(text) * k + style.letterSpacing * qreal(text.size() - 1);
        const qreal cap = metrics.capHeight() * k;
        qreal left = x;
        if (style.anchor == QLatin1String("middle"))
            left -= width / 2;
        else if (style.anchor == QLatin1String("end"))
            left -= width;
        PictureCaption caption{text, style.toPicture.mapRect(QRectF(left, y - cap, width, cap)), 0, 0};
        caption.capHeight = caption.box.height();
        // The ink as drawn: the fill laid over the picture at its opacity.
        const QColor back = colourUnder(shown, caption.box.toAlignedRect(), luminance(style.fill));
        if (back.isValid()) {
            const auto mix = [&style](qreal f, qreal b) { return float(style.opacity * f + (1 - style.opacity) * b); };
            const QColor ink = QColor::fromRgbF(mix(style.fill.redF(), back.redF()), mix(style.fill.greenF(), back.greenF()),
                                                mix(style.fill.blueF(), back.blueF()));
            const qreal l = luminance(ink);
            const qreal b = luminance(back);
            caption.contrast = contrastRatio(l, b);
        }
        out.push_back(caption);
    }
    return out;
}

// The application's pictures drawn from the source tree while the value lives.
class SourcePictures
{
public:
    explicit SourcePictures(const QString &sourceDir) : m_previous(AssetLoader::root())
    {
        AssetLoader::setRoot(sourceDir);
    }
    ~SourcePictures() { AssetLoader::setRoot(m_previous); }
    SourcePictures(const SourcePictures &) = delete;
    SourcePictures &operator=(const SourcePictures &) = delete;

private:
    QString m_previous;
};

// Each of `names` is among the captions, and each caption reads: capitals at least 10 pixels high in a colour
// far lighter or darker than the picture under it (the contrast asked of small text). All that fail are named.
inline void verifyReadable(const std::vector<PictureCaption> &captions, const QStringList &names)
{
    QStringList missing = names;
    QStringList unreadable;
    for (const PictureCaption &c : captions) {
        missing.removeAll(c.text);
        if (c.capHeight < 10 || c.contrast < 7)
            unreadable << QStringLiteral("%1: %2 px, %3:1").arg(c.text).arg(c.capHeight, 0, 'f', 1).arg(c.contrast, 0, 'f', 1);
    }
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QStringLiteral(", "))));
}
