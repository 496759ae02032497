/*
 * Keeps the application's pages in a stacked layout, hands out plug-in registrars and starts the
 * application library with itself as the view. A registrar stores only a name and a pointer to the
 * view, and asks the view for the messenger and window at each call. Pages are added and removed
 * at the end of the stack, and a signal follows each change.
 */
#include "engine/engine_view.h"

#include "engine/app_loader.h"
#include "engine/messenger.h"

#include <QStackedLayout>

namespace engine {

class EngineView::Registrar : public PluginRegistrar
{
public:
    Registrar(EngineView *view, QString name) : m_view(view), m_name(std::move(name)) {}
    QString pluginName() const override { return m_name; }
    Messenger *messenger() const override { return m_view->messenger(); }
    QWidget *window() const override { return m_view->window(); }

private:
    EngineView *m_view;
    QString m_name;
};

EngineView::EngineView(QWidget *parent)
    : QWidget(parent), m_messenger(new Messenger(this)), m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
}

EngineView::~EngineView() = default;

PluginRegistrar *EngineView::registrarFor(const QString &pluginName)
{
    // Indexing creates an empty slot for a new name; only then is a registrar made and the name
    // appended, so m_order holds each name once, in order of first request.
    auto &registrar = m_registrars[pluginName];
    if (!registrar) {
        registrar = std::make_unique<Registrar>(this, pluginName);
        m_order.append(pluginName);
    }
    return registrar.get();
}

bool EngineView::hasPlugin(const QString &pluginName) const
{
    return m_registrars.count(pluginName) > 0;
}

void EngineView::pushPage(QWidget *page)
{
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    page->setFocus();
    emit pagePushed(page);
}

void EngineView::popPage()
{
    if (m_stack->count() < 2)
        return;
    QWidget *top = m_stack->widget(m_stack->count() - 1);
    m_stack->removeWidget(top);
    // Removal from the layout leaves the page a child of the view, so it is hidden until the event
    // loop deletes it.
    top->hide();
    top->deleteLater();
    // The count has already dropped: of three pages, index 2 was removed, and 2 - 1 shows index 1.
    m_stack->setCurrentIndex(m_stack->count() - 1);
    emit pagePopped();
}

QWidget *EngineView::currentPage() const
{
    return m_stack->currentWidget();
}

int EngineView::pageCount() const
{
    return m_stack->count();
}

bool EngineView::runApp(const QString &libraryPath, QString *error)
{
    return AppLoader::loadAndRun(this, libraryPath, error);
}

} // namespace engine
