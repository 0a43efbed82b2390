/*
 * Turns a glyph value into a picture by wrapping its outline in a small SVG document, rendering
 * that into a transparent image and keeping the pixmap for later requests. Data runs from
 * glyphShapes through documentFor into AppIcon::pixmap, which both icon and paint call, so a
 * change to the rendering belongs in pixmap and reaches the other two. The cache is one
 * process-wide table without a lock, and QPixmap needs a running QGuiApplication, so calls belong
 * on the GUI thread. Mirroring flips the painter instead of using a second outline, and works for
 * the glyphs isDirectional names.
 */
#include "core/theme/app_icon.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Stroked outlines on a 24 × 24 grid; "fill:" marks parts that are filled instead.
const char* glyphShapes(AppIconGlyph glyph) {
    // The fragments are string literals, so the pointers stay valid for the whole run and nobody
    // frees them. They carry no colour: that and the usual stroke width of 1.9 come from the group
    // documentFor puts around them. With no default case, a compiler that warns about switches can
    // point out an enumerator that lacks an outline.
    switch (glyph) {
    case AppIconGlyph::sun:
        // The diagonal rays move 1.4 in both x and y, about 1.98 in length, to match the straight
        // rays of length 2.
        return R"(<circle cx="12" cy="12" r="4"/><path d="M12 2.5v2M12 19.5v2M4.6 4.6l1.4 1.4M18 18l1.4 1.4M2.5 12h2M19.5 12h2M4.6 19.4L6 18M18 6l1.4-1.4"/>)";
    case AppIconGlyph::monitor:
        return R"(<rect x="3" y="4" width="18" height="12.5" rx="2.2"/><path d="M8.5 20.5h7M12 16.5v4"/>)";
    case AppIconGlyph::moon:
        return R"(<path d="M20 14.6A8.3 8.3 0 1 1 9.4 4a6.6 6.6 0 0 0 10.6 10.6z"/>)";
    case AppIconGlyph::globe:
        return R"(<circle cx="12" cy="12" r="9"/><ellipse cx="12" cy="12" rx="3.8" ry="9"/><path d="M3.4 9h17.2M3.4 15h17.2"/>)";
    case AppIconGlyph::server:
        // A segment of length .01 is a dot: the group's round line caps swell it into a disc about
        // 1.9 across. Other glyphs draw their dots the same way, so changing the cap style would
        // make them all but vanish.
        return R"(<rect x="3.5" y="4" width="17" height="6.5" rx="2"/><rect x="3.5" y="13.5" width="17" height="6.5" rx="2"/><path d="M7.5 7.25h.01M7.5 16.75h.01M11 7.25h5M11 16.75h5"/>)";
    case AppIconGlyph::shield:
        return R"(<path d="M12 3l7.5 3v5.4c0 4.6-3.2 8.4-7.5 9.6-4.3-1.2-7.5-5-7.5-9.6V6z"/><path d="M8.8 12.2l2.2 2.2 4.2-4.4"/>)";
    case AppIconGlyph::bolt:
        return R"(<path d="M13.5 2.5L4.8 13.6h6.6l-1 7.9 8.8-11.2h-6.7z"/>)";
    case AppIconGlyph::people:
        return R"(<circle cx="9" cy="8" r="3.6"/><path d="M2.5 20c0-3.7 2.9-6.2 6.5-6.2s6.5 2.5 6.5 6.2"/><circle cx="17.2" cy="8.8" r="2.7"/><path d="M16.6 14c2.8.3 4.9 2.4 4.9 5.6"/>)";
    case AppIconGlyph::mail:
        return R"(<rect x="3" y="5" width="18" height="14" rx="2.4"/><path d="M3.8 7.4l8.2 5.9 8.2-5.9"/>)";
    case AppIconGlyph::lock:
        return R"(<rect x="4.5" y="10.5" width="15" height="10.5" rx="2.4"/><path d="M8 10.5V7.6a4 4 0 0 1 8 0v2.9M12 14.6v2.6"/>)";
    case AppIconGlyph::eye:
        // The S commands mirror the previous control point, which keeps the lids smooth at the top
        // and bottom. At the left and right corners the control point lies on the corner itself,
        // so the outline comes to a tip there.
        return R"(<path d="M2.2 12S5.8 5.3 12 5.3 21.8 12 21.8 12 18.2 18.7 12 18.7 2.2 12 2.2 12z"/><circle cx="12" cy="12" r="3"/>)";
    case AppIconGlyph::eyeOff:
        // Repeats the eye outline and adds a slash. Change both together, or the picture jumps
        // when a view swaps one for the other.
        return R"(<path d="M2.2 12S5.8 5.3 12 5.3 21.8 12 21.8 12 18.2 18.7 12 18.7 2.2 12 2.2 12z"/><circle cx="12" cy="12" r="3"/><path d="M4 3.8l16 16.4"/>)";
    case AppIconGlyph::arrowForward:
        return R"(<path d="M4.5 12h15M13.5 6l6 6-6 6"/>)";
    case AppIconGlyph::arrowBack:
        // The exact mirror of arrowForward, with each x replaced by 24 - x: 4.5 becomes 19.5 and
        // 13.5 becomes 10.5. Flipping either arrow therefore gives the other.
        return R"(<path d="M19.5 12h-15M10.5 6l-6 6 6 6"/>)";
    case AppIconGlyph::check:
        return R"(<path d="M5 12.6l4.6 4.6L19.2 7.4"/>)";
    case AppIconGlyph::person:
        return R"(<circle cx="12" cy="8" r="4"/><path d="M4.2 20.5c0-4.3 3.5-7 7.8-7s7.8 2.7 7.8 7"/>)";
    case AppIconGlyph::badge:
        return R"(<rect x="3" y="5" width="18" height="14" rx="2.4"/><circle cx="9" cy="10.6" r="2.1"/><path d="M5.9 15.8c.6-1.6 1.7-2.3 3.1-2.3s2.5.7 3.1 2.3M14.5 10h3.5M14.5 13.5h3.5"/>)";
    case AppIconGlyph::phone:
        return R"(<rect x="6.5" y="2.5" width="11" height="19" rx="2.6"/><path d="M10.5 18.2h3"/>)";
    case AppIconGlyph::keypad:
        return R"(<rect x="2.5" y="6" width="19" height="12" rx="2.6"/><path d="M7 12h.01M10.3 12h.01M13.7 12h.01M17 12h.01"/>)";
    case AppIconGlyph::login:
        return R"(<path d="M14 4h3.6A2.4 2.4 0 0 1 20 6.4v11.2a2.4 2.4 0 0 1-2.4 2.4H14M9.5 7.5L14 12l-4.5 4.5M14 12H3.5"/>)";
    case AppIconGlyph::personAdd:
        return R"(<circle cx="9.5" cy="8" r="3.8"/><path d="M2.5 20.5c0-4 3.1-6.8 7-6.8s7 2.8 7 6.8M19 8v6M16 11h6"/>)";
    case AppIconGlyph::expandMore:
        return R"(<path d="M6 9.5l6 6 6-6"/>)";
    case AppIconGlyph::info:
        return R"(<circle cx="12" cy="12" r="9"/><path d="M12 11v5.2M12 7.8h.01"/>)";
    case AppIconGlyph::chat:
        return R"(<path d="M4 5.8A2.3 2.3 0 0 1 6.3 3.5h11.4A2.3 2.3 0 0 1 20 5.8v8.4a2.3 2.3 0 0 1-2.3 2.3H9.6L5 20.2v-3.7A2.3 2.3 0 0 1 4 14.6z"/><path d="M8 8.6h8M8 12h5"/>)";
    case AppIconGlyph::call:
        return R"(<path d="M5.2 3.5h3.2l1.6 4.2-2.1 1.4a11.5 11.5 0 0 0 5 5l1.4-2.1 4.2 1.6v3.2a2 2 0 0 1-2.2 2A16.5 16.5 0 0 1 3.2 5.7a2 2 0 0 1 2-2.2z"/>)";
    case AppIconGlyph::videoCall:
        return R"(<rect x="2.8" y="6" width="13" height="12" rx="2.4"/><path d="M15.8 10.4l5.4-3.2v9.6l-5.4-3.2z"/>)";
    case AppIconGlyph::settings:
        return R"(<circle cx="12" cy="12" r="3.1"/><path d="M12 2.8l1.6 2.4 2.8-.7.7 2.8 2.6 1.3-1.1 2.7 1.1 2.7-2.6 1.3-.7 2.8-2.8-.7L12 21.2l-1.6-2.4-2.8.7-.7-2.8-2.6-1.3 1.1-2.7-1.1-2.7 2.6-1.3.7-2.8 2.8.7z"/>)";
    case AppIconGlyph::help:
        return R"(<circle cx="12" cy="12" r="9"/><path d="M9.4 9.3a2.7 2.7 0 0 1 5.2 1c0 1.9-2.6 2.3-2.6 4M12 17.3h.01"/>)";
    case AppIconGlyph::more:
        // The path's own stroke-width overrides the group's 1.9, so these dots are 3 units across.
        return R"(<path d="M12 5.5h.01M12 12h.01M12 18.5h.01" stroke-width="3"/>)";
    case AppIconGlyph::pin:
        return R"(<path d="M9 3.5h6l-1 5.4 3.4 3.6H6.6L10 8.9zM12 12.5v8"/>)";
    case AppIconGlyph::plus:
        return R"(<path d="M12 5v14M5 12h14"/>)";
    case AppIconGlyph::search:
        return R"(<circle cx="10.8" cy="10.8" r="6.6"/><path d="M15.6 15.6l4.9 4.9"/>)";
    case AppIconGlyph::refresh:
        return R"(<path d="M19.5 12a7.5 7.5 0 1 1-2.2-5.3M19.6 4.2v4.3h-4.3"/>)";
    case AppIconGlyph::close:
        return R"(<path d="M6 6l12 12M18 6L6 18"/>)";
    case AppIconGlyph::trash:
        return R"(<path d="M4.5 6.5h15M9.5 6.5V4.4h5v2.1M6.5 6.5l.9 13.1h9.2l.9-13.1M10.3 10.5v5.6M13.7 10.5v5.6"/>)";
    case AppIconGlyph::archive:
        return R"(<path d="M3.8 5h16.4v3.6H3.8zM5.3 8.6v10.4h13.4V8.6M10 12.2h4"/>)";
    case AppIconGlyph::sticker:
        return R"(<path d="M5 4.5h14a.5.5 0 0 1 .5.5v9L14 19.5H5a.5.5 0 0 1-.5-.5V5a.5.5 0 0 1 .5-.5zM19.5 14H15a1 1 0 0 0-1 1v4.5"/><path d="M9 10.2h.01M15 10.2h.01M9 13.6c1.6 1.4 4.4 1.4 6 0"/>)";
    case AppIconGlyph::link:
        return R"(<path d="M10.2 13.8a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1.2 1.2M13.8 10.2a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1.2-1.2"/>)";
    case AppIconGlyph::stories:
        // The outer ring is 2π × 8.6, about 54 units long, and one dash with its gap takes 6.8, so
        // about eight dashes fit. The round caps add 0.95 to both ends of a dash, which leaves
        // about 0.7 of the 2.6 gap visible. A new radius needs a new dash pattern to close evenly.
        return R"(<circle cx="12" cy="12" r="8.6" stroke-dasharray="4.2 2.6"/><circle cx="12" cy="12" r="4.2"/>)";
    case AppIconGlyph::ticket:
        return R"(<path d="M3.5 7.5A1.5 1.5 0 0 1 5 6h14a1.5 1.5 0 0 1 1.5 1.5v2.3a2.3 2.3 0 0 0 0 4.4v2.3A1.5 1.5 0 0 1 19 18H5a1.5 1.5 0 0 1-1.5-1.5v-2.3a2.3 2.3 0 0 0 0-4.4z"/><path d="M14.5 6.5v1.6M14.5 11.2v1.6M14.5 15.9v1.6"/>)";
    case AppIconGlyph::replies:
        return R"(<path d="M4 5.5h11a1.5 1.5 0 0 1 1.5 1.5v6a1.5 1.5 0 0 1-1.5 1.5H9l-3.5 3v-3H4A1.5 1.5 0 0 1 2.5 13V7A1.5 1.5 0 0 1 4 5.5z"/><path d="M16.5 9H20a1.5 1.5 0 0 1 1.5 1.5v5.5A1.5 1.5 0 0 1 20 17.5h-1.5v2.8L15 17.5h-3.5"/>)";
    case AppIconGlyph::send:
        return R"(<path d="M4 11.6L20 4.5l-5.8 15-2.9-6.4z"/><path d="M11.3 13.1L20 4.5"/>)";
    case AppIconGlyph::headset:
        return R"(<path d="M4.5 14v-2a7.5 7.5 0 0 1 15 0v2"/><rect x="3.5" y="13" width="4" height="6" rx="1.6"/><rect x="16.5" y="13" width="4" height="6" rx="1.6"/><path d="M18.5 19c0 1.3-1.6 2-4 2h-1.5"/>)";
    case AppIconGlyph::error:
        return R"(<circle cx="12" cy="12" r="9"/><path d="M12 7.6v5.4M12 16.3h.01"/>)";
    case AppIconGlyph::microphone:
        return R"(<rect x="9" y="3" width="6" height="11" rx="3"/><path d="M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21M8.5 21h7"/>)";
    case AppIconGlyph::microphoneOff:
        return R"(<rect x="9" y="3" width="6" height="11" rx="3"/><path d="M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21M8.5 21h7M4 3.5l16 17"/>)";
    case AppIconGlyph::cameraOff:
        // Body and lens match videoCall; the slash is a second subpath in the lens path.
        return R"(<rect x="2.8" y="6" width="13" height="12" rx="2.4"/><path d="M15.8 10.4l5.4-3.2v9.6l-5.4-3.2zM3.5 3.5l17 17"/>)";
    case AppIconGlyph::screenShare:
        return R"(<rect x="3" y="4" width="18" height="12.5" rx="2.2"/><path d="M8.5 20.5h7M12 16.5v4M12 13.2V7.6M9.4 10.1L12 7.5l2.6 2.6"/>)";
    case AppIconGlyph::stopScreenShare:
        return R"(<rect x="3" y="4" width="18" height="12.5" rx="2.2"/><path d="M8.5 20.5h7M12 16.5v4M9.6 7.8l4.8 4.8M14.4 7.8l-4.8 4.8"/>)";
    case AppIconGlyph::switchCamera:
        return R"(<path d="M4 8.5h3l1.5-2h7l1.5 2h3a1 1 0 0 1 1 1V18a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V9.5a1 1 0 0 1 1-1z"/><path d="M9 13.4a3 3 0 0 1 5.3-1.9M15 13.6a3 3 0 0 1-5.3 1.9M14.4 9.7v1.9h-1.9M9.6 17.3v-1.9h1.9"/>)";
    case AppIconGlyph::callEnd:
        return R"(<path d="M2.8 13.9c5-4.6 13.4-4.6 18.4 0l-2.2 2.7-3.6-1.3-.5-2.7c-1.9-.6-3.9-.6-5.8 0l-.5 2.7-3.6 1.3z"/>)";
    case AppIconGlyph::window:
        return R"(<rect x="3" y="4.5" width="18" height="15" rx="2.4"/><path d="M3 9h18M6.3 6.8h.01M8.8 6.8h.01"/>)";
    case AppIconGlyph::bell:
        return R"(<path d="M6 16.5V11a6 6 0 0 1 12 0v5.5l1.8 1.8H4.2zM10 20.5a2.2 2.2 0 0 0 4 0"/>)";
    case AppIconGlyph::speaker:
        return R"(<path d="M4 9.5h3.5L12 5.5v13l-4.5-4H4zM15.5 9.2a4 4 0 0 1 0 5.6M18.2 6.6a7.6 7.6 0 0 1 0 10.8"/>)";
    case AppIconGlyph::warning:
        return R"(<path d="M12 3.8l9.2 16H2.8zM12 10v4.6M12 17.4h.01"/>)";
    case AppIconGlyph::blocked:
        // The slash ends on the ring: at 45 degrees a radius of 8.6 reaches 6.08 in x and y, and
        // 12 - 6.08 is about 5.9.
        return R"(<circle cx="12" cy="12" r="8.6"/><path d="M5.9 5.9l12.2 12.2"/>)";
    case AppIconGlyph::checkCircle:
        return R"(<circle cx="12" cy="12" r="8.6"/><path d="M8 12.3l2.8 2.8L16.2 9.6"/>)";
    case AppIconGlyph::gallery:
        return R"(<rect x="3.5" y="4.5" width="17" height="15" rx="2.4"/><circle cx="9" cy="9.6" r="1.7"/><path d="M4 17.5l4.6-4.6 3.4 3.4 2.6-2.6 5.4 5.2"/>)";
    case AppIconGlyph::document:
        return R"(<path d="M6 3.5h8l4.5 4.5v12.5H6z"/><path d="M13.5 3.5v5h5M9 13h6M9 16.5h6"/>)";
    case AppIconGlyph::audioFile:
        return R"(<path d="M9 17.5V6l10-2v11.5"/><circle cx="6.6" cy="17.6" r="2.5"/><circle cx="16.6" cy="15.6" r="2.5"/>)";
    case AppIconGlyph::location:
        return R"(<path d="M12 21s-6.5-5.8-6.5-11a6.5 6.5 0 0 1 13 0c0 5.2-6.5 11-6.5 11z"/><circle cx="12" cy="10" r="2.4"/>)";
    case AppIconGlyph::download:
        return R"(<path d="M12 4v11M7.2 10.5L12 15.3l4.8-4.8M5 19.5h14"/>)";
    case AppIconGlyph::openExternal:
        return R"(<path d="M13.5 4.5h6v6M19.2 4.8L11 13M17 14v4.5a1.5 1.5 0 0 1-1.5 1.5h-10A1.5 1.5 0 0 1 4 18.5v-10A1.5 1.5 0 0 1 5.5 7H10"/>)";
    case AppIconGlyph::play:
        return R"(<path d="M8 5.5v13l10.5-6.5z" stroke-width="2.6"/>)";
    case AppIconGlyph::pause:
        // At width 3.4 the strokes become bars, covering x from 6.8 to 10.2 and from 13.8 to 17.2.
        return R"(<path d="M8.5 5.5v13M15.5 5.5v13" stroke-width="3.4"/>)";
    case AppIconGlyph::brokenImage:
        return R"(<path d="M3.5 13V6.5a2 2 0 0 1 2-2h13a2 2 0 0 1 2 2V11l-3 2-3-2.5-3 3-3-2.5zM20.5 15v2.5a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2V16l3-2 3 2.5 3-3 3 2.5z"/>)";
    case AppIconGlyph::report:
        return R"(<path d="M5.5 21V4M5.5 4.5h11l-2.2 4 2.2 4h-11"/>)";
    case AppIconGlyph::blockUser:
        return R"(<circle cx="12" cy="12" r="8.5"/><path d="M6 6l12 12"/>)";
    case AppIconGlyph::unblockUser:
        return R"(<circle cx="12" cy="12" r="8.5"/><path d="M8.2 12.3l2.6 2.6 5-5.4"/>)";
    case AppIconGlyph::videoFile:
        return R"(<rect x="3" y="6" width="12.5" height="12" rx="2.2"/><path d="M15.5 10.5l5.5-3v9l-5.5-3z"/>)";
    case AppIconGlyph::attach:
        return R"(<path d="M19.5 11.3l-7.6 7.6a5 5 0 0 1-7.1-7.1l7.8-7.8a3.4 3.4 0 0 1 4.8 4.8l-7.7 7.7a1.7 1.7 0 0 1-2.4-2.4l7.1-7.1"/>)";
    case AppIconGlyph::emoji:
        // The wider stroke applies to the mouth and eyes; the face circle keeps the group's 1.9.
        return R"(<circle cx="12" cy="12" r="9"/><path d="M8.2 14.2a4.6 4.6 0 0 0 7.6 0M9 9.6h.01M15 9.6h.01" stroke-width="2.2"/>)";
    case AppIconGlyph::enlarge:
        return R"(<path d="M14 4h6v6M10 20H4v-6M20 4l-6.5 6.5M4 20l6.5-6.5"/>)";
    case AppIconGlyph::photo:
        return R"(<rect x="3.5" y="4.5" width="17" height="15" rx="2.6"/><circle cx="9" cy="9.6" r="1.7"/><path d="M4 17.2l4.8-4.6 3.4 3.2 2.6-2.4 5.2 4.6"/>)";
    case AppIconGlyph::video:
        return R"(<rect x="3.5" y="4.5" width="17" height="15" rx="2.6"/><path d="M10 9v6l5-3z"/>)";
    case AppIconGlyph::heart:
        return R"(<path d="M12 19.5s-7.5-4.5-7.5-10a4.2 4.2 0 0 1 7.5-2.6 4.2 4.2 0 0 1 7.5 2.6c0 5.5-7.5 10-7.5 10z"/>)";
    case AppIconGlyph::chevronLeft:
        // The two chevrons mirror each other but are not in isDirectional, so the mirrored flag
        // leaves them as drawn and the caller has to pick the side.
        return R"(<path d="M14.5 6l-6 6 6 6"/>)";
    case AppIconGlyph::chevronRight:
        return R"(<path d="M9.5 6l6 6-6 6"/>)";
    case AppIconGlyph::imageOff:
        return R"(<rect x="3.5" y="4.5" width="17" height="15" rx="2.6"/><path d="M4 17.2l4.8-4.6 3.4 3.2 2.6-2.4 5.2 4.6M3 3l18 18"/>)";
    }
    // Reached for a value without a case, such as an integer cast to the enum. documentFor then
    // wraps an empty group, and the icon comes out fully transparent.
    return "";
}

