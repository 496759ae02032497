/*
 * Checks the message layer between application and platform side with both ends in one process:
 * values go through the codec, then over named channels that carry either one call with one reply
 * or a stream of events. The method tests set a handler on a channel and call invoke() on the same
 * object, with runTask waiting for the result. The event tests share a stub stream that keeps the
 * sink it is given, so the test can push events by hand and call settle() before checking what
 * arrived. The last tests cover the view's plugin registry, its page stack and the loader's error
 * report.
 */
#include "engine/app_loader.h"
#include "engine/codec.h"
#include "engine/engine_view.h"
#include "engine/event_channel.h"
#include "engine/messenger.h"
#include "engine/method_channel.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QCborArray>
#include <QCborMap>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace {

// A platform-side stream whose events the test pushes.
class PushStream : public engine::StreamHandler
{
public:
    // Returning an error refuses the listener and returning nullopt accepts it. A refused listen
    // is still counted, but leaves the sink as it was. toString() gives an empty string for a
    // value that is not text, so a listen() without arguments is accepted.
    std::optional<engine::ChannelError> onListen(const QCborValue &args, const engine::EventSink &listener) override
    {
        ++listens;
        if (args.toString() == QLatin1String("refuse"))
            return engine::ChannelError{QStringLiteral("refused"), QStringLiteral("not today")};
        sink = listener;
        return std::nullopt;
    }
    void onCancel(const QCborValue &) override
    {
        ++cancels;
        // Emptied here, so a test that wants to push after a cancel must copy the sink beforehand.
        sink.reset();
    }

    // Empty until a listen has been accepted, and overwritten by each later accepted one. Tests
    // let the event loop run before they dereference it.
    std::optional<engine::EventSink> sink;
    int listens = 0;
    int cancels = 0;
};

QCborValue nestedMap()
{
    QCborMap inner;
    inner.insert(QStringLiteral("id"), QStringLiteral("sim:1"));
    // The length is given because the middle byte is zero: without it QByteArray would stop there
    // and hold only F0.
    inner.insert(QStringLiteral("data"), QByteArray("\xF0\x00\xF7", 3));
    QCborMap outer;
    outer.insert(QStringLiteral("device"), inner);
    outer.insert(QStringLiteral("list"), QCborArray{1, QStringLiteral("two"), QCborArray{}, QCborMap{}});
    outer.insert(7, QStringLiteral("integer key"));
    return outer;
}

} // namespace

// Test columns and the arguments kept by QSignalSpy travel in QVariant, which needs the type known
// to Qt's meta-type system.
Q_DECLARE_METATYPE(QCborValue)

class TestEngine : public QObject
{
    Q_OBJECT

private slots:
    void codecRoundTrip_data()
    {
        QTest::addColumn<QCborValue>("value");
        QTest::newRow("null") << QCborValue(QCborValue::Null);
        // A default-constructed QCborValue is undefined, which CBOR keeps apart from null, so the
        // two rows must not collapse into one value.
        QTest::newRow("undefined") << QCborValue();
        QTest::newRow("true") << QCborValue(true);
        QTest::newRow("false") << QCborValue(false);
        QTest::newRow("zero") << QCborValue(0);
        QTest::newRow("negative") << QCborValue(-12);
        QTest::newRow("int64 max") << QCborValue(std::numeric_limits<qint64>::max());
        QTest::newRow("int64 min") << QCborValue(std::numeric_limits<qint64>::min());
        // 0xF0000100 is 4026532096, beyond the signed 32-bit limit of 2147483647: a path that
        // narrowed it to int would bring it back negative.
        QTest::newRow("above 32 bits") << QCborValue(qint64(0xF0000100));
        QTest::newRow("double") << QCborValue(-2.5e-7);
        QTest::newRow("empty text") << QCborValue(QString(""));
        QTest::newRow("non-ASCII text") << QCborValue(QStringLiteral("Grüße, 音色 ✓"));
        // Starts with a zero byte, so without the length of 4 the array would be empty. 80 and FF
        // also show that bytes are not treated as UTF-8 text.
        QTest::newRow("bytes") << QCborValue(QByteArray("\x00\x7F\x80\xFF", 4));
        QTest::newRow("empty bytes") << QCborValue(QByteArray());
        QTest::newRow("array") << QCborValue(QCborArray{QCborValue::Null, true, 3, 4.5, QStringLiteral("x")});
        QTest::newRow("nested map") << nestedMap();
    }
    void codecRoundTrip()
    {
        QFETCH(QCborValue, value);
        const auto decoded = engine::codec::decode(engine::codec::encode(value));
        QVERIFY(decoded);
        QCOMPARE(*decoded, value);

        // And across a channel, both ways: the echo handler sends back what it was given.
        TestEnv env;
        engine::MethodChannel channel(env.messenger(), QStringLiteral("test/echo"));
        // A failing QCOMPARE in here returns from the lambda only, before the reply is given; the
        // caller then gets an error result and the isSuccess() check below fails as well.
        channel.setHandler([](const QString &method, const QCborValue &args, const engine::MethodReply &reply) {
            QCOMPARE(method, QStringLiteral("echo"));
            reply.success(args);
        });
        const engine::MethodResult result = runTask(channel.invoke(QStringLiteral("echo"), value));
        QVERIFY(result.isSuccess());
        QCOMPARE(result.value(), value);
    }

