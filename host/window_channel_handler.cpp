#include "window_channel_handler.h"

#include "core/platform/desktop_channels.h"

#include <QGuiApplication>

namespace {

DesktopMethodReply badArgs()
{
    return DesktopMethodReply::error(QStringLiteral("bad_args"), QStringLiteral("A non-empty title string is required."));
}

}  // namespace

WindowChannelHandler::WindowChannelHandler(QWidget* window) : window_(window) {}

DesktopMethodReply WindowChannelHandler::handle(const DesktopMethodCall& call) const
{
    if (call.method != DesktopChannels::setTitle)
        return DesktopMethodReply::notImplemented();
    const Json& arguments = call.arguments;
    if (!arguments.is_object())
        return badArgs();
    const auto title = arguments.find("title");
    if (title == arguments.end() || !title->is_string())
        return badArgs();
    const QString trimmed = QString::fromStdString(title->get_ref<const std::string&>()).trimmed();
    if (trimmed.isEmpty())
        return badArgs();
    // The server's name is the product's name from here on; as display name it also keeps the
    // window manager from showing "<title> — <display name>".
    QGuiApplication::setApplicationDisplayName(trimmed);
    if (window_)
        window_->setWindowTitle(trimmed);
    return DesktopMethodReply::success();
}