// Puts the shared stroke style on one group so the shapes inherit it. The viewBox of 24 by 24 ties
// their coordinates to whatever rectangle the renderer is given.
QByteArray documentFor(AppIconGlyph glyph, const QColor& color) {
    // HexRgb drops the alpha, which travels separately as stroke-opacity. The HexArgb form would
    // put alpha first, an order SVG colours do not use.
    const QByteArray stroke = color.name(QColor::HexRgb).toLatin1();
    // An alpha of 128 gives 0.502. QByteArray::number writes a point as the decimal separator in
    // any locale, as SVG requires.
    const QByteArray opacity = QByteArray::number(color.alphaF(), 'f', 3);
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                      "<g fill=\"none\" stroke=\"") +
           stroke + "\" stroke-opacity=\"" + opacity +
           "\" stroke-width=\"1.9\" stroke-linecap=\"round\" stroke-linejoin=\"round\">" + glyphShapes(glyph) +
           "</g></svg>";
}

}  // namespace

// A glyph belongs here when its meaning follows the reading direction. One left out ignores the
// mirrored flag everywhere, because pixmap asks this before it flips.
bool AppIcon::isDirectional(AppIconGlyph glyph) {
    return glyph == AppIconGlyph::arrowForward || glyph == AppIconGlyph::arrowBack || glyph == AppIconGlyph::login ||
           glyph == AppIconGlyph::send;
}