    void malformedBytesDecodeToNone()
    {
        QCOMPARE(engine::codec::decode(QByteArray()), std::nullopt);
        // 9F opens an array of indefinite length and 01 is its first element; the closing FF never
        // comes, so decoding must give nothing rather than the partial array [1].
        QCOMPARE(engine::codec::decode(QByteArray("\x9F\x01", 2)), std::nullopt); // unfinished array
    }

    void methodCallAndErrorReply()
    {
        TestEnv env;
        engine::MethodChannel channel(env.messenger(), QStringLiteral("test/math"));
        channel.setHandler([](const QString &method, const QCborValue &args, const engine::MethodReply &reply) {
            if (method == QLatin1String("add"))
                reply.success(args.toArray().at(0).toInteger() + args.toArray().at(1).toInteger());
            else
                reply.error(QStringLiteral("unknown"), QStringLiteral("No method %1").arg(method));
            // Reached after both branches. If it replaced the first answer, the sum would be 0
            // instead of 42 and "divide" would succeed.
            reply.success(0); // a second answer is ignored
        });
        const auto sum = runTask(channel.invoke(QStringLiteral("add"), QCborArray{40, 2}));
        QVERIFY(sum.isSuccess());
        QCOMPARE(sum.value().toInteger(), 42);

        const auto failed = runTask(channel.invoke(QStringLiteral("divide"), {}));
        QVERIFY(!failed.isSuccess());
        QCOMPARE(failed.error().code, QStringLiteral("unknown"));
        QCOMPARE(failed.error().message, QStringLiteral("No method divide"));
        // The same failure can be read from the result, as above, or thrown: valueOrThrow() turns
        // it into a ChannelException.
        QVERIFY_THROWS_EXCEPTION(engine::ChannelException, failed.valueOrThrow());
    }

    void replyDroppedWithoutAnswerIsAnError()
    {
        TestEnv env;
        engine::MethodChannel channel(env.messenger(), QStringLiteral("test/mute"));
        // The handler returns without answering or keeping a copy of the reply, so nobody can
        // answer any more. The caller must hear that at once as an error, with the same code as a
        // channel without a handler.
        channel.setHandler([](const QString &, const QCborValue &, const engine::MethodReply &) {});
        const auto result = runTask(channel.invoke(QStringLiteral("anything")), std::chrono::seconds(5));
        QVERIFY(!result.isSuccess());
        QCOMPARE(result.error().code, QString::fromLatin1(engine::kMissingChannel));
    }

