#include "lib/generated/messages_zh.h"

namespace messages_zh {

namespace {

MessageLookup::MessageFunction simpleMessage(QString text)
{
    return [text = std::move(text)](const QVariantList &) { return text; };
}

// firmware_update_force_message
QString m3(const QVariantList &args)
{
    const QString value = args.isEmpty() ? QString() : args.first().toString();
    return QStringLiteral("检测到新固件 v") + value + QStringLiteral("，请使用RuvokOTA更新设备固件。");
}

// firmware_update_message
QString m4(const QVariantList &args)
{
    const QString value = args.isEmpty() ? QString() : args.first().toString();
    return QStringLiteral("检测到新固件 v") + value + QStringLiteral("，请使用RuvokOTA更新设备固件。");
}

// update_force_message
QString m6(const QVariantList &args)
{
    const QString value = args.isEmpty() ? QString() : args.first().toString();
    return QStringLiteral("检测到新版本 ") + value + QStringLiteral("，请前往应用商店更新并重启 app 后继续使用。");
}

// update_message
QString m7(const QVariantList &args)
{
    const QString value = args.isEmpty() ? QString() : args.first().toString();
    return QStringLiteral("检测到新版本 ") + value + QStringLiteral("，请前往应用商店更新。");
}
} // namespace

MessageLookup::MessageLookup()
{
    _notInlinedMessages();
}

std::function<QString(const QVariantList &)> MessageLookup::lookup(const QString &key) const
{
    const auto found = messages.find(key);
    if (found == messages.end())
        return {};
    return found->second;
}

void MessageLookup::_notInlinedMessages()
{
    // Keys in ascending code-point order.
    auto add = [this](const QString &key, MessageFunction function) { messages.emplace(key, std::move(function)); };
    add(QStringLiteral("firmware_update_back"), simpleMessage(QStringLiteral("返回")));
    add(QStringLiteral("firmware_update_force_message"), &m3);
    add(QStringLiteral("firmware_update_message"), &m4);
    add(QStringLiteral("lumo_pad_min_desktop_cancel"), simpleMessage(QStringLiteral("取消")));
    add(QStringLiteral("lumo_pad_min_desktop_clear"), simpleMessage(QStringLiteral("清除")));
    add(QStringLiteral("lumo_pad_min_desktop_confirm"), simpleMessage(QStringLiteral("确定")));
    add(QStringLiteral("lumo_pad_min_desktop_export"), simpleMessage(QStringLiteral("导出")));
    add(QStringLiteral("lumo_pad_min_desktop_import"), simpleMessage(QStringLiteral("导入")));
    add(QStringLiteral("lumo_pad_min_desktop_save"), simpleMessage(QStringLiteral("保存")));
    add(QStringLiteral("no_available_devices"), simpleMessage(QStringLiteral("未发现可用设备")));
    add(QStringLiteral("scanning"), simpleMessage(QStringLiteral("搜索中…")));
    add(QStringLiteral("search_available_devices"), simpleMessage(QStringLiteral("搜索可用设备")));
    add(QStringLiteral("tavex25_desktop_clear"), simpleMessage(QStringLiteral("清除")));
    add(QStringLiteral("tavex25_desktop_export_config"), simpleMessage(QStringLiteral("导出配置")));
    add(QStringLiteral("tavex25_desktop_factory_reset"), simpleMessage(QStringLiteral("恢复出厂预设")));
    add(QStringLiteral("tavex25_desktop_import_config"), simpleMessage(QStringLiteral("导入配置")));
    add(QStringLiteral("tavex25_desktop_save"), simpleMessage(QStringLiteral("保存")));
    add(QStringLiteral("tavex25ii_desktop_clear"), simpleMessage(QStringLiteral("清除")));
    add(QStringLiteral("tavex25ii_desktop_export"), simpleMessage(QStringLiteral("导出")));
    add(QStringLiteral("tavex25ii_desktop_import"), simpleMessage(QStringLiteral("导入")));
    add(QStringLiteral("tavex25ii_desktop_reset"), simpleMessage(QStringLiteral("重置")));
    add(QStringLiteral("tavex25ii_desktop_save"), simpleMessage(QStringLiteral("保存")));
    add(QStringLiteral("tavex25mini_desktop_clear"), simpleMessage(QStringLiteral("清除")));
    add(QStringLiteral("tavex25mini_desktop_factory_reset"), simpleMessage(QStringLiteral("恢复出厂设置")));
    add(QStringLiteral("tavex25mini_desktop_save_config"), simpleMessage(QStringLiteral("保存配置")));
    add(QStringLiteral("tavex37_desktop_clear"), simpleMessage(QStringLiteral("清除")));
    add(QStringLiteral("tavex37_desktop_export"), simpleMessage(QStringLiteral("导出")));
    add(QStringLiteral("tavex37_desktop_import"), simpleMessage(QStringLiteral("导入")));
    add(QStringLiteral("tavex37_desktop_save"), simpleMessage(QStringLiteral("保存")));
    add(QStringLiteral("update_force_message"), &m6);
    add(QStringLiteral("update_message"), &m7);
    add(QStringLiteral("update_ok"), simpleMessage(QStringLiteral("我知道了")));
    add(QStringLiteral("update_title"), simpleMessage(QStringLiteral("发现新版本")));
    add(QStringLiteral("zemra_mixer_desktop_clear"), simpleMessage(QStringLiteral("清除")));
    add(QStringLiteral("zemra_mixer_desktop_export_config"), simpleMessage(QStringLiteral("导出配置")));
    add(QStringLiteral("zemra_mixer_desktop_factory_reset"), simpleMessage(QStringLiteral("恢复出厂预设")));
    add(QStringLiteral("zemra_mixer_desktop_import_config"), simpleMessage(QStringLiteral("导入配置")));
    add(QStringLiteral("zemra_mixer_desktop_save"), simpleMessage(QStringLiteral("保存")));
    add(QStringLiteral("zemra_pad_desktop_cancel"), simpleMessage(QStringLiteral("取消")));
    add(QStringLiteral("zemra_pad_desktop_clear"), simpleMessage(QStringLiteral("清除")));
    add(QStringLiteral("zemra_pad_desktop_confirm"), simpleMessage(QStringLiteral("确定")));
    add(QStringLiteral("zemra_pad_desktop_export"), simpleMessage(QStringLiteral("导出")));
    add(QStringLiteral("zemra_pad_desktop_import"), simpleMessage(QStringLiteral("导入")));
    add(QStringLiteral("zemra_pad_desktop_reset"), simpleMessage(QStringLiteral("重置")));
    add(QStringLiteral("zemra_pad_desktop_save"), simpleMessage(QStringLiteral("保存")));
    add(QStringLiteral("zemra_pad_min_desktop_cancel"), simpleMessage(QStringLiteral("取消")));
    add(QStringLiteral("zemra_pad_min_desktop_clear"), simpleMessage(QStringLiteral("清除")));
    add(QStringLiteral("zemra_pad_min_desktop_confirm"), simpleMessage(QStringLiteral("确定")));
    add(QStringLiteral("zemra_pad_min_desktop_export"), simpleMessage(QStringLiteral("导出")));
    add(QStringLiteral("zemra_pad_min_desktop_import"), simpleMessage(QStringLiteral("导入")));
    add(QStringLiteral("zemra_pad_min_desktop_reset"), simpleMessage(QStringLiteral("重置")));
    add(QStringLiteral("zemra_pad_min_desktop_save"), simpleMessage(QStringLiteral("保存")));
}

const MessageLookup &messages()
{
    static const MessageLookup instance;
    return instance;
}

} // namespace messages_zh
