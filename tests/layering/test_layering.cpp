// The layers of the source tree, checked on its #include lines as the compiler reads them: no two modules (a
// header and the source files that implement it as one) include each other, however long the way round, and
// no include runs up the layers.
#include "tests/layering/source_layers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small tree with the real layout: one file or two per layer, keeping every rule.
const QList<std::pair<QString, QString>> kFixture = {
    {"CMakeLists.txt", "add_subdirectory(lib)\n"},
    {"lib/CMakeLists.txt", "add_library(app_core STATIC x.cpp)\n"
                           "target_include_directories(app_core PUBLIC ${CMAKE_SOURCE_DIR})\n"},
    {"engine/engine_view.h", "#pragma once\n#include <QWidget>\n"},
    {"host/main_window.h", "#pragma once\n#include \"engine/engine_view.h\"\n"},
    {"host/main_window.cpp", "#include \"host/main_window.h\"\n"},
    {"lib/core/bytes.h", "#pragma once\n#include <vector>\n"},
    {"lib/core/data/image_walk.h", "#pragma once\n#include \"lib/core/bytes.h\"\n"},
    {"lib/core/usb/midi_service.h", "#pragma once\n#include \"lib/core/bytes.h\"\n"},
    {"lib/core/midi/midi_names.h", "#pragma once\n"},
    {"lib/core/http/update_checker.h", "#pragma once\n"},
    {"lib/core/platform/file_chooser.h", "#pragma once\n"},
    {"lib/core/devices/foot/foot_code_record.h", "#pragma once\n#include \"lib/core/data/image_walk.h\"\n"},
    {"lib/core/devices/tavex25/tavex25_data.h", "#pragma once\n#include \"lib/core/data/image_walk.h\"\n"},
    {"lib/core/devices/tavex25ii/tavex25ii_data.h", "#pragma once\n#include \"lib/core/data/image_walk.h\"\n"},
    {"lib/desktop/color_chooser.h", "#pragma once\n"},
    {"lib/desktop/platform_services.h", "#pragma once\n#include \"lib/desktop/color_chooser.h\"\n"},
    {"lib/desktop/widgets/app_bar.h", "#pragma once\n"},
    {"lib/desktop/pages/kit/editor_page.h", "#pragma once\n#include \"lib/desktop/platform_services.h\"\n"},
    {"lib/desktop/pages/kit/kit_widgets.h", "#pragma once\n"},
    {"lib/desktop/pages/kit/kit_widgets.cpp",
     "#include \"lib/desktop/pages/kit/kit_widgets.h\"\n"
     "void f(QPushButton *b) { b->setObjectName(QStringLiteral(\"button\")); }\n"},
    {"lib/desktop/pages/kit/kit_style.cpp", "QString s = R\"(\nQPushButton#button { color: red; }\n)\";\n"},
    {"lib/desktop/pages/families/foot_controllers/foot_bank_editor.h",
     "#pragma once\n#include \"lib/core/devices/foot/foot_code_record.h\"\n"},
    {"lib/desktop/pages/tavex25/tavex25_desktop_page.h",
     "#pragma once\n#include \"lib/core/devices/tavex25/tavex25_data.h\"\n"},
    {"lib/desktop/pages/tavex25/tavex25_desktop_page.cpp",
     "#include \"lib/desktop/pages/tavex25/tavex25_desktop_page.h\"\n"
     "void g(QPushButton *b) { b->setObjectName(QStringLiteral(\"mcpToggle\")); }\n"},
    {"lib/desktop/pages/tavex25ii/tavex25ii_desktop_page.h",
     "#pragma once\n#include \"lib/core/devices/tavex25ii/tavex25ii_data.h\"\n"},
    {"lib/desktop/pages/tavex37/tavex37_desktop_page.h",
     "#pragma once\n#include \"lib/desktop/pages/kit/editor_page.h\"\n"
     "#include \"lib/desktop/pages/tavex37/tavex37_editors.h\"\n"},
    {"lib/desktop/pages/tavex37/tavex37_desktop_page.cpp",
     "#include \"lib/desktop/pages/tavex37/tavex37_desktop_page.h\"\n"
     "#include \"lib/desktop/pages/tavex37/tavex37_sequencer.h\"\n"},
    {"lib/desktop/pages/tavex37/tavex37_sequencer.h", "#pragma once\n"},
    {"lib/desktop/pages/tavex37/tavex37_sequencer.cpp", "#include \"lib/desktop/pages/tavex37/tavex37_sequencer.h\"\n"},
    {"lib/desktop/pages/tavex37/tavex37_editors.h",
     "#pragma once\nclass QWidget;\nenum class Kind : int { A };\n"
     "class Tavex37Editors : public QObject\n{\n    QWidget *knobsBody();\n};\n"},
    {"lib/desktop/pages/tavex37/tavex37_editors.cpp", "#include \"lib/desktop/pages/tavex37/tavex37_editors.h\"\n"},
    {"lib/desktop/pages/tavex37/tavex37_control_editors.cpp",
     "#include \"lib/desktop/pages/kit/kit_widgets.h\"\n"
     "#include \"lib/desktop/pages/tavex37/tavex37_editors.h\"\n"
     "\nQWidget *Tavex37Editors::knobsBody()\n{\n    return nullptr;\n}\n"},
    // Reaches the class it defines through no header of its own: the declaration comes with what it includes.
    {"lib/desktop/pages/tavex37/tavex37_pad_editors.cpp",
     "#include \"lib/desktop/pages/kit/kit_widgets.h\"\n"
     "\nQWidget *Tavex37Editors::padsBody()\n{\n    return nullptr;\n}\n"},
    {"tests/support/page_rig.h", "#pragma once\n#include \"lib/desktop/pages/kit/editor_page.h\"\n"},
    {"tests/kit/test_kit.cpp", "#include \"tests/support/page_rig.h\"\n#include \"test_kit.moc\"\n"},
};

