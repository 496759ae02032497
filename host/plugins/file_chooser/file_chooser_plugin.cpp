/*
 * Answers the application's openFile and saveFile calls with a file dialog and sends back the
 * chosen path or null. The plug-in starts listening as it is built. Each call then makes its own
 * dialog from the arguments, opens it without blocking and leaves the reply to the dialog's
 * finished signal. The static helpers turn the requested extensions into the dialog's filters and,
 * for saving, its default suffix.
 */
#include "host/plugins/file_chooser/file_chooser_plugin.h"

#include "engine/platform_channels.h"
#include "engine/plugin_registry.h"

#include <QCborArray>
#include <QCborMap>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>

namespace {
// Qt's own dialog opens at 624 × 440, too small to read the names: this much, within the screen.
constexpr QSize kDialogSize{960, 640};
} // namespace

void FileChooserPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    // The messenger is the parent and so owns the plug-in. The window is asked for at each call,
    // not here, so the registrar must live as long as calls can arrive.
    new FileChooserPlugin(registrar->messenger(), [registrar] { return registrar->window(); }, registrar->messenger());
}

FileChooserPlugin::FileChooserPlugin(engine::Messenger *messenger, std::function<QWidget *()> window, QObject *parent)
    : MethodPlugin(messenger, QString::fromLatin1(engine::channels::kFileChooser), parent), m_window(std::move(window))
{
    listen();
}

QStringList FileChooserPlugin::cleanExtensions(const QStringList &extensions)
{
    static const QRegularExpression pattern(QStringLiteral("[*?\\[\\]\\s()/]"));
    QStringList clean;
    for (QString extension : extensions) {
        // For example " .syx" and "..bdx" become "syx" and "bdx", "tar.gz" keeps its inner dot,
        // and "*" or "a b" is dropped.
        extension = extension.trimmed();
        while (extension.startsWith(QLatin1Char('.')))
            extension.remove(0, 1);
        // A pattern character would widen the filter beyond what was asked.
        if (!extension.isEmpty() && !extension.contains(pattern))
            clean.append(extension);
    }
    return clean;
}

QString FileChooserPlugin::nameFilter(const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : cleanExtensions(extensions))
        patterns.append(QStringLiteral("*.") + extension);
    // With no usable extension the result is an empty string, which nameFilters leaves out of its
    // list.
    if (patterns.isEmpty())
        return {};
    return QStringLiteral("Files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QStringList FileChooserPlugin::nameFilters(const QStringList &extensions)
{
    QStringList filters;
    if (const QString filter = nameFilter(extensions); !filter.isEmpty())
        filters.append(filter);
    // Qt's own text, so that it follows Qt's translations.
    filters.append(QFileDialog::tr("All Files (*)"));
    return filters;
}

void FileChooserPlugin::handle(const QString &method, const QCborValue &args, const engine::MethodReply &reply)
{
    const bool open = method == QLatin1String("openFile");
    if (!open && method != QLatin1String("saveFile")) {
        reply.error(QString::fromLatin1(engine::kNotImplemented), method);
        return;
    }
    // Arguments that are not a map give an empty one, so a missing title or extension list reads
    // as empty instead of failing the call.
    const QCborMap map = args.toMap();
    QStringList extensions;
    for (const QCborValue &value : map.value(QStringLiteral("extensions")).toArray()) {
        if (value.isString())
            extensions.append(value.toString());
    }

    auto *dialog = new QFileDialog(m_window ? m_window() : nullptr, map.value(QStringLiteral("title")).toString());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setNameFilters(nameFilters(extensions));
    dialog->setViewMode(QFileDialog::Detail);
    QWidget *parent = dialog->parentWidget();
    // Nine tenths of the free screen area is the ceiling: 1920 × 1040 leaves 960 × 640, while 1024
    // × 600 cuts it to 922 × 540.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog->resize(kDialogSize.boundedTo(screen->availableSize() * 0.9));
    else
        dialog->resize(kDialogSize);
    // Qt's own dialog keeps narrow fixed columns: the name takes the room the others leave.
    if (auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Must follow the call for all columns, which would overwrite it.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        const QStringList clean = cleanExtensions(extensions);
        // A name typed without a suffix gets the first usable extension: "patch" becomes
        // "patch.bdx" for ["bdx", "syx"].
        if (!clean.isEmpty())
            dialog->setDefaultSuffix(clean.first());
        // Only the name: a suggestion must not steer the dialog into another folder.
        dialog->selectFile(QFileInfo(map.value(QStringLiteral("suggestedName")).toString()).fileName());
    }
    // Answered once: a chosen path, or null when the dialog is cancelled or closed.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, reply](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            reply.success(files.first());
        else
            reply.success(QCborValue(QCborValue::Null));
    });
    // Returns at once; the answer comes later through the lambda's own copy of reply.
    dialog->open();
}
