/*
 * Exercises the host's plug-ins from the application's side: a test builds an EngineView, attaches
 * a plug-in to its messenger and sends requests over the named channel, either raw or through a
 * client such as WindowManager or MidiService. Answers come back as a MethodResult, which the test
 * compares with the real state of Qt's windows, dialogs and screens. Plug-ins are declared after
 * the view whose messenger they use, so they are destroyed before it. Two table tests call the
 * filter and port-name functions directly, with no channel between. The test that announces the
 * quit has to stay last.
 */
#include "engine/engine_view.h"
#include "engine/method_channel.h"
#include "engine/platform_channels.h"
#include "host/plugins/file_chooser/file_chooser_plugin.h"
#include "host/plugins/midi/midi_plugin.h"
#include "host/plugins/midi/midi_port_names.h"
#include "lib/core/usb/midi_service.h"
#include "host/plugins/screen/screen_plugin.h"
#include "host/plugins/version/version_plugin.h"
#include "host/plugins/window/window_plugin.h"
#include "lib/core/platform/window_manager.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QCborArray>
#include <QCborMap>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sends one raw request and waits for its answer. Errors come back inside the result instead of
// being thrown, so a test can look at the error code. Not for calls that the test itself must help
// to finish, such as an open dialog.
engine::MethodResult call(engine::Messenger *messenger, const char *channel, const QString &method,
                          const QCborValue &args = {})
{
    return runTask(engine::MethodChannel(messenger, QString::fromLatin1(channel)).invoke(method, args));
}

// Finds the file dialog among the application's top-level widgets, or gives null. Hidden dialogs
// are passed over, so one that was already answered but not yet deleted is not taken for the next.
QFileDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a partner ending
// in _data runs once for each row of that table.
class TestHostPlugins : public QObject
{
    Q_OBJECT

private slots:
    void versionIsTheProjectVersion()
    {
        engine::EngineView view;
        VersionPlugin plugin(view.messenger());
        const auto result = call(view.messenger(), engine::channels::kVersion, QStringLiteral("version"));
        QVERIFY(result.isSuccess());
        // Three groups of digits and nothing else: 1.2.3 matches, while 1.2 and v1.2.3 do not.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(result.value().toString()).hasMatch());
        // VELORAN_VERSION must expand to a string literal, as QStringLiteral takes nothing else.
        QCOMPARE(result.value().toString(), QStringLiteral(VELORAN_VERSION));
    }

    void screensAreDescribed()
    {
        engine::EngineView view;
        ScreenPlugin plugin(view.messenger());
        const auto result = call(view.messenger(), engine::channels::kScreen, QStringLiteral("screens"));
        QVERIFY(result.isSuccess());
        const QCborArray screens = result.value().toArray();
        QCOMPARE(screens.size(), qsizetype(QGuiApplication::screens().size()));
        const QCborMap first = screens.at(0).toMap();
        // The first entry is compared with the primary screen, so the plug-in has to list that one
        // first. The width is in Qt's device-independent pixels; the scale is sent beside it.
        QCOMPARE(first.value(QStringLiteral("width")).toInteger(), QGuiApplication::primaryScreen()->geometry().width());
        QVERIFY(first.value(QStringLiteral("scale")).toDouble() > 0);
    }

    // The application's client drives a real window through the plug-in.
    void windowManagerShapesTheWindow()
    {
        QWidget window;
        // The view is a child of the window yet lives on the stack, so it must be declared after
        // it. Destroyed first, it leaves its parent; the other way round the window would delete a
        // stack object.
        engine::EngineView view(&window);
        // The plug-in takes a function that finds the window, not the window itself, so it can
        // also be told that there is none.
        WindowPlugin plugin(view.messenger(), [&window] { return &window; });
        WindowManager manager(view.messenger());

        QVERIFY(runTask(manager.ensureInitialized()));
        QVERIFY(runTask(manager.setSizeCentered(QSize(680, 440))));
        QCOMPARE(window.size(), QSize(680, 440));
        const QPoint centre = window.screen()->availableGeometry().center();
        // Centres are whole pixels, so rounding may cost one: a width of 680 starting at 0 ends at
        // 679 and has its centre at 339.
        QVERIFY((window.frameGeometry().center() - centre).manhattanLength() <= 1);

        QVERIFY(runTask(manager.setResizable(false)));
        QVERIFY(runTask(manager.setMaximizable(false)));
        QVERIFY(runTask(manager.setTitle(QStringLiteral("v1.0.0"))));
        QVERIFY(runTask(manager.show()));
        QVERIFY(runTask(manager.focus()));
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("v1.0.0"));
        // Not resizable means that both limits equal the current size.
        QCOMPARE(window.minimumSize(), QSize(680, 440));
        QCOMPARE(window.maximumSize(), QSize(680, 440));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