// Joins the results of the four checks into one list. The planted rows look for their text in the
// joined list, so a row does not say which check must find its fault.
QStringList faultsOf(const SourceLayers &layers)
{
    return layers.unplacedIncludes() + layers.cycles() + layers.upwardIncludes() + layers.ownersStyledByTheKit();
}

} // namespace

// Qt Test runs each private slot as a test and feeds a slot from the one of the same name ending
// in _data. The first test judges the real tree. The second judges the checks themselves on a
// small tree with known faults, so a check that stopped finding anything would fail here rather
// than pass quietly on the real tree.
class TestLayering : public QObject
{
    Q_OBJECT

private slots:
    // The source tree itself keeps every rule.
    void treeKeepsTheLayers()
    {
        // The macro has to expand to a plain string literal, because QStringLiteral builds its
        // data at compile time. The build defines it as the root of the tree to read.
        const SourceLayers tree(QStringLiteral(VELORAN_SOURCE_DIR));
        const QStringList faults = faultsOf(tree);
        // The message joins the faults with newlines, so one failing run lists them together
        // instead of stopping at the first.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // One planted line in the small tree (each "file: line" appended to the file), and the fault the
    // check names; an empty fault: the tree keeps the rules.
    void plantedFaultIsCaught_data()
    {
        // The column names and types must match the QFETCH calls in plantedFaultIsCaught, which
        // looks them up by name at run time.
        QTest::addColumn<QStringList>("plants");
        QTest::addColumn<QString>("fault");
        const auto row = [](const char *name, QStringList plants, const char *fault) {
            QTest::newRow(name) << plants << QString::fromUtf8(fault);
        };
        // The baseline row: with nothing planted there must be no fault. It shows that a fault
        // named in the rows below comes from the planted line and not from the small tree.
        row("fixture as written", {}, "");
        // The bare name resolves against the includer's own folder. The page's source file already
        // includes tavex37_sequencer.h, so the planted line gives the way back. Both edges sit in
        // source files and neither in a header, which a compiler would accept without complaint.
        row("same-folder include closing a cycle",
            {"lib/desktop/pages/tavex37/tavex37_sequencer.cpp: #include \"tavex37_desktop_page.h\""},
            "cycle between lib/desktop/pages/tavex37/tavex37_desktop_page, "
            "lib/desktop/pages/tavex37/tavex37_sequencer");
        // The planted file has no header of its own name. It defines Tavex37Editors::knobsBody, so
        // its includes count for the module tavex37_editors, which the page header already
        // includes. The expected fault names that module, not the file.
        row("cycle through a class's second source file",
            {"lib/desktop/pages/tavex37/tavex37_control_editors.cpp: "
             "#include \"lib/desktop/pages/tavex37/tavex37_desktop_page.h\""},
            "cycle between lib/desktop/pages/tavex37/tavex37_desktop_page, "
            "lib/desktop/pages/tavex37/tavex37_editors");
        // Before the plant, this file includes nothing that leads to tavex37_editors.h. The page
        // header brings the class declaration in, so the owner of padsBody has to be found through
        // indirect includes. The same two modules are then expected as in the row above.
        row("cycle through a source file that reaches its class by the page header",
            {"lib/desktop/pages/tavex37/tavex37_pad_editors.cpp: "
             "#include \"lib/desktop/pages/tavex37/tavex37_desktop_page.h\""},
            "cycle between lib/desktop/pages/tavex37/tavex37_desktop_page, "
            "lib/desktop/pages/tavex37/tavex37_editors");
        // The path is taken from the folder of editor_page.h, so ../tavex37 is
        // lib/desktop/pages/tavex37. The expected text starts with the resolved target in
        // brackets, which proves that the dots were worked out and not just matched as text.
        row("../ include", {"lib/desktop/pages/kit/editor_page.h: #include \"../tavex37/tavex37_sequencer.h\""},
            "(lib/desktop/pages/tavex37/tavex37_sequencer.h): the kit includes a model");
        // Angle brackets leave out the includer's folder, so this file is found through the root
        // that the small tree's CMake file gives as an include path.
        row("angle-bracket include", {"lib/core/usb/midi_service.h: #include <lib/desktop/platform_services.h>"},
            "the core includes the desktop");
        // Takes two plants. In lib/CMakeLists.txt the current source folder is lib, so the first
        // adds lib/desktop to the include paths. Only then does the bare name in lib/core/bytes.h
        // reach lib/desktop/platform_services.h, as no file of that name lies in lib/core.
        row("include through a CMake include path",
            {"lib/CMakeLists.txt: target_include_directories(app_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/desktop)",
             "lib/core/bytes.h: #include \"platform_services.h\""},
            "(lib/desktop/platform_services.h): the core includes the desktop");
        row("engine includes the app", {"engine/engine_view.h: #include \"lib/core/bytes.h\""},
            "the engine sits under everything");
        // main_window.h already includes engine_view.h, so this line closes a cycle as well. The
        // row passes as long as the layering fault is among the lines reported.
        row("engine includes the host", {"engine/engine_view.h: #include \"host/main_window.h\""},
            "the engine sits under everything");
        row("host includes the app", {"host/main_window.cpp: #include \"lib/desktop/platform_services.h\""},
            "the host includes the app library");
        // Together with the row above this bars both directions: the host and the app library may
        // not include each other.
        row("app includes the host", {"lib/desktop/platform_services.h: #include \"host/main_window.h\""},
            "the app library includes the host");
        // A test may include the program, as page_rig.h does with the kit's editor page, but not
        // the other way round.
        row("app includes a test", {"lib/core/bytes.h: #include \"tests/support/page_rig.h\""},
            "the program includes a test");
        row("page includes another model's page",
            {"lib/desktop/pages/tavex25/tavex25_desktop_page.h: "
             "#include \"lib/desktop/pages/tavex37/tavex37_sequencer.h\""},
            "the model tavex25 includes the model tavex37");
        // One model's name is the start of the other's, so models have to be told apart by the
        // whole folder name. A prefix match would take tavex25ii for tavex25 and miss this fault.
        row("device includes another model's device",
            {"lib/core/devices/tavex25ii/tavex25ii_data.h: #include \"lib/core/devices/tavex25/tavex25_data.h\""},
            "the model tavex25ii includes the model tavex25");
        // A model covers its folder under devices and its folder under pages. The page may include
        // its own device data, as the small tree does, but not the data of another model. The
        // include stands in a source file here, so those are held to the rule like headers.
        row("page includes another model's device",
            {"lib/desktop/pages/tavex25/tavex25_desktop_page.cpp: "
             "#include \"lib/core/devices/tavex25ii/tavex25ii_data.h\""},
            "the model tavex25 includes the model tavex25ii");
        // The folder foot lies beside the model folders under devices, yet it counts as a family
        // that models can share, so it may not depend on one of them.
        row("core family includes a model",
            {"lib/core/devices/foot/foot_code_record.h: #include \"lib/core/devices/tavex25/tavex25_data.h\""},
            "a family includes a model");
        // The same rule for a family on the page side, reaching across into the core's devices.
        // Its include of foot_code_record.h, a family's file, is already in the small tree and is
        // no fault.
        row("page family includes a device",
            {"lib/desktop/pages/families/foot_controllers/foot_bank_editor.h: "
             "#include \"lib/core/devices/tavex25/tavex25_data.h\""},
            "a family includes a model");
        // One row for each shared folder of the core, so that a folder left out of the rule shows
        // up by name. The planted target is the foot family and not a model: shared code may
        // include neither.
        for (const char *folder : {"usb/midi_service", "midi/midi_names", "http/update_checker",
                                   "platform/file_chooser", "data/image_walk"}) {
            // For usb/midi_service the plant goes to lib/core/usb/midi_service.h. The part before
            // the first colon and blank must name a file the small tree already has.
            const QString plant = QStringLiteral("lib/core/%1.h: #include \"lib/core/devices/foot/foot_code_record.h\"")
                                      .arg(QLatin1String(folder));
            // addRow formats the name, which gives every pass of the loop its own row title in the
            // test output.
            QTest::addRow("core %s includes a device", folder)
                << QStringList{plant} << QStringLiteral("the core's shared code includes a device");
        }
        // The kit's editor_page.h includes platform_services.h, so an include back into the kit
        // would turn the layers round. The module is named without its file ending.
        row("service the pages use includes the kit",
            {"lib/desktop/platform_services.h: #include \"lib/desktop/pages/kit/kit_widgets.h\""},
            "lib/desktop/platform_services is a service the pages include");
        row("widgets include the kit",
            {"lib/desktop/widgets/app_bar.h: #include \"lib/desktop/pages/kit/kit_widgets.h\""},
            "the shell's widgets include the page kit");
        // Neither the includer's folder nor the root leads to this path, though the tree has such
        // a file under lib/desktop. The number 3 is the planted line: editor_page.h has two lines
        // in the small tree, and a line added there would shift it.
        row("include no path reaches", {"lib/desktop/pages/kit/editor_page.h: #include \"pages/kit/kit_widgets.h\""},
            "editor_page.h:3: #include pages/kit/kit_widgets.h: names a file of the tree that no include path reaches");
        // Shares just the last part of its path with a tree file. An angle-bracket include like
        // this is left to the system and must raise no fault.
        row("system header named like a tree file", {"lib/core/bytes.h: #include <other/kit_widgets.h>"}, "");
        // A generator expression around an unknown variable cannot be turned into a folder. It has
        // to be reported, since a path skipped in silence could leave includes unresolved and
        // their faults unseen.
        row("include path the check cannot read",
            {"lib/CMakeLists.txt: target_include_directories(app_core PRIVATE $<BUILD_INTERFACE:${EXTRA}>)"},
            "lib/CMakeLists.txt: cannot read the include path");
        // A kit style rule naming the tavex25 page's own widget, in each way a selector can name it.
        const char *styled = "styles #mcpToggle, which the model tavex25 alone names";
        // The tavex25 page's source file is the one place in the small tree that sets the object
        // name mcpToggle, which is what makes the name that model's own.
        row("kit styles a model's widget by name",
            {"lib/desktop/pages/kit/kit_style.cpp: const char *more = \"QPushButton#mcpToggle { color: red; }\";"},
            styled);
        // No widget type stands before the name, and a state follows it. The name has to end at
        // the colon, or it would not equal mcpToggle.
        row("kit styles a model's widget by a bare name",
            {"lib/desktop/pages/kit/kit_style.cpp: const char *more = \"#mcpToggle:hover { color: red; }\";"}, styled);
        row("kit styles a model's widget by its objectName",
            {"lib/desktop/pages/kit/kit_style.cpp: const char *more = \"[objectName=mcpToggle] { color: red; }\";"},
            styled);
        // The raw string holds quotes of its own, so the literal ends at the bracket and quote
        // that close it and not at the first inner quote. The selector also comes after a parent
        // and a child sign.
        row("kit styles a model's widget by its quoted objectName",
            {"lib/desktop/pages/kit/kit_style.cpp: const char *more = "
             "R\"(QFrame > QPushButton[objectName=\"mcpToggle\"] { color: red; })\";"},
            styled);
        // The rule stands in the second of two adjacent literals, which C++ joins into one string,
        // and the plant spans two lines. The expected text includes the file, to show that kit
        // files other than kit_style.cpp are read too.
        row("kit styles a model's widget from another kit file",
            {"lib/desktop/pages/kit/kit_widgets.cpp: void h(QWidget *w) { w->setStyleSheet(\"QLabel { }\"\n"
             "    \" QPushButton#mcpToggle { color: red; }\"); }"},
            "lib/desktop/pages/kit/kit_widgets.cpp styles #mcpToggle, which the model tavex25 alone names");
        // Not rules: a colour value, a comment and a name the kit gives its own widget.
        row("kit style values and comments name no widget",
            {"lib/desktop/pages/kit/kit_widgets.cpp: const char *look = \"QLabel { color: #mcpToggle; }\"; "
             "// \"QPushButton#mcpToggle {\"",
             "lib/desktop/pages/kit/kit_style.cpp: const char *own = \"/* #mcpToggle */ QPushButton#button { }\";"},
            "");
    }

    // Writes the small tree into a new folder, appends the row's plants and runs the checks on the
    // result. Each row starts from an unchanged tree, so the rows do not depend on their order.
    void plantedFaultIsCaught()
    {
        QFETCH(QStringList, plants);
        QFETCH(QString, fault);
        // The folder is deleted when this object goes out of scope, also when a failed QVERIFY
        // returns early. It must therefore outlive the reading of the tree.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const auto &[path, text] : kFixture) {
            // Creates the missing parent folders and succeeds when they exist already. For the top
            // CMakeLists.txt the path is just a dot.
            QVERIFY(QDir(dir.path()).mkpath(QFileInfo(path).path()));
            // Declared inside the loop so that its destructor flushes and closes the file before
            // anything reads it back.
            QFile file(dir.filePath(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        }
        for (const QString &plant : plants) {
            // Splits at the first colon followed by a blank, because the planted text may hold
            // more of them, as in "color: red". In "lib/core/bytes.h: #include ..." the colon is
            // at 16, so the path is the first 16 characters and the text starts at 18.
            const int colon = plant.indexOf(QStringLiteral(": "));
            QFile file(dir.filePath(plant.left(colon)));
            // Append mode would create a missing file, and a mistyped path would then plant its
            // line where the row does not mean it.
            QVERIFY2(file.exists(), qPrintable(plant));
            QVERIFY(file.open(QIODevice::Append));
            // The small tree's files end in a newline, so the plant starts a line of its own. The
            // newline added here keeps that true for a further plant in the same file.
            file.write(plant.mid(colon + 2).toUtf8() + '\n');
        }
        const QStringList faults = faultsOf(SourceLayers(dir.path()));
        // An empty fault asks for no fault at all, which is stricter than the other branch.
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        } else {
            // Searches the joined text, so a row may give just a part of the message and further
            // faults do not fail it.
            QVERIFY2(faults.join(QLatin1Char('\n')).contains(fault), qPrintable(faults.join(QLatin1Char('\n'))));
        }
    }
};

// Runs without an application object, as the tests only read and write files.
QTEST_APPLESS_MAIN(TestLayering)
#include "test_layering.moc"
