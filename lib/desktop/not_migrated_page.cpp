/*
 * Shows a back bar titled with the product's name and, below it, a message that its editor does
 * not exist yet; going back closes the page through closePage(), which acts only while it is the
 * top one.
 */
#include "lib/desktop/not_migrated_page.h"

#include "lib/desktop/navigation.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/app_bar.h"

#include <QLabel>
#include <QVBoxLayout>

NotMigratedPage::NotMigratedPage(DesktopFilterDevice entry, QWidget *parent)
    : QWidget(parent), m_entry(std::move(entry))
{
    setObjectName(QStringLiteral("NotMigratedPage"));
    // Reads m_entry from here on, as the entry parameter has been moved from.
    auto *bar = new AppBar(m_entry.name, true, this);
    connect(bar, &AppBar::backClicked, this, [this] { closePage(this); });

    auto *text = new QLabel(message(m_entry), this);
    text->setObjectName(QString::fromLatin1(theme::kDimText));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);

    auto *layout = kit::bare<QVBoxLayout>(this, 0);
    layout->addWidget(bar);
    // Centred in all the room under the bar, as the device list's empty text is.
    layout->addWidget(text, 1);
}

QString NotMigratedPage::message(const DesktopFilterDevice &entry)
{
    return QStringLiteral("The desktop editor for ") + entry.name + QStringLiteral(" isn't built yet.");
}