        // A fixed window takes a new fixed size; flags change without hiding it.
        QVERIFY(runTask(manager.setSize(QSize(700, 500))));
        // The limits have to move along with the size; left at 680 × 440 they would hold the
        // window there.
        QCOMPARE(window.maximumSize(), QSize(700, 500));
        QVERIFY(runTask(manager.setMaximizable(true)));
        // QWidget::setWindowFlags hides a visible window, so a change of flags has to be followed
        // by showing it again.
        QVERIFY(window.isVisible());
        QVERIFY(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(runTask(manager.setResizable(true)));
        // QWIDGETSIZE_MAX is Qt's value for no upper limit, so the fixed size is fully undone.
        QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }

    // A page larger than the screen gets a window that the screen holds, placed inside its available area, so
    // that the window's top (and the page's bar with the back arrow) can be reached; resizable or not.
    void windowManagerKeepsALargePageOnTheScreen()
    {
        for (const bool resizable : {true, false}) {
            QWidget window;
            engine::EngineView view(&window);
            WindowPlugin plugin(view.messenger(), [&window] { return &window; });
            WindowManager manager(view.messenger());
            window.show();
            // The frame's margins are known only once the window system has shown the window, and
            // the check below includes the frame.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(runTask(manager.setResizable(resizable)));
            const QRect area = window.screen()->availableGeometry();
            // Larger than the screen in both directions: an available area of 1920 × 1040 gives a
            // request for 2220 × 1240.
            QVERIFY(runTask(manager.setSizeCentered(area.size() + QSize(300, 200))));
            QVERIFY(window.width() <= area.width() && window.height() <= area.height());
            // Stricter than the line above, since width() and height() leave out the title bar and
            // borders. On failure the frame's place and size are printed.
            QVERIFY2(area.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                          .arg(window.frameGeometry().x())
                                                                          .arg(window.frameGeometry().y())
                                                                          .arg(window.frameGeometry().width())
                                                                          .arg(window.frameGeometry().height())));
        }
    }

    // Without a window there is nothing to manage: the start-up learns it from the initialisation.
    void windowManagerWithoutWindow()
    {
        engine::EngineView view;
        WindowPlugin plugin(view.messenger(), [] { return nullptr; });
        WindowManager manager(view.messenger());
        QVERIFY(!runTask(manager.ensureInitialized()));
    }

    // Each row is a request that must be refused. They are sent raw because the typed client
    // cannot express some of them, such as a title that is a number. A default QCborValue is
    // undefined, which stands for no arguments.
    void windowManagerRejectsBadArguments_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QCborValue>("args");
        QTest::newRow("size without height") << QStringLiteral("setSize") << QCborValue(QCborMap{{QStringLiteral("width"), 10}});
        QTest::newRow("negative size") << QStringLiteral("setSize")
                                       << QCborValue(QCborMap{{QStringLiteral("width"), -1}, {QStringLiteral("height"), 5}});
        QTest::newRow("title not text") << QStringLiteral("setTitle") << QCborValue(QCborMap{{QStringLiteral("title"), 3}});
        QTest::newRow("resizable without value") << QStringLiteral("setResizable") << QCborValue();
        QTest::newRow("unknown method") << QStringLiteral("minimize") << QCborValue();
    }

    void windowManagerRejectsBadArguments()
    {
        QFETCH(QString, method);
        QFETCH(QCborValue, args);
        QWidget window;
        window.resize(300, 200);
        engine::EngineView view(&window);
        WindowPlugin plugin(view.messenger(), [&window] { return &window; });
        const auto result = call(view.messenger(), engine::channels::kWindow, method, args);
        QVERIFY(!result.isSuccess());
        // A refused request leaves no trace: the size is still the one set before the call.
        QCOMPARE(window.size(), QSize(300, 200));
    }

    // An extension is accepted with or without its dot. Entries holding a wildcard or a space, or
    // nothing after the dot, are dropped, and when none remain only the filter for all files is
    // left. That filter comes last in every row.
    void fileChooserFilters_data()
    {
        const QString all = QStringLiteral("All Files (*)");
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("none") << QStringList{} << QStringList{all};
        QTest::newRow("plain and dotted") << QStringList{QStringLiteral("bdx"), QStringLiteral(".syx")}
                                          << QStringList{QStringLiteral("Files (*.bdx *.syx)"), all};
        QTest::newRow("patterns dropped") << QStringList{QStringLiteral("*"), QStringLiteral("a b"), QStringLiteral("mid")}
                                          << QStringList{QStringLiteral("Files (*.mid)"), all};
        QTest::newRow("only patterns") << QStringList{QStringLiteral("*"), QStringLiteral(".")} << QStringList{all};
    }

    void fileChooserFilters()
    {
        QFETCH(QStringList, extensions);
        QFETCH(QStringList, filters);
        QCOMPARE(FileChooserPlugin::nameFilters(extensions), filters);
    }

    // The dialog is answered the way a user would: the chosen path comes back, a cancel gives null.
    void fileChooserAnswersWithThePath()
    {
        QTemporaryDir dir;
        // The file has to exist on disk, because a dialog in ExistingFile mode does not accept a
        // name without a file.
        QFile file(dir.filePath(QStringLiteral("preset.bdx")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QWidget window;
        engine::EngineView view(&window);
        FileChooserPlugin plugin(view.messenger(), [&window] { return &window; });
        const engine::MethodChannel channel(view.messenger(), QString::fromLatin1(engine::channels::kFileChooser));

        std::optional<engine::MethodResult> opened;
        // Called with a callback and not through call(): the answer comes only after the dialog
        // closes, and waiting for it here would leave nobody to close the dialog.
        channel.invoke(QStringLiteral("openFile"),
                       QCborMap{{QStringLiteral("title"), QStringLiteral("Import")},
                                {QStringLiteral("extensions"), QCborArray{QStringLiteral("bdx")}}},
                       [&opened](const engine::MethodResult &result) { opened = result; });
        QTRY_VERIFY(openDialog());
        QFileDialog *dialog = openDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Import"));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        // The kind's own filter is the one in force; every file stays one pick away.
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{QStringLiteral("Files (*.bdx)"), QStringLiteral("All Files (*)")}));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Files (*.bdx)"));
        // Larger than Qt's cramped 624 × 440, yet within the screen.
        const QSize room = window.screen()->availableSize();
        QVERIFY(dialog->width() > 624 && dialog->height() > 440);
        QVERIFY(dialog->width() <= room.width() && dialog->height() <= room.height());
        dialog->setDirectory(dir.path());
        // This is the object name of the line edit in Qt's own widget dialog; a native dialog has
        // no such child.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("preset.bdx"));
        // The bare name is resolved against the directory set above, which gives the full path of
        // the temporary file.
        QTRY_COMPARE(dialog->selectedFiles(), QStringList{file.fileName()});
        // QFileDialog::accept is protected, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_VERIFY(opened);
        QCOMPARE(opened->value().toString(), file.fileName());

        std::optional<engine::MethodResult> saved;
        channel.invoke(QStringLiteral("saveFile"),
                       QCborMap{{QStringLiteral("title"), QStringLiteral("Export")},
                                {QStringLiteral("suggestedName"), QStringLiteral("../elsewhere/preset.bdx")},
                                {QStringLiteral("extensions"), QCborArray{QStringLiteral("bdx")}}},
                       [&saved](const engine::MethodResult &result) { saved = result; });
        QTRY_VERIFY(openDialog());
        // Fetched anew, since the earlier pointer belongs to the dialog that was already accepted.
        dialog = openDialog();
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("bdx"));
        dialog->reject();
        QTRY_VERIFY(saved);
        // A cancel counts as success with a null value, so a caller can tell it from a failure.
        QVERIFY(saved->isSuccess());
        QVERIFY(saved->value().isNull());
    }

    // Whatever runs on this machine, the service answers: a list, and clear errors for what is not there.
    void midiServiceAnswersCalls()
    {
        engine::EngineView view;
        MidiPlugin plugin(view.messenger());
        MidiService service(view.messenger());
        settle();
        // The list may be empty on a machine without MIDI devices; only the presence of an answer
        // is checked.
        QVERIFY(runTask(service.listDevices()).has_value());
        QVERIFY_THROWS_EXCEPTION(engine::ChannelException, runTask(service.connectDevice(QStringLiteral("jack:nobody"))));
        // F0 F7 is a complete, empty SysEx message, so the refusal is about the id, which was
        // never connected, and not about the data.
        const auto sent = call(view.messenger(), engine::channels::kMidi, QStringLiteral("send"),
                               QCborMap{{QStringLiteral("id"), QStringLiteral("alsa:999")},
                                        {QStringLiteral("data"), QByteArray("\xF0\xF7", 2)}});
        QVERIFY(!sent.isSuccess());
        QCOMPARE(sent.error().code, QStringLiteral("not-connected"));
    }

    // Started by the host, the service opens its APIs only once a window is on screen: a list asked
    // before then is answered after it.
    void midiOpensAfterTheFirstFrame()
    {
        engine::EngineView view;
        MidiPlugin plugin(view.messenger(), nullptr, FirstFrame::When::AfterFirstFrame);
        std::optional<engine::MethodResult> listed;
        engine::MethodChannel(view.messenger(), QString::fromLatin1(engine::channels::kMidi))
            .invoke(QStringLiteral("listDevices"), {}, [&listed](const engine::MethodResult &result) { listed = result; });
        // The event loop runs for a while with no window shown, giving an early answer the chance
        // to appear.
        QTest::qWait(300);
        QVERIFY(!listed);
        // A plain widget without any tie to the view is enough to count as the first window.
        QWidget window;
        window.show();
        QTRY_VERIFY(listed);
        QVERIFY(listed->isSuccess());
    }

    void portNamesBecomeDevices_data()
    {
        QTest::addColumn<bool>("alsa");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("name"); // empty: not a device
        QTest::addColumn<QString>("key");
        // The name is the text before the first colon and the key is the ALSA client number: 24
        // from the closing 24:0. JACK ports have no number, so there the name is the key too.
        QTest::newRow("alsa usb") << true << QStringLiteral("TAVEX25 PRIVATE:TAVEX25 PRIVATE MIDI 1 24:0")
                                  << QStringLiteral("TAVEX25 PRIVATE") << QStringLiteral("24");
        QTest::newRow("alsa through") << true << QStringLiteral("Midi Through:Midi Through Port-0 14:0") << QString() << QString();
        QTest::newRow("alsa announce") << true << QStringLiteral("System:Announce 0:1") << QString() << QString();
        QTest::newRow("alsa own") << true << QStringLiteral("Veloran:in 130:0") << QString() << QString();
        QTest::newRow("alsa unnumbered") << true << QStringLiteral("odd name") << QString() << QString();
        QTest::newRow("jack client") << false << QStringLiteral("TAVEX25 PRIVATE:out") << QStringLiteral("TAVEX25 PRIVATE")
                                     << QStringLiteral("TAVEX25 PRIVATE");
        // JACK appends a number to a client name already in use, so the program has to know itself
        // under such a name as well. The last row shows that merely starting with the same word is
        // not enough.
        QTest::newRow("jack own renamed") << false << QStringLiteral("Veloran-03:out") << QString() << QString();
        QTest::newRow("jack hardware bridge") << false << QStringLiteral("system:midi_capture_1") << QString() << QString();
        QTest::newRow("jack not own") << false << QStringLiteral("Veloran Studio:out") << QStringLiteral("Veloran Studio")
                                      << QStringLiteral("Veloran Studio");
    }

    void portNamesBecomeDevices()
    {
        QFETCH(bool, alsa);
        QFETCH(QString, port);
        QFETCH(QString, name);
        QFETCH(QString, key);
        using namespace midi_port_names;
        const auto client = alsa ? parseAlsa(port.toStdString()) : parseJack(port.toStdString());
        // The order matters: the name and key can be read only if the port name was parsed at all.
        const bool device = client && !isOwnClient(client->name) && !isSystemClient(client->name, client->key, alsa);
        // An empty name in the table means that the port must not be offered as a device.
        QCOMPARE(device, !name.isEmpty());
        if (device) {
            QCOMPARE(client->name, name);
            QCOMPARE(client->key, key);
        }
    }

    // A call still waiting for the APIs when the application quits is answered, not left suspended.
    // (Last: it announces the quit.)
    void midiCallsWaitingAtQuitAreAnswered()
    {
        engine::EngineView view;
        MidiPlugin plugin(view.messenger(), nullptr, FirstFrame::When::AfterFirstFrame);
        std::optional<engine::MethodResult> listed;
        engine::MethodChannel(view.messenger(), QString::fromLatin1(engine::channels::kMidi))
            .invoke(QStringLiteral("listDevices"), {}, [&listed](const engine::MethodResult &result) { listed = result; });
        settle();
        // Windows shown by earlier tests do not release this plug-in; its call has to be still
        // waiting here, or the quit would have nothing to answer.
        QVERIFY(!listed);
        // aboutToQuit is a private signal that cannot be emitted from here, so it is invoked by
        // name. The direct connection runs its receivers before this line returns, and the
        // application itself keeps running.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        QTRY_VERIFY(listed);
        QVERIFY(!listed->isSuccess());
        QCOMPARE(listed->error().code, QStringLiteral("closing"));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestHostPlugins)
#include "test_host_plugins.moc"
