/*
 * Reads a support ticket from JSON that may name the same field in several ways, and derives the
 * time labels and the one-line preview shown for it. fromJson tries the alternative keys in a
 * fixed order and fills gaps with defaults, so a sparse object still gives a usable ticket. The
 * stored text may hold HTML; previewOf strips and decodes it only when a preview is asked for.
 */
#include "core/support/support_ticket.h"

#include "core/one_line_text.h"
#include "core/support/support_json_reader.h"

#include <QRegularExpression>

using R = SupportJsonReader;

namespace {

// The character references a server writes into HTML text; anything else stays as it is.
QString decodeEntities(const QString& text) {
    if (!text.contains(QLatin1Char('&'))) return text;
    // The digit limits keep every number within 32 bits, so toUInt cannot overflow. Names not
    // listed, such as "&copy;", do not match and stay as written.
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|amp|lt|gt|quot|apos|nbsp);"));
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    // Matches come from the original text and the output is not scanned again, so "&amp;lt;"
    // becomes "&lt;" and not "<".
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        char32_t code = 0;
        // The hexadecimal form is tested first because it starts with "#" too: "#x41" gives 0x41,
        // the letter A.
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)) code = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(QLatin1Char('#'))) code = name.mid(1).toUInt();
        else if (name == QLatin1String("amp")) code = '&';
        else if (name == QLatin1String("lt")) code = '<';
        else if (name == QLatin1String("gt")) code = '>';
        else if (name == QLatin1String("quot")) code = '"';
        else if (name == QLatin1String("apos")) code = '\'';
        else code = ' ';  // a no-break space reads as a space in a one-line preview
        // Zero, surrogates and values above 0x10FFFF are not usable characters, so a reference
        // such as "&#0;" is written back unchanged.
        const bool valid = code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        out += valid ? QString::fromUcs4(&code, 1) : m.captured(0);
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

}  // namespace

SupportTicket SupportTicket::fromJson(const Json& object) {
    SupportTicket t;
    t.id_ = R::readInt(R::firstPresent(object, {"id", "ticket_id", "support_id", "sid"}));
    t.subject_ = OneLineText::bounded(R::firstTextOr(object, {"subject", "title"}, QStringLiteral("Support ticket")));
    t.status_ = R::firstTextOr(object, {"status", "status_value", "ticket_status"}, QStringLiteral("opened"));
    std::optional<QString> label = R::readString(R::find(object, "status_label"));
    // readMap supplies an empty object when "status_payload" is missing or no object, so the
    // nested lookup simply finds nothing.
    if (!label) label = R::readString(R::find(R::readMap(R::find(object, "status_payload")), "label"));
    // The last fallback is derived from status_, which must therefore be set before this.
    t.statusLabel_ = OneLineText::bounded(label.value_or(R::statusLabel(t.status_)));
    t.text_ = R::firstTextOr(object, {"parsed_text", "text", "message", "last_reply", "last_message"}, {});
    t.createdAt_ = R::firstTextOr(object, {"created_at", "time", "date"}, {});
    t.updatedAt_ = R::firstTextOr(object, {"updated_at", "modified_at"}, {});
    t.createdTimeAgo_ = R::firstTextOr(object, {"created_time_ago", "time_ago"}, {});
    t.updatedTimeAgo_ = R::firstTextOr(object, {"updated_time_ago"}, {});
    // A "replies" that is a list, not a number, counts as 0; its elements are not counted.
    t.repliesCount_ = R::readInt(R::firstPresent(object, {"replies_count", "replies"}));
    t.requester_ = SupportUser::readNullable(R::find(object, "requester"));
    t.agent_ = SupportUser::readNullable(R::find(object, "agent"));
    // The defaults differ: replying is allowed unless refused, while updating needs a sign of
    // permission.
    t.canReply_ = R::readBool(R::find(object, "can_reply"), true);
    // A non-blank "update_api" is enough, even beside a "can_update" of false.
    t.canUpdate_ = R::readBool(R::find(object, "can_update")) || R::readString(R::find(object, "update_api")).has_value();
    return t;
}

QString SupportTicket::timeLabel() const {
    // Relative times go before raw dates, so a "created 2 days ago" text beats an updated date.
    for (const QString* candidate : {&updatedTimeAgo_, &createdTimeAgo_, &updatedAt_, &createdAt_}) {
        if (const QString trimmed = candidate->trimmed(); !trimmed.isEmpty()) return trimmed;
    }
    return {};
}

QString SupportTicket::createdTimeLabel() const {
    for (const QString* candidate : {&createdTimeAgo_, &createdAt_}) {
        if (const QString trimmed = candidate->trimmed(); !trimmed.isEmpty()) return trimmed;
    }
    return {};
}

QString SupportTicket::previewOf(const QString& html) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString text = html;
    // A space in place of each tag keeps words apart: "Hi<br>there" becomes "Hi there". Tags must
    // go before decoding, or an escaped "&lt;b&gt;" would be stripped as if it were markup.
    text.replace(tag, QStringLiteral(" "));
    // With the tags gone what is left is HTML text: a preview shows "&", not "&amp;".
    text = decodeEntities(text);
    // Runs after decoding, so spaces that came from "&nbsp;" or from tags collapse as well.
    text.replace(space, QStringLiteral(" "));
    text = text.trimmed();
    return text.isEmpty() ? QStringLiteral("No message yet") : text;
}

QString SupportTicket::previewText() const { return previewOf(text_); }