QPixmap AppIcon::pixmap(AppIconGlyph glyph, int size, const QColor& color, qreal devicePixelRatio, bool mirrored) {
    static QHash<QString, QPixmap> cache;
    // Cleared before the key is built, so a glyph that has no direction shares one cache entry
    // whether or not the caller asked for mirroring.
    mirrored = mirrored && isDirectional(glyph);
    // Size is in logical units: 15 at a ratio of 1.25 is 18.75, rounded to 19 pixels. The lower
    // bound of 1 keeps a zero or negative size from producing a null image.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(int(glyph)).arg(pixels).arg(color.rgba()).arg(mirrored);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;

    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this the area around the strokes would
    // show noise.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is converted below; a painter must not
        // outlive the work on its device.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (mirrored) {
            // Together with the scale this maps x to pixels - x: in a 48 pixel image, 9 lands on
            // 39. The scale alone would send the drawing to negative x, outside the image.
            painter.translate(pixels, 0);
            painter.scale(-1, 1);
        }
        // The outline is rendered at the final pixel size, not scaled from a bitmap, so edges stay
        // sharp. At 48 pixels one grid unit is 2 pixels and a 1.9 stroke is 3.8 wide.
        QSvgRenderer renderer(documentFor(glyph, color));
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    QPixmap result = QPixmap::fromImage(image);
    // Makes 48 pixels at a ratio of 2 count as 24 logical units when the pixmap is drawn by
    // position.
    result.setDevicePixelRatio(devicePixelRatio);
    // A plain bound instead of tracking use: the table can reach 513 entries, and the next new
    // icon empties it first. Pixmaps already handed out survive, since QPixmap shares its data by
    // reference count.
    if (cache.size() > 512) cache.clear();
    cache.insert(key, result);
    return result;
}

// Supplies two densities so that QIcon can choose by screen: size 20 gives pixmaps of 20 and 40
// pixels.
QIcon AppIcon::icon(AppIconGlyph glyph, int size, const QColor& color, bool mirrored) {
    QIcon icon;
    icon.addPixmap(pixmap(glyph, size, color, 1.0, mirrored));
    icon.addPixmap(pixmap(glyph, size, color, 2.0, mirrored));
    return icon;
}

void AppIcon::paint(QPainter& painter, const QRectF& box, AppIconGlyph glyph, const QColor& color, bool mirrored) {
    const qreal side = qMin(box.width(), box.height());
    // An inactive painter has no device; the ratio then falls back to 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The pixmap size is a whole number while the target keeps its fraction: a side of 20.4 asks
    // for size 20, and the drawing below stretches it to 20.4.
    const QPixmap pm = pixmap(glyph, qRound(side), color, ratio, mirrored);
    // A box of 40 by 20 at the origin has side 20 and centre (20, 10), so the icon takes x from 10
    // to 30 and the full height.
    const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // The source rectangle is in the pixmap's own pixels, so it covers the whole picture at any
    // pixel ratio.
    painter.drawPixmap(target, pm, QRectF(0, 0, pm.width(), pm.height()));
}
