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
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <vector>

// How a product picture's captions read where a panel draws it: each caption's cap height in the panel's
// pixels and its contrast with what lies under it.

struct PictureCaption {
    QString text;
    qreal capHeight = 0; // pixels
    qreal contrast = 0;  // the WCAG ratio of the caption's colour and the picture under it, 1..21
};

namespace picture_captions_detail {

inline qreal luminance(QColor c)
{
    const auto channel = [](qreal v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The scale of a transform attribute ("scale(k)"; anything else: 1).
inline qreal scaleOf(const QString &transform)
{
    static const QRegularExpression scale(QStringLiteral("scale\\(\\s*([0-9.]+)"));
    const QRegularExpressionMatch m = scale.match(transform);
    return m.hasMatch() ? m.captured(1).toDouble() : 1.0;
}

} // namespace picture_captions_detail

// The captions named in `names` of the SVG picture at svgPath, as `panel` (showing that picture) draws them.
inline std::vector<PictureCaption> pictureCaptions(const QString &svgPath, const QStringList &names,
                                                   kit::PicturePanel *panel)
{
    using namespace picture_captions_detail;
    std::vector<PictureCaption> out;
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QImage shown = panel->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const QPointF origin = panel->pictureArea().topLeft();
    std::vector<qreal> scales{1.0};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("g"))
            scales.pop_back();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("g")) {
            scales.push_back(scales.back() * scaleOf(a.value(QLatin1String("transform")).toString()));
            continue;
        }
        if (xml.name() != QLatin1String("text"))
            continue;
        const qreal k = scales.back() * panel->scale();
        const QString text = xml.readElementText();
        if (!names.contains(text))
            continue;
        QFont font(a.value(QLatin1String("font-family")).toString());
        font.setBold(a.value(QLatin1String("font-weight")) == QLatin1String("bold"));
        font.setPixelSize(100);
        const QFontMetricsF metrics(font);
        const qreal size = a.value(QLatin1String("font-size")).toDouble() * k;
        const qreal width = metrics.horizontalAdvance(text) / 100 * size
                            + a.value(QLatin1String("letter-spacing")).toDouble() * k * qreal(text.size() - 1);
        PictureCaption caption{text, metrics.capHeight() / 100 * size, 0};
        // Where its capitals are drawn, in the panel's pixels.
        const qreal baseline = origin.y() + a.value(QLatin1String("y")).toDouble() * k;
        qreal left = origin.x() + a.value(QLatin1String("x")).toDouble() * k;
        const QStringView anchor = a.value(QLatin1String("text-anchor"));
        if (anchor == QLatin1String("middle"))
            left -= width / 2;
        else if (anchor == QLatin1String("end"))
            left -= width;
        const QRect box = QRectF(left, baseline - caption.capHeight, width, caption.capHeight).toAlignedRect();
        // What lies under it: of its box's pixels, one far from the caption's colour that the strokes leave
        // uncovered (at the fifth of them least like it, past any edge of a stroke).
        const qreal ink = luminance(QColor(a.value(QLatin1String("fill")).toString()));
        std::vector<qreal> under;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QPoint p(int(x * ratio), int(y * ratio));
                if (shown.rect().contains(p))
                    under.push_back(luminance(shown.pixelColor(p)));
            }
        }
        if (!under.empty()) {
            const auto fromInk = [ink](qreal l, qreal m) { return std::abs(l - ink) < std::abs(m - ink); };
            const auto fifth = under.begin() + std::ptrdiff_t(under.size() * 4 / 5);
            std::nth_element(under.begin(), fifth, under.end(), fromInk);
            const qreal back = *fifth;
            caption.contrast = (std::max(ink, back) + 0.05) / (std::min(ink, back) + 0.05);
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
// far lighter or darker than the picture under it (the contrast asked of small text).
inline void verifyReadable(const std::vector<PictureCaption> &captions, const QStringList &names)
{
    QStringList missing = names;
    for (const PictureCaption &c : captions) {
        missing.removeAll(c.text);
        QVERIFY2(c.capHeight >= 10, qPrintable(QStringLiteral("%1: %2 px").arg(c.text).arg(c.capHeight)));
        QVERIFY2(c.contrast >= 7, qPrintable(QStringLiteral("%1: contrast %2").arg(c.text).arg(c.contrast)));
    }
    QCOMPARE(missing, QStringList());
}
