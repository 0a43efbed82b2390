#pragma once

#include <QByteArray>

#include "core/platform/desktop_method_call.h"
#include "core/platform/desktop_method_reply.h"

// Turns method calls and replies into the bytes that cross a desktop channel and back, as JSON:
//   call:  {"method": "setTitle", "arguments": {"title": "Velmor Chat"}}
//   reply: {"kind": "success", "value": ...}
//          {"kind": "error", "code": "bad_args", "message": "...", "details": ...}
//          {"kind": "notImplemented"}
// Decoding throws DesktopChannelException for bytes of any other shape; it never trusts the input.
class DesktopMethodCodec {
public:
    static QByteArray encodeMethodCall(const DesktopMethodCall& call);
    static DesktopMethodCall decodeMethodCall(const QByteArray& bytes);

    static QByteArray encodeReply(const DesktopMethodReply& reply);
    static DesktopMethodReply decodeReply(const QByteArray& bytes);
};