    // The window closes with a call still queued (the page's connect, say): its caller still hears, as an error.
    void callQueuedWhenTheMessengerGoesIsAnswered()
    {
        // Held by pointer so that it can be destroyed before the channel, which is still alive
        // when the messenger goes.
        auto messenger = std::make_unique<engine::Messenger>();
        engine::MethodChannel channel(messenger.get(), QStringLiteral("test/late"));
        channel.setHandler([](const QString &, const QCborValue &, const engine::MethodReply &reply) { reply.success(); });
        // Nothing runs the event loop between this call and the reset, so the handler has had no
        // turn to answer. Only failure is checked afterwards, not a particular error code.
        auto call = channel.invoke(QStringLiteral("connect"));
        messenger.reset();
        const auto result = runTask(std::move(call), std::chrono::seconds(5));
        QVERIFY(!result.isSuccess());
    }

    void missingChannel()
    {
        TestEnv env;
        engine::MethodChannel channel(env.messenger(), QStringLiteral("test/nobody"));
        const auto result = runTask(channel.invoke(QStringLiteral("ping")), std::chrono::seconds(5));
        QVERIFY(!result.isSuccess());
        QCOMPARE(result.error().code, QString::fromLatin1(engine::kMissingChannel));
        QVERIFY(result.error().message.contains(QLatin1String("test/nobody")));

        // Listening to an event channel nobody serves reports the same, and never delivers anything.
        auto subscription = engine::EventChannel(env.messenger(), QStringLiteral("test/no-events")).listen();
        // The spy is attached after listen() has returned, so the error has to arrive later
        // through the event loop; one emitted inside listen() would be missed and the wait would
        // time out.
        QSignalSpy errors(subscription.get(), &engine::EventSubscription::error);
        QVERIFY(errors.wait(5000));
        QCOMPARE(errors.first().first().value<engine::ChannelError>().code, QString::fromLatin1(engine::kMissingChannel));
        subscription.reset(); // cancelling it must not crash either
        settle();
    }

    void eventStreamAndCancellation()
    {
        TestEnv env;
        auto stream = std::make_shared<PushStream>();
        engine::EventChannel channel(env.messenger(), QStringLiteral("test/events"));
        channel.setStreamHandler(stream);

        auto subscription = channel.listen();
        QSignalSpy events(subscription.get(), &engine::EventSubscription::event);
        QSignalSpy errors(subscription.get(), &engine::EventSubscription::error);
        settle();
        QCOMPARE(stream->listens, 1);
        QVERIFY(stream->sink);
        stream->sink->success(1);
        stream->sink->success(QStringLiteral("two"));
        // An error event does not end the stream: the array pushed after it still arrives. That
        // makes three events and one error, each on its own signal.
        stream->sink->error(QStringLiteral("oops"), QStringLiteral("an error event"));
        stream->sink->success(QCborArray{3});
        settle();
        QCOMPARE(events.size(), 3);
        QCOMPARE(events.at(0).first().value<QCborValue>(), QCborValue(1));
        QCOMPARE(events.at(1).first().value<QCborValue>(), QCborValue(QStringLiteral("two")));
        QCOMPARE(events.at(2).first().value<QCborValue>(), QCborValue(QCborArray{3}));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().value<engine::ChannelError>().code, QStringLiteral("oops"));

