/*
 * Registers a handler on the file chooser's channel that records what each call asked for and
 * replies with a path set by the test. With hold set, the reply is stored instead, so the test
 * decides when the call completes.
 */
#pragma once

#include "engine/method_channel.h"
#include "engine/platform_channels.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <optional>

// Answers the file chooser's calls from a script, as the host's chooser would.
struct ScriptedChooser {
    // Left unset, the reply is a successful null, not an error.
    std::optional<QString> savePath;
    std::optional<QString> openPath;
    // Each call as "method:suggestedName".
    QStringList calls;
    QStringList titles;
    // Each call's extension filter.
    QList<QVariantList> extensions;
    // Keeps one reply only: a second held call replaces the first.
    std::optional<engine::MethodReply> held;
    bool hold = false;

    explicit ScriptedChooser(engine::Messenger *messenger)
    {
        // The handler captures this, so the object must stay in place while calls can arrive.
        engine::MethodChannel(messenger, QString::fromLatin1(engine::channels::kFileChooser))
            .setHandler([this](const QString &method, const QCborValue &args, const engine::MethodReply &reply) {
                calls << method + QLatin1Char(':') + args.toMap().value(QStringLiteral("suggestedName")).toString();
                titles << args.toMap().value(QStringLiteral("title")).toString();
                extensions << args.toMap().value(QStringLiteral("extensions")).toArray().toVariantList();
                // Any method other than "saveFile" is answered with openPath.
                const auto &answer = method == QLatin1String("saveFile") ? savePath : openPath;
                if (hold) {
                    held = reply;
                    return;
                }
                reply.success(answer ? QCborValue(*answer) : QCborValue(QCborValue::Null));
            });
    }
};
