#include "lib/generated/messages_zh.h"

namespace messages_zh {

MessageLookup::MessageLookup()
{
    _notInlinedMessages();
}

void MessageLookup::_notInlinedMessages()
{
    // Keys in ascending code-point order.
    add(QStringLiteral("firmware_update_back"), QStringLiteral("返回"));
    add(QStringLiteral("firmware_update_force_message"), QStringLiteral("检测到新固件 v"), QStringLiteral("，请使用RuvokOTA更新设备固件。"));
    add(QStringLiteral("firmware_update_message"), QStringLiteral("检测到新固件 v"), QStringLiteral("，请使用RuvokOTA更新设备固件。"));
    add(QStringLiteral("lumo_pad_min_desktop_cancel"), QStringLiteral("取消"));
    add(QStringLiteral("lumo_pad_min_desktop_clear"), QStringLiteral("清除"));
    add(QStringLiteral("lumo_pad_min_desktop_confirm"), QStringLiteral("确定"));
    add(QStringLiteral("lumo_pad_min_desktop_export"), QStringLiteral("导出"));
    add(QStringLiteral("lumo_pad_min_desktop_import"), QStringLiteral("导入"));
    add(QStringLiteral("lumo_pad_min_desktop_save"), QStringLiteral("保存"));
    add(QStringLiteral("no_available_devices"), QStringLiteral("未发现可用设备"));
    add(QStringLiteral("scanning"), QStringLiteral("搜索中…"));
    add(QStringLiteral("search_available_devices"), QStringLiteral("搜索可用设备"));
    add(QStringLiteral("tavex25_desktop_clear"), QStringLiteral("清除"));
    add(QStringLiteral("tavex25_desktop_export_config"), QStringLiteral("导出配置"));
    add(QStringLiteral("tavex25_desktop_factory_reset"), QStringLiteral("恢复出厂预设"));
    add(QStringLiteral("tavex25_desktop_import_config"), QStringLiteral("导入配置"));
    add(QStringLiteral("tavex25_desktop_save"), QStringLiteral("保存"));
    add(QStringLiteral("tavex25ii_desktop_clear"), QStringLiteral("清除"));
    add(QStringLiteral("tavex25ii_desktop_export"), QStringLiteral("导出"));
    add(QStringLiteral("tavex25ii_desktop_import"), QStringLiteral("导入"));
    add(QStringLiteral("tavex25ii_desktop_reset"), QStringLiteral("重置"));
    add(QStringLiteral("tavex25ii_desktop_save"), QStringLiteral("保存"));
    add(QStringLiteral("tavex25mini_desktop_clear"), QStringLiteral("清除"));
    add(QStringLiteral("tavex25mini_desktop_factory_reset"), QStringLiteral("恢复出厂设置"));
    add(QStringLiteral("tavex25mini_desktop_save_config"), QStringLiteral("保存配置"));
    add(QStringLiteral("tavex37_desktop_clear"), QStringLiteral("清除"));
    add(QStringLiteral("tavex37_desktop_export"), QStringLiteral("导出"));
    add(QStringLiteral("tavex37_desktop_import"), QStringLiteral("导入"));
    add(QStringLiteral("tavex37_desktop_save"), QStringLiteral("保存"));
    add(QStringLiteral("update_force_message"), QStringLiteral("检测到新版本 "), QStringLiteral("，请前往应用商店更新并重启 app 后继续使用。"));
    add(QStringLiteral("update_message"), QStringLiteral("检测到新版本 "), QStringLiteral("，请前往应用商店更新。"));
    add(QStringLiteral("update_ok"), QStringLiteral("我知道了"));
    add(QStringLiteral("update_title"), QStringLiteral("发现新版本"));
    add(QStringLiteral("zemra_mixer_desktop_clear"), QStringLiteral("清除"));
    add(QStringLiteral("zemra_mixer_desktop_export_config"), QStringLiteral("导出配置"));
    add(QStringLiteral("zemra_mixer_desktop_factory_reset"), QStringLiteral("恢复出厂预设"));
    add(QStringLiteral("zemra_mixer_desktop_import_config"), QStringLiteral("导入配置"));
    add(QStringLiteral("zemra_mixer_desktop_save"), QStringLiteral("保存"));
    add(QStringLiteral("zemra_pad_desktop_cancel"), QStringLiteral("取消"));
    add(QStringLiteral("zemra_pad_desktop_clear"), QStringLiteral("清除"));
    add(QStringLiteral("zemra_pad_desktop_confirm"), QStringLiteral("确定"));
    add(QStringLiteral("zemra_pad_desktop_export"), QStringLiteral("导出"));
    add(QStringLiteral("zemra_pad_desktop_import"), QStringLiteral("导入"));
    add(QStringLiteral("zemra_pad_desktop_reset"), QStringLiteral("重置"));
    add(QStringLiteral("zemra_pad_desktop_save"), QStringLiteral("保存"));
    add(QStringLiteral("zemra_pad_min_desktop_cancel"), QStringLiteral("取消"));
    add(QStringLiteral("zemra_pad_min_desktop_clear"), QStringLiteral("清除"));
    add(QStringLiteral("zemra_pad_min_desktop_confirm"), QStringLiteral("确定"));
    add(QStringLiteral("zemra_pad_min_desktop_export"), QStringLiteral("导出"));
    add(QStringLiteral("zemra_pad_min_desktop_import"), QStringLiteral("导入"));
    add(QStringLiteral("zemra_pad_min_desktop_reset"), QStringLiteral("重置"));
    add(QStringLiteral("zemra_pad_min_desktop_save"), QStringLiteral("保存"));
}

const MessageLookup &messages()
{
    static const MessageLookup instance;
    return instance;
}

} // namespace messages_zh
