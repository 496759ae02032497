#pragma once

#include <QObject>

#include <memory>

class FileChooser;
class QWidget;

namespace engine {
class EngineView;
}

// The platform clients the pages use, made once per view and handed to every page through `of`.
class PlatformServices : public QObject
{
    Q_OBJECT

public:
    explicit PlatformServices(engine::EngineView *view);
    ~PlatformServices() override;

    // The bundle of the view that shows the widget, made there on first use; none outside a view.
    static PlatformServices *of(const QWidget *widget);

    FileChooser &files() { return *m_files; }

private:
    std::unique_ptr<FileChooser> m_files;
};
