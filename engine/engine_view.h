#pragma once

#include "engine/engine_export.h"
#include "engine/plugin_registry.h"

#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>

class QStackedLayout;

namespace engine {

class Messenger;

// The engine's view: owns the channels and the plug-in registry, and hosts the application's pages
// as a stack (the top page is shown).
class ENGINE_EXPORT EngineView : public QWidget, public PluginRegistry
{
    Q_OBJECT

public:
    explicit EngineView(QWidget *parent = nullptr);
    ~EngineView() override;

    Messenger *messenger() const { return m_messenger; }

    PluginRegistrar *registrarFor(const QString &pluginName) override;
    bool hasPlugin(const QString &pluginName) const override;
    QStringList pluginNames() const { return m_order; }

    // The view takes ownership of the page.
    void pushPage(QWidget *page);
    // Removes the top page (never the last one) and deletes it later.
    void popPage();
    QWidget *currentPage() const;
    int pageCount() const;

    // Loads the application library and runs its entry point; false with a reason on failure.
    bool runApp(const QString &libraryPath, QString *error = nullptr);

signals:
    void pagePushed(QWidget *page);
    void pagePopped();

private:
    class Registrar;
    Messenger *m_messenger;
    QStackedLayout *m_stack;
    std::map<QString, std::unique_ptr<Registrar>> m_registrars;
    QStringList m_order;
};

} // namespace engine