        // After cancel the platform hears of it, and events already on their way are not delivered.
        const auto sink = *stream->sink;
        // The sink was copied first because onCancel() empties the stream's own. The push of 4
        // follows without a turn of the event loop in between, and the event count must stay at 3.
        subscription->cancel();
        sink.success(4);
        settle();
        QCOMPARE(stream->cancels, 1);
        QCOMPARE(events.size(), 3);
        QVERIFY(!subscription->isActive());
    }

    void endOfStreamAndRefusal()
    {
        TestEnv env;
        auto stream = std::make_shared<PushStream>();
        engine::EventChannel channel(env.messenger(), QStringLiteral("test/events"));
        channel.setStreamHandler(stream);

        auto subscription = channel.listen();
        QSignalSpy done(subscription.get(), &engine::EventSubscription::done);
        settle();
        stream->sink->endOfStream();
        settle();
        QCOMPARE(done.size(), 1);
        QVERIFY(!subscription->isActive());

        // The ended stream leaves the channel usable for a new listen. The argument reaches
        // onListen(), and the error it returns comes out on the subscription's error signal.
        auto refused = channel.listen(QStringLiteral("refuse"));
        QSignalSpy errors(refused.get(), &engine::EventSubscription::error);
        QVERIFY(errors.wait(5000));
        QCOMPARE(errors.first().first().value<engine::ChannelError>().code, QStringLiteral("refused"));
    }

    void replacedListenerCannotCancelItsSuccessor()
    {
        TestEnv env;
        auto stream = std::make_shared<PushStream>();
        engine::EventChannel channel(env.messenger(), QStringLiteral("test/events"));
        channel.setStreamHandler(stream);

        auto first = channel.listen();
        settle();
        // Takes over the same channel while the first subscription still exists, so the stream's
        // sink now leads to the second.
        auto second = channel.listen();
        QSignalSpy events(second.get(), &engine::EventSubscription::event);
        settle();
        first.reset();
        settle();
        // Had the first subscription's end been passed on as a cancel, the sink would be empty by
        // now; this check stops the test before the push below would dereference it.
        QCOMPARE(stream->cancels, 0);
        stream->sink->success(5);
        settle();
        QCOMPARE(events.size(), 1);
    }

    void registryAndPages()
    {
        engine::EngineView view;
        engine::PluginRegistrar *midi = view.registrarFor(QStringLiteral("midi"));
        // The first request for a name creates its registrar and later ones return the same
        // object, so asking twice does not list the plugin twice.
        QCOMPARE(view.registrarFor(QStringLiteral("midi")), midi);
        view.registrarFor(QStringLiteral("window"));
        QCOMPARE(view.pluginNames(), (QStringList{QStringLiteral("midi"), QStringLiteral("window")}));
        QVERIFY(view.hasPlugin(QStringLiteral("window")));
        QVERIFY(!view.hasPlugin(QStringLiteral("file")));
        QCOMPARE(midi->messenger(), view.messenger());
        QCOMPARE(midi->pluginName(), QStringLiteral("midi"));

        QSignalSpy pushed(&view, &engine::EngineView::pagePushed);
        QSignalSpy popped(&view, &engine::EngineView::pagePopped);
        auto *home = new QLabel(QStringLiteral("home"));
        // QPointer turns null when the label is deleted, which shows below that the view disposes
        // of a page it has popped.
        QPointer<QLabel> editor = new QLabel(QStringLiteral("editor"));
        view.pushPage(home);
        view.pushPage(editor);
        QCOMPARE(view.pageCount(), 2);
        QCOMPARE(view.currentPage(), editor.data());
        view.popPage();
        QCOMPARE(view.currentPage(), home);
        // Two pops but one pagePopped signal: a refused pop leaves the page in place and stays
        // silent.
        view.popPage(); // the last page stays
        QCOMPARE(view.pageCount(), 1);
        QCOMPARE(pushed.size(), 2);
        QCOMPARE(popped.size(), 1);
        // Retried, since the popped page may be deleted only on a later turn of the event loop.
        QTRY_VERIFY(editor.isNull());
    }

    void loaderReportsAMissingLibrary()
    {
        engine::EngineView view;
        QString error;
        // A failed load returns false and puts the path in the error text, so the message tells
        // which library was looked for.
        QVERIFY(!view.runApp(QStringLiteral("/nonexistent/libapp.so"), &error));
        QVERIFY(error.contains(QLatin1String("/nonexistent/libapp.so")));
        QVERIFY(engine::AppLoader::defaultLibraryPath().endsWith(QLatin1String("/lib/libapp.so")));
    }
};

// The pages are QLabels, and widgets need a QApplication; QTEST_MAIN creates one when built with
// Qt Widgets, which the guiless variant would not.
QTEST_MAIN(TestEngine)
#include "test_engine.moc"
