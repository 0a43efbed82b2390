/*
 * Sends the title as a one-entry JSON object and waits for the host's reply before the task ends.
 */
#include "core/platform/desktop_window.h"

#include "core/chat/chat_json_reader.h"
#include "core/platform/desktop_channels.h"
#include "core/platform/desktop_method_channel.h"
#include "core/platform/desktop_missing_handler_exception.h"
#include "core/platform/desktop_platform_exception.h"

QCoro::Task<void> DesktopWindow::setTitle(QString title)
{
    const QString trimmed = ChatJsonReader::trimmed(title);
    if (trimmed.isEmpty())
        co_return;
    const DesktopMethodChannel channel(DesktopChannels::window);
    // DesktopPlatformException is caught by its own type, so another DesktopChannelException still
    // reaches the awaiting caller.
    try {
        Json arguments = Json::object();
        arguments["title"] = trimmed.toStdString();
        co_await channel.invokeMethod(DesktopChannels::setTitle, std::move(arguments));
    } catch (const DesktopMissingHandlerException&) {
    } catch (const DesktopPlatformException&) {
    }
}
